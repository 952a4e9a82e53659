// The stage's visitors: when they come, what they bring, their taps and reward windows, and the
// UFO's flight held under windows and in the background.
//
// Every window path ends in a window or in MOVE: a reward window that cannot be opened, a video
// that reports nothing and an item that is None all go back to play.
#include <algorithm>
#include <string>

#include "base/text_manager.h"
#include "base/utils_control.h"
#include "board/pnl_manager.h"
#include "data/game_data_control.h"
#include "runtime/world.h"
#include "services/ads_manager.h"
#include "services/analytics.h"
#include "services/utils_reward.h"
#include "shell/system_base_control.h"
#include "sound/sound_manager.h"
#include "stage/field_base_control.h"
#include "stage/field_ui_control.h"
#include "stage/field_visitor_art.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_items.h"
#include "windows/pup_msg_bg.h"

namespace {

using ID = TextData_SCT::ID;
using Window = scr_10_00_MsgWindowBaseControl;
using eREWARD_RESULT = AdsManager::eREWARD_RESULT;
using eSTATE_LIST = scr_02_00_FieldBaseControl::eSTATE_LIST;
using Push = scr_02_00_FieldPushItemObject;

std::string T(ID id) {
    return TextManager::Text(id);
}

// Asked before the stage leaves MOVE or calls for a window. If the template is missing, the tap
// handlers do nothing and GetItem goes straight back to play, so the stage is not left in ITEM
// with no window to end it.
bool CanOpen(rt::World& world, const char* kind) {
    return world.templates().has(MsgWindowTemplateName(kind));
}

// The states in which the UFO flies; in every other (a window, a skill, the end) it hovers.
bool UfoFlies(eSTATE_LIST state) {
    return state == eSTATE_LIST::MOVE || state == eSTATE_LIST::MOVE_WAIT || state == eSTATE_LIST::RESETTING;
}

bool EndOfStage(eSTATE_LIST state) {
    return state == eSTATE_LIST::CLEAR_ZOOMWAIT || state == eSTATE_LIST::CLEAR_WAIT ||
           state == eSTATE_LIST::END_CLEAR || state == eSTATE_LIST::END || state == eSTATE_LIST::TOUCH_WAIT;
}

}  // namespace

// Arrivals and items both draw through here, so a function set in m_ItemRandom decides both;
// without one the range goes to UtilsControl.
int scr_02_00_FieldBaseControl::ItemDraw(int min, int max) const {
    return m_ItemRandom ? m_ItemRandom(min, max) : UtilsControl::RandomRange(min, max);
}

// ---- wiring ---------------------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::InitVisitors() {
    m_CatUfoCnt = m_CatUfoCountBase;
    // The callbacks hold a handle and look it up on each call, so one that fires after the stage
    // is gone does nothing.
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    for (Push* area : {m_GreCatFicUI.get(), m_UfoFicUI.get()}) {
        if (!area) continue;
        area->m_ItemCallEvent = [self](Push::ITEM_TYPE type) {
            if (auto* c = self.get()) c->ItemCallEvent(ToInt(type));
        };
    }
    if (auto* root = scr_00_00_SystemBaseControl::Instance()) {
        // The ids are kept because on_destroy needs them to take the listeners off again; 0 stands
        // for no listener.
        m_PauseListener = root->m_PauseEventCall.add([self] {
            if (auto* c = self.get()) c->PauseUfo();
        });
        m_UnPauseListener = root->m_UnPauseEventCall.add([self] {
            if (auto* c = self.get()) c->UnPauseUfo();
        });
    }
}

void scr_02_00_FieldBaseControl::on_destroy() {
    if (auto* root = scr_00_00_SystemBaseControl::Instance()) {
        if (m_PauseListener) root->m_PauseEventCall.remove(m_PauseListener);
        if (m_UnPauseListener) root->m_UnPauseEventCall.remove(m_UnPauseListener);
    }
    m_PauseListener = m_UnPauseListener = 0;
    // The UFO's sound is started as a loop, so it would play on after the stage if it were not
    // stopped here.
    if (SoundManager* sound = SoundManager::Instance(); sound && m_SE_Ufo) sound->StopSE(m_SE_Ufo);
}

// Goes by the object being active, not by the item value: a cat walking off with its item
// collected is still present although m_ItemCatValue is None already.
bool scr_02_00_FieldBaseControl::IsGreCatPresent() const {
    const rt::Animator* cat = m_GreCatAnimator.get();
    return cat && cat->object()->active_self();
}

bool scr_02_00_FieldBaseControl::IsUfoPresent() const {
    const rt::Animator* ufo = m_UfoAnimator.get();
    return ufo && ufo->object()->active_self();
}

// ---- arrivals -------------------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::ItemOccurrence() {
    // Count works on this temporary, so the remaining count has to be written back below, or each
    // call would start from the same number.
    field_items::VisitorChance chance{m_CatUfoCountBase, m_CatUfoCnt, m_PassRate, m_GreCatPassRate};
    const auto arrival = chance.Count(m_ItemCatValue != eITEM_VALUE::None, m_ItemUfoValue != eITEM_VALUE::None,
                                      [this](int min, int max) { return ItemDraw(min, max); });
    m_CatUfoCnt = chance.m_CatUfoCnt;
    using eArrival = field_items::VisitorChance::eArrival;
    if (arrival == eArrival::GreCat) {
        // Set before the call because the item is drawn from the table that belongs to the value:
        // Normal for the cat, Rare for the UFO.
        m_ItemCatValue = eITEM_VALUE::Normal;
        CallGreCat();
    } else if (arrival == eArrival::Ufo) {
        m_ItemUfoValue = eITEM_VALUE::Rare;
        CallUfo();
    }
}

scr_02_00_FieldBaseControl::eITEM_TYPE scr_02_00_FieldBaseControl::ItemType(eITEM_VALUE type) {
    auto draw = [this](int min, int max) { return ItemDraw(min, max); };
    if (type == eITEM_VALUE::Normal) return field_items::DrawItem(m_GetItemPresentTable, draw);
    if (type == eITEM_VALUE::Rare) return field_items::DrawItem(m_GetItemPresentTableRare, draw);
    return eITEM_TYPE::None;
}

void scr_02_00_FieldBaseControl::CallGreCat() {
    rt::Animator* cat = m_GreCatAnimator.get();
    if (!cat || cat->object()->active_self() || !Board()) {
        // A call that cannot be met clears the value, except when the cat is already on the stage;
        // its value then stays as it is.
        if (!IsGreCatPresent()) m_ItemCatValue = eITEM_VALUE::None;
        return;
    }
    m_ItemTypeCat = ItemType(m_ItemCatValue);
    // A table that draws nothing sends no cat.
    if (m_ItemTypeCat == eITEM_TYPE::None) {
        m_ItemCatValue = eITEM_VALUE::None;
        return;
    }
    if (rt::SpriteRenderer* bubble = m_GreCatItem.get()) bubble->set_image(field_items::BubbleArt(m_ItemTypeCat));
    cat->object()->set_active(false);
    cat->object()->set_active(true);
    cat->set_trigger(visitor_art::kCatIn);
    // The area was switched off when the last cat's item was collected, so a new cat switches it
    // on.
    if (Push* col = m_GreCatFicUI.get()) col->m_IsEnable = true;
    if (SoundManager* sound = SoundManager::Instance(); sound && m_SE_GreCat) sound->PlaySE(m_SE_GreCat);
    // Asks StepVisitors to line up the sway once the walk in has reached LP; it is answered one
    // time per visit.
    m_GreCatLPAnimCall = true;
}

void scr_02_00_FieldBaseControl::CallUfo() {
    rt::Animator* ufo = m_UfoAnimator.get();
    if (!ufo || ufo->object()->active_self()) {
        if (!IsUfoPresent()) m_ItemUfoValue = eITEM_VALUE::None;
        return;
    }
    m_ItemTypeUfo = ItemType(m_ItemUfoValue);
    if (m_ItemTypeUfo == eITEM_TYPE::None) {
        m_ItemUfoValue = eITEM_VALUE::None;
        return;
    }
    ufo->object()->set_active(true);
    // The field and the animator's parameter are set together. StepVisitors compares against the
    // field, so if the two differed it could miss a change and leave the UFO at the wrong speed.
    m_UfoSpeed = 1.0f;
    ufo->set_float(visitor_art::kMovingSpeed, 1.0f);
    if (SoundManager* sound = SoundManager::Instance(); sound && m_SE_Ufo) sound->PlaySE(m_SE_Ufo, 0.0f, true);
    // The item window's picture reads what the UFO carries from the hub.
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) {
        if (field_items::IsCoin(m_ItemTypeUfo)) {
            hub->SetBoostType(ToInt(eBOOST_TYPE::Coin));
        } else {
            hub->SetSkillType(ToInt(field_items::SkillOf(m_ItemTypeUfo)));
        }
    }
}

// ---- per frame ------------------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::StepVisitors() {
    // The clear swipe and the failure take the visitors away.
    if (EndOfStage(m_State) && (IsGreCatPresent() || IsUfoPresent())) SetDisableItemCatUfo();

    if (rt::Animator* cat = m_GreCatAnimator.get(); cat && cat->object()->active_self()) {
        const rt::AnimatorStateInfo info = cat->current_state(0);
        // The flag keeps this to the first frame seen in LP; replaying on each frame would pin the
        // cat to the board's phase. A phase of 0, also used when there is no board, skips the
        // replay.
        if (info.is_name(visitor_art::kCatLoop) && m_GreCatLPAnimCall) {
            m_GreCatLPAnimCall = false;
            // The sway goes in step with the panels.
            scr_02_00_PnlManager* board = Board();
            const float phase = board ? board->GetAnimTime() : 0.0f;
            if (phase != 0.0f) cat->play(visitor_art::kCatLoop, 0, phase);
        } else if (info.is_name(visitor_art::kCatOut) && info.normalized_time >= 1.0f) {
            // OUT does not leave by itself, so its end is read from the normalized time. The
            // object has to be switched off, as CallGreCat refuses to send a cat while it is
            // active.
            cat->object()->set_active(false);
            m_ItemCatValue = eITEM_VALUE::None;
        }
    }
    if (rt::Animator* ufo = m_UfoAnimator.get(); ufo && ufo->object()->active_self()) {
        const rt::AnimatorStateInfo info = ufo->current_state(0);
        // Time spent hovering does not count, because speed 0 holds the flight: a UFO stopped at 6
        // s for a window still has 9 of its 15 s to fly.
        if (info.is_name(visitor_art::kUfoFlight) && info.normalized_time >= 1.0f) {
            ufo->object()->set_active(false);
            m_ItemUfoValue = eITEM_VALUE::None;
            if (SoundManager* sound = SoundManager::Instance(); sound && m_SE_Ufo) sound->StopSE(m_SE_Ufo);
        }
    }

    // Back from the background with a window open, the root does not report the resume; the UFO
    // then waits for play instead.
    if (m_IsUfoPaused) {
        const auto* root = scr_00_00_SystemBaseControl::Instance();
        // Without a root nothing would report a resume, so the pause is dropped in that case as
        // well.
        if (!root || (!root->m_b_isSuspend && !root->m_b_isResumeAds)) m_IsUfoPaused = false;
    }
    // The UFO hovers under every window, outside play and while the game is away; it flies on
    // when play comes back.
    const PupMsgBG* backdrop = PupMsgBG::Instance();
    const bool fly = UfoFlies(m_State) && !(backdrop && backdrop->IsEnable()) && !m_IsUfoPaused;
    // Calls SetUfoSpeed on a change only, which keeps the sound from being paused or resumed on
    // each frame. When a window opens in flight, 0 differs from the stored 1 and one call is made;
    // on the next frame both are 0.
    if (IsUfoPresent() && (fly ? 1.0f : 0.0f) != m_UfoSpeed) SetUfoSpeed(fly ? 1.0f : 0.0f);
}

void scr_02_00_FieldBaseControl::SetUfoSpeed(float speed) {
    rt::Animator* ufo = m_UfoAnimator.get();
    if (!ufo || !ufo->object()->active_self()) return;
    // Asked to fly while a window is open or the game is away, it keeps hovering.
    const PupMsgBG* backdrop = PupMsgBG::Instance();
    // Callers ask for 1 as soon as a window closes, perhaps while the backdrop is still up. The
    // speed stored below is the one granted, not the one asked for, so StepVisitors still sees a
    // change to make once the backdrop is gone.
    if (speed != 0.0f && (m_IsUfoPaused || (backdrop && backdrop->IsEnable()) || !UfoFlies(m_State))) speed = 0.0f;
    m_UfoSpeed = speed;
    ufo->set_float(visitor_art::kMovingSpeed, speed);
    SoundManager* sound = SoundManager::Instance();
    if (!sound || !m_SE_Ufo) return;
    if (speed != 0.0f) {
        // If the manager still reports the sound it is resumed; otherwise it is started anew,
        // again as a loop.
        if (sound->IsPlaySE(m_SE_Ufo)) {
            sound->ResumeSE(m_SE_Ufo);
        } else {
            sound->PlaySE(m_SE_Ufo, 0.0f, true);
        }
    } else {
        sound->PauseSE(m_SE_Ufo);
    }
}

void scr_02_00_FieldBaseControl::PauseUfo() {
    // The speed alone would not last: StepVisitors would set the UFO flying again on the next
    // frame if the state is still MOVE.
    m_IsUfoPaused = true;
    SetUfoSpeed(0.0f);
}

void scr_02_00_FieldBaseControl::UnPauseUfo() {
    // Cleared first, because SetUfoSpeed turns 1 into 0 while the flag is set.
    m_IsUfoPaused = false;
    SetUfoSpeed(1.0f);
}

// Takes both away at once, without the cat's walk off, and drops the items that were not
// collected.
void scr_02_00_FieldBaseControl::SetDisableItemCatUfo() {
    if (SoundManager* sound = SoundManager::Instance(); sound && m_SE_Ufo) sound->StopSE(m_SE_Ufo);
    if (rt::Animator* ufo = m_UfoAnimator.get()) ufo->object()->set_active(false);
    if (rt::Animator* cat = m_GreCatAnimator.get()) cat->object()->set_active(false);
    m_ItemCatValue = eITEM_VALUE::None;
    m_ItemUfoValue = eITEM_VALUE::None;
}

bool scr_02_00_FieldBaseControl::IsNotInvisible() const {
    const Push* cat = m_GreCatFicUI.get();
    const Push* ufo = m_UfoFicUI.get();
    return cat && ufo && (cat->m_IsNotInVisible || ufo->m_IsNotInVisible);
}

// ---- taps and rewards -----------------------------------------------------------------------------

void scr_02_00_FieldBaseControl::ItemCallEvent(int itemType) {
    switch (static_cast<Push::ITEM_TYPE>(itemType)) {
        case Push::ITEM_TYPE::Ufo:
            OnClick_Ufo();
            break;
        case Push::ITEM_TYPE::Cat:
            OnClick_Cat();
            break;
        default:
            break;
    }
}

void scr_02_00_FieldBaseControl::OnClick_Cat() {
    // Play has to be running, which also turns away a second tap once the state is ITEM. A cat
    // without a value has already given its item and is on its way out.
    if (m_State != eSTATE_LIST::MOVE || m_ItemCatValue == eITEM_VALUE::None || !CanOpen(*world(), "ItemRwd")) return;
    AnalyticsController::GreCatTouch();
    // Set before the window is shown; set afterwards, it would overwrite the MOVE of a callback
    // that came during the call.
    m_State = eSTATE_LIST::ITEM;
    SetIsBtnsEnable(false);
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    Window::ShowMsgWindow_ItemRwd(
        *world(),
        [self](Window*, eCALLBACK_TYPE type) {
            if (auto* c = self.get()) c->MsgWindow_AdsEnableGetItemCatEvent(type);
        },
        ToInt(scr_10_00_MsgWindowItemRwd::WIN_TYPE::FROM_CAT), T(ID::REWARD_01), T(ID::REWARD_08), "");
    SetUfoSpeed(0.0f);
}

void scr_02_00_FieldBaseControl::MsgWindow_AdsEnableGetItemCatEvent(eCALLBACK_TYPE cbType) {
    if (cbType != eCALLBACK_TYPE::Ok) {
        // The cat stays for later.
        SetStateFromCallback(eSTATE_LIST::MOVE);
        SetUfoSpeed(1.0f);
        return;
    }
    // Kept aside because the members are cleared before the item is handed over. With the value at
    // None, taps on the leaving cat are refused.
    const eITEM_TYPE item = m_ItemTypeCat;
    m_ItemCatValue = eITEM_VALUE::None;
    m_ItemTypeCat = eITEM_TYPE::None;
    if (rt::Animator* cat = m_GreCatAnimator.get(); cat && cat->object()->active_self()) {
        cat->set_trigger("OUT");
    }
    if (Push* col = m_GreCatFicUI.get()) col->m_IsEnable = false;
    // The clamp keeps a negative item value off the index; GetItem turns None away whatever amount
    // was read here.
    GetItem(item, m_GetItemPresentTable[static_cast<std::size_t>(std::max(0, ToInt(item)))].m_Amount);
}

void scr_02_00_FieldBaseControl::OnClick_Ufo() {
    OnClick_Ufo(true);
}

// reportTouch is false when the offer is made again after a failed video, so one tap is counted
// once.
void scr_02_00_FieldBaseControl::OnClick_Ufo(bool reportTouch) {
    if (m_State != eSTATE_LIST::MOVE || m_ItemUfoValue == eITEM_VALUE::None || !CanOpen(*world(), "ItemRwd")) return;
    if (reportTouch) AnalyticsController::UfoTouch();
    m_State = eSTATE_LIST::ITEM;
    SetIsBtnsEnable(false);
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    Window::ShowMsgWindow_ItemRwd(
        *world(),
        [self](Window*, eCALLBACK_TYPE type) {
            if (auto* c = self.get()) c->MsgWindow_GetItemEvent(type);
        },
        ToInt(scr_10_00_MsgWindowItemRwd::WIN_TYPE::FROM_UFO), T(ID::REWARD_02), T(ID::REWARD_06), T(ID::REWARD_07));
    SetUfoSpeed(0.0f);
}

void scr_02_00_FieldBaseControl::MsgWindow_GetItemEvent(eCALLBACK_TYPE cbType) {
    UtilsControl* utils = UtilsControl::Instance();
    // Without utils there is no way to ask for the video, so an Ok then ends like a refusal: the
    // UFO keeps its item and flies on.
    if (cbType != eCALLBACK_TYPE::Ok || !utils) {
        SetStateFromCallback(eSTATE_LIST::MOVE);
        SetUfoSpeed(1.0f);
        return;
    }
    AnalyticsController::AdsReward(AnalyticsController::eREWARD_AREA::Ufo);
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    // Set before the request, so that a result that comes back at once finds its callback. The
    // stage stays in ITEM until then.
    UtilsReward::SetOnEndRewardEventCallback(*utils, [self](eREWARD_RESULT result) {
        if (auto* c = self.get()) c->MsgWindow_ItemGetEndEvent(ToInt(result));
    });
    UtilsReward::ReqCallReward(*utils);
}

void scr_02_00_FieldBaseControl::MsgWindow_ItemGetEndEvent(int eResult) {
    // A result that arrives after the stage has left ITEM changes nothing.
    if (m_State != eSTATE_LIST::ITEM) return;
    const auto result = static_cast<eREWARD_RESULT>(eResult);
    if (result == eREWARD_RESULT::SHOW) {
        const eITEM_TYPE item = m_ItemTypeUfo;
        m_ItemUfoValue = eITEM_VALUE::None;
        m_ItemTypeUfo = eITEM_TYPE::None;
        if (rt::Animator* ufo = m_UfoAnimator.get()) ufo->object()->set_active(false);
        if (SoundManager* sound = SoundManager::Instance(); sound && m_SE_Ufo) sound->StopSE(m_SE_Ufo);
        GetItem(item, m_GetItemPresentTable[static_cast<std::size_t>(std::max(0, ToInt(item)))].m_Amount);
        return;
    }
    // OnClick_Ufo acts in MOVE only, so the state has to be back before the offer can be repeated.
    // If the window opens, the state is ITEM again and the return below leaves the UFO hovering;
    // if not, it flies on.
    m_State = eSTATE_LIST::MOVE;
    if (result == eREWARD_RESULT::FAIL) {
        // The video could not be shown: the offer comes again (the touch was reported already).
        OnClick_Ufo(false);
        if (m_State == eSTATE_LIST::ITEM) return;
    }
    SetUfoSpeed(1.0f);
}

// Hands the item over and shows it. Each path leads to MsgWindow_GetItemMsgEndEvent, either at
// once or when the window closes, and that brings play back.
void scr_02_00_FieldBaseControl::GetItem(eITEM_TYPE type, int num) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub || type == eITEM_TYPE::None || num <= 0) {
        MsgWindow_GetItemMsgEndEvent();
        return;
    }
    std::string subTitle;
    eROULATTE_TYPE kind = eROULATTE_TYPE::Shop;
    int before = 0;
    int after = 0;
    if (field_items::IsCoin(type)) {
        hub->SetBoostType(ToInt(eBOOST_TYPE::Coin));
        subTitle = T(ID::GALLERY_38);
        // The count is read ahead of the change and read back from the hub after it, so the window
        // shows what was stored and not a sum worked out here.
        before = hub->GetCoinPoint();
        hub->AddCoinPoint(num);
        after = hub->GetCoinPoint();
        kind = eROULATTE_TYPE::Field;
    } else {
        const int skill = ToInt(field_items::SkillOf(type));
        hub->SetSkillType(skill);
        subTitle = hub->GetSkillName(skill);
        before = hub->GetSkillHave(skill);
        hub->SetSkillHave(skill, num);
        after = hub->GetSkillHave(skill);
    }
    // Saved before the window opens, so the item does not depend on the window being closed.
    hub->ShopSave();
    if (scr_02_00_FieldUIControl* ui = UI()) ui->SkillHaveCount();
    if (!CanOpen(*world(), "ItemEtc")) {
        MsgWindow_GetItemMsgEndEvent();
        return;
    }
    rt::Handle<scr_02_00_FieldBaseControl> self(this);
    const CMsgWinItemEtcPrm prm(T(ID::TUTORIAL_05), subTitle, kind, num, before, after, false, false);
    Window::ShowMsgWindow_ItemEtc(
        *world(),
        [self](Window*, eCALLBACK_TYPE) {
            if (auto* c = self.get()) c->MsgWindow_GetItemMsgEndEvent();
        },
        prm, T(ID::OK));
}

void scr_02_00_FieldBaseControl::MsgWindow_GetItemMsgEndEvent() {
    // The state goes first: SetUfoSpeed would turn 1 into 0 while it is still ITEM.
    SetStateFromCallback(eSTATE_LIST::MOVE);
    SetUfoSpeed(1.0f);
}
