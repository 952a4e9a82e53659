/*
 * Turns a total score into a number of opened calendar entries, records them through
 * scr_GameDataControl, and builds and drives the panel that shows them. Entry numbers start at
 * zero, so the count of opened entries is also the index of the next target. BuildAdventCalendar
 * wires the widgets into the calendar, and the member functions then only switch and fill them.
 * ActiveGetItem starts the earned effect, on_step watches for its end, and m_AnimEndEvent receives
 * the number after the finished entry, which the scene passes back to SetCmnNumText to move the
 * target on.
 */
#include "event/advent_calendar.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "base/notice_text.h"
#include "base/text_manager.h"
#include "base/utils_control.h"
#include "data/game_data_control.h"
#include "data/motion_setting.h"
#include "runtime/anim/animator.h"
#include "runtime/anim/clip.h"
#include "runtime/anim/controller.h"
#include "runtime/draw.h"
#include "runtime/sprite.h"
#include "runtime/ui/event_system.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"
#include "windows/cmn_num_control.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_items.h"
#include "windows/window_kit.h"

namespace {

using ID = TextData_SCT::ID;
constexpr int kTargetScoreMsg = ToInt(eADVENT_MSG::Target_Score);
constexpr int kGetEnd = ToInt(eADVENT_STATE::Get_End);
constexpr int kNone = ToInt(eADVENT_STATE::None);

// Both bounds are exclusive. StoreAdvItems and ShowTargetScoreMsg test this before they write
// under the type or index the notice texts with it.
bool IsEventType(int advType) {
    return advType > ToInt(eADVENT_TYPE::None) && advType < ToInt(eADVENT_TYPE::nMax);
}

}  // namespace

// ---- the rule ------------------------------------------------------------------------------------

void AdventCalendar::RefSetAdvNum(int totalScore, int& advNum) {
    // The number is only ever raised from what the caller passes in, apart from a negative one
    // becoming 0; a lower score never takes entries back.
    advNum = std::max(advNum, 0);
    // Reaching a threshold exactly counts. With advNum 3, a score that covers entries 3 and 4 but
    // not 5 ends at 5. The walk stops at the first threshold above the score, so later ones are
    // not looked at.
    while (advNum < kEntries && kAdventEventItem[static_cast<std::size_t>(advNum)] <= totalScore)
        ++advNum;
}

// Counts the unbroken run from entry 0, not the total of stored entries: with 0, 1 and 3 set, the
// answer is 2. Without a hub it is 0.
int AdventCalendar::CountAdvItem(int advType) {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return 0;
    int n = 0;
    while (n < kEntries && hub->GetAdventType(advType, n) != kNone)
        ++n;
    return n;
}

// Marks the half-open range fromNum up to but not including toNum, cut to the board: -2 to 3
// stores 0, 1 and 2. Entries that were already marked are written and returned again. Save is not
// called here, so writing the change out is left to the caller.
std::vector<int> AdventCalendar::StoreAdvItems(int advType, int fromNum, int toNum) {
    std::vector<int> stored;
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub || !IsEventType(advType)) return stored;
    for (int n = std::max(fromNum, 0); n < std::min(toNum, kEntries); ++n) {
        hub->SetAdventType(advType, n, kGetEnd);
        stored.push_back(n);
    }
    return stored;
}

// Returns true only when the window was opened. On false onClosed is not called, so the caller has
// to carry on by itself.
bool AdventCalendar::ShowTargetScoreMsg(rt::World& world, int advType, std::function<void()> onClosed) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub || !IsEventType(advType) || hub->GetAdventMsgType(advType, kTargetScoreMsg)) return false;
    const AdventNoticeText& texts = AdventNoticeText::Get();
    // The handler runs when the window answers, after this function has returned, so it owns its
    // copy of the type and callback and looks the hub up afresh.
    auto handler = [advType, onClosed = std::move(onClosed)](scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE) {
        auto* info = dynamic_cast<scr_10_00_MsgWindowInfoCtrl*>(window);
        // The message is marked as seen only if the box was ticked; otherwise the flag stays unset
        // and the next call shows the window again.
        if (info && info->IsCheck()) {
            if (scr_GameDataControl* h = scr_GameDataControl::Instance()) {
                h->SetAdventMsgType(advType, kTargetScoreMsg);
                h->Save();
            }
        }
        // Runs whether or not the box was ticked, and after the save, so the follow-up already
        // sees the stored flag.
        if (onClosed) onClosed();
    };
    scr_10_00_MsgWindowBaseControl::ShowMsgWindow_AdventMsg(
        world, std::move(handler), TextManager::Text(ID::OK), texts.m_Title[static_cast<std::size_t>(advType)],
        texts.m_TopMsg[static_cast<std::size_t>(advType)], TextManager::Text(ID::NOTICE_01));
    return true;
}

// ---- the panel -----------------------------------------------------------------------------------

void AdventCalendar::Init() {
    SetProgressText(m_NextText.get(), TextManager::Text(ID::ADV_XMAS_10));
}

// Takes the number of opened entries and shows the threshold of the entry at that index. At
// kEntries or above no target is left and the panel turns to its complete look; a negative number
// reads as 0.
void AdventCalendar::SetCmnNumText(int advNum) {
    if (advNum >= kEntries) {
        SetComplete();
        return;
    }
    m_NextShown = kAdventEventItem[static_cast<std::size_t>(std::max(advNum, 0))];
    if (auto* num = m_NumCtrl.get()) {
        num->object()->set_active(true);
        num->SetNumber(m_NextShown);
    }
    if (auto* next = m_NextText.get()) next->object()->set_active(true);
    // SetComplete switches these same parts the opposite way, so a part added to one look must be
    // handled in both functions.
    SetIsActive(m_NextPlate.get(), true);
    SetIsActive(m_CompleteObj.get(), false);
}

void AdventCalendar::SetComplete() {
    // Zero stands for "no target left"; expose relies on it to report completion.
    m_NextShown = 0;
    if (auto* complete = m_CompleteText.get()) {
        SetProgressText(complete, TextManager::Text(ID::ADV_XMAS_11));
        complete->object()->set_active(true);
    }
    SetIsActive(m_CompleteObj.get(), true);
    if (auto* next = m_NextText.get()) next->object()->set_active(false);
    SetIsActive(m_NextPlate.get(), false);
    SetNotActiveCmnNum();
}

void AdventCalendar::SetNotActiveCmnNum() {
    if (auto* num = m_NumCtrl.get()) num->object()->set_active(false);
}

void AdventCalendar::SetProgressText(rt::UiText* textData, const std::string& text) {
    if (textData) textData->set_text(text);
}

void AdventCalendar::SetIsActive(rt::Object* obj, bool isActive) {
    if (obj) obj->set_active(isActive);
}

void AdventCalendar::ActiveAdventObj(int itemType) {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    // The bound is inclusive, so passing a count also looks at the first unopened entry, which is
    // then hidden. With 3 opened, stamps 0 to 3 are set and 3 goes off. Stamps above the bound
    // keep their state, and a full count is cut to the last index.
    for (int i = 0; i <= std::min(itemType, kEntries - 1); ++i) {
        SetIsActive(m_AdventObj[static_cast<std::size_t>(i)].get(), hub->GetAdventType(m_AdventType, i) != kNone);
    }
}

// Plays the earned effect for one entry. However it finishes, m_AnimEndEvent gets the entry number
// plus one, so the target advances even if the effect is absent or interrupted.
void AdventCalendar::ActiveGetItem(int itemType) {
    rt::Object* effect = m_GetItemObj.get();
    if (!effect) {
        // Nothing to play: the next target moves on at once.
        if (m_AnimEndEvent) m_AnimEndEvent(itemType + 1);
        return;
    }
    if (m_IsGetAnim) {
        // Restart the effect for the new entry; the one cut short counts as ended.
        effect->set_active(false);
        effect->set_active(true);
        // m_ItemTypeNo must still hold the interrupted entry here, so it is overwritten only
        // further down. If entry 5 cuts entry 4 short, the event gets 5 now and 6 when the new
        // effect ends.
        if (m_AnimEndEvent) m_AnimEndEvent(m_ItemTypeNo + 1);
    } else {
        effect->set_active(true);
        m_IsGetAnim = true;
    }
    m_AnimTime = 0.0f;
    m_ItemTypeNo = itemType;
    // An entry without a listed picture still plays, keeping whatever picture the image had
    // before.
    if (itemType >= 0 && itemType < static_cast<int>(m_SpriteList.size())) {
        if (auto* image = m_GetItemImage.get()) image->set_image(m_SpriteList[static_cast<std::size_t>(itemType)]);
    }
}

void AdventCalendar::EndGetAnim() {
    SetIsActive(m_GetItemObj.get(), false);
    // Cleared before the event is raised, so a callback that starts the next effect begins it
    // normally instead of being treated as an interruption.
    m_IsGetAnim = false;
    if (m_AnimEndEvent) m_AnimEndEvent(m_ItemTypeNo + 1);
}

void AdventCalendar::on_step(float dt) {
    if (!m_IsGetAnim) return;
    m_AnimTime += dt;
    // If the effect object was destroyed while playing, no animation can report its end, so the
    // effect is closed here and the target still moves on.
    if (!m_GetItemObj.get()) {
        EndGetAnim();
        return;
    }
    if (const rt::Animator* anim = m_GetItemAnim.get()) {
        const int layer = anim->layer_index(kEffectLayer);
        if (layer >= 0) {
            const rt::AnimatorStateInfo info = anim->current_state(layer);
            // The name check keeps the time of some other state from ending the effect. The state
            // does not loop, and a time past 1 means that its clip has been played through.
            if (info.is_name(kEffectState) && info.normalized_time > 1.0f) {
                EndGetAnim();
                return;
            }
        }
    }
    // Time limit for when the animator, its layer or the expected state is not found; without it
    // m_IsGetAnim would stay set and the event would never come.
    if (m_AnimTime >= kEffectFallbackSeconds) EndGetAnim();
}

void AdventCalendar::expose(rt::Exposed& out) const {
    int stamps = 0;
    for (const auto& h : m_AdventObj) {
        // Counts each stamp's own switch, not whether the panel around it is visible.
        if (const rt::Object* o = h.get(); o && o->active_self()) ++stamps;
    }
    out.add("stamps_shown", stamps);
    out.add("next", m_NextShown);
    const rt::Object* complete = m_CompleteObj.get();
    // The zero target alone is not enough, so the complete picture must be switched on as well.
    out.add("complete", m_NextShown == 0 && complete && complete->active_self());
    out.add("getAnim", m_IsGetAnim);
    out.add("getItem", m_ItemTypeNo);
}

// ---- the panel's look ----------------------------------------------------------------------------

namespace {

constexpr float kPanelW = 640.0f;
// The 720 high board and the 100 high strip below it fill this exactly: 720 + 100 = 820.
constexpr float kPanelH = 820.0f;
constexpr float kBoardH = 720.0f;
constexpr float kCell = 104.0f;
constexpr rt::Color kInk = rt::Color::rgb(0x5b3f3c);
constexpr rt::Color kRibbonInk = rt::Color::rgb(0xffffff);

// Board pixels (top-left origin of the 640 x 720 art) to the panel's centred canvas pixels.
rt::Vec2 OnBoard(float x, float y) {
    // The y axis flips because art counts downwards and the canvas upwards. The title at (320, 64)
    // lands at (0, 346): 320 - 320 and 410 - 64.
    return {x - kPanelW * 0.5f, kPanelH * 0.5f - y};
}

std::string ItemArt(int n) {
    char art[40];
    // File numbers start at 1 while entries start at 0, so entry 0 uses event/calendar_item_01.
    std::snprintf(art, sizeof art, "event/calendar_item_%02d", n + 1);
    return art;
}

rt::UiImage* Picture(rt::Object* parent, const std::string& name, const std::string& art, rt::Vec2 size, rt::Vec2 pos) {
    rt::UiImage* img = window_kit::MakeImage(parent, name, art, size, pos);
    // Decoration must not catch pointer input meant for controls beneath it.
    img->raycast_target = false;
    return img;
}

rt::UiText* Label(rt::Object* parent, const std::string& name, const std::string& text, float px, rt::Vec2 size,
                  rt::Vec2 pos, rt::Color color) {
    rt::UiText* t = window_kit::MakeText(parent, name, text, px, size, pos, true, false);
    t->color = color;
    window_kit::FitWidth(t);
    return t;
}

// The opacity of the earned effect's pictures and words (every clip of it writes them).
void EffectFade(rt::AnimationClip& clip, const rt::AnimationCurve& alpha) {
    for (const char* part : {"Pop/Gift", "Pop/Item", "Pop/GotPlate", "Pop/Got"})
        clip.curve(part, rt::AnimProperty::Alpha, alpha);
}

// With reduced motion the earned effect stands where the picture holds, fading in and out in the
// same time.
const CalmClips::Swaps& CalmEffectClips() {
    // Built once and shared by every panel. The swap is keyed by clip name, so this clip must
    // carry the same name as the one in EffectController, and the equal length keeps the end at
    // the same moment.
    static const CalmClips::Swaps swaps = [] {
        using rt::AnimationCurve;
        using rt::AnimProperty;
        const float end = AdventCalendar::kEffectSeconds;
        auto clip = std::make_shared<rt::AnimationClip>("ani_02_10_itemetc_eve", end, false);
        clip->curve("Pop", AnimProperty::ScaleX, AnimationCurve::constant(1.0f));
        clip->curve("Pop", AnimProperty::ScaleY, AnimationCurve::constant(1.0f));
        clip->curve("Pop/Item", AnimProperty::PositionY, AnimationCurve::constant(70.0f));
        clip->curve("Pop/Item", AnimProperty::Rotation, AnimationCurve::constant(0.0f));
        EffectFade(*clip,
                   AnimationCurve::linear_points({{0.0f, 0.0f}, {0.3f, 1.0f}, {end - 0.35f, 1.0f}, {end, 0.0f}}));
        return CalmClips::Swaps{{clip->name(), clip}};
    }();
    return swaps;
}

// The earned effect: the present opens under the entry's picture, which pops up, holds and
// shrinks away. The state the calendar watches has no exit, so its time runs past 1 at the end.
std::shared_ptr<const rt::AnimatorController> EffectController() {
    using rt::AnimationCurve;
    using rt::AnimProperty;
    const float end = AdventCalendar::kEffectSeconds;
    auto clip = std::make_shared<rt::AnimationClip>("ani_02_10_itemetc_eve", end, false);
    // Grows from 0.2 to 1.15, settles at 1 by 0.4 seconds, holds, and shrinks to 0 in the last
    // 0.35 seconds.
    const AnimationCurve pop =
        AnimationCurve::from_points({{0.0f, 0.2f}, {0.25f, 1.15f}, {0.4f, 1.0f}, {end - 0.35f, 1.0f}, {end, 0.0f}});
    clip->curve("Pop", AnimProperty::ScaleX, pop);
    clip->curve("Pop", AnimProperty::ScaleY, pop);
    clip->curve("Pop/Item", AnimProperty::PositionY,
                AnimationCurve::from_points({{0.0f, 0.0f}, {0.35f, 70.0f}, {end, 80.0f}}));
    clip->curve("Pop/Item", AnimProperty::Rotation,
                AnimationCurve::from_points({{0.0f, -12.0f}, {0.35f, 6.0f}, {0.6f, 0.0f}, {end, 0.0f}}));
    // Nothing fades in this version; the scale reaching 0 is what makes the picture vanish.
    EffectFade(*clip, AnimationCurve::constant(1.0f));
    return rt::AnimatorController::Builder()
        .layer(AdventCalendar::kEffectLayer)
        .state("ani_02_10_itemetc_eve", clip)
        .build();
}

}  // namespace

// Builds the whole panel under parent and returns its calendar, or null without a parent. All
// stamps and the effect start hidden; the caller then sets stamps, target and m_AnimEndEvent.
AdventCalendar* BuildAdventCalendar(rt::Object* parent, rt::Vec2 pos, float width, int advType) {
    if (!parent) return nullptr;
    rt::Object* root = parent->create_child("AdventCalendar");
    root->add<rt::UiRect>(rt::Vec2{kPanelW, kPanelH});
    root->set_local_position({pos.x, pos.y, 0});
    // Everything below is laid out for a width of 640 and scaled as a whole: 720 gives 1.125, and
    // zero or less leaves it at 1. Widths under 384 fall below the 0.6 miniature limit.
    const float scale = width > 0.0f ? width / kPanelW : 1.0f;
    root->set_local_scale({scale, scale, 1});
    auto* calendar = root->add<AdventCalendar>();
    calendar->m_AdventType = advType;

    Picture(root, "Board", "event/calendar_board", {kPanelW, kBoardH}, {0, kPanelH * 0.5f - kBoardH * 0.5f});
    // Drawn as a miniature (the winter stage's corner), its own texts would be too small to read: it
    // keeps its pictures, and the stage shows the next target in a panel of its own.
    const bool miniature = scale < 0.6f;
    if (!miniature)
        Label(root, "Title", TextManager::Text(ID::ADV_XMAS_00), 40.0f, {380, 60}, OnBoard(320, 64), kRibbonInk);

    rt::Object* stamps = root->create_child("Stamps");
    stamps->add<rt::UiRect>(rt::Vec2{kPanelW, kPanelH});
    for (int n = 0; n < AdventCalendar::kEntries; ++n) {
        // Five columns in steps of 108, leaving 4 between cells of 104. Entry 7 is column 2, row
        // 1: its centre is (318, 310) on the board, or (-2, 100) on the canvas.
        const float x = 50.0f + 108.0f * static_cast<float>(n % 5) + kCell * 0.5f;
        const float y = 150.0f + 108.0f * static_cast<float>(n / 5) + kCell * 0.5f;
        rt::Object* stamp = stamps->create_child("Stamp" + std::to_string(n + 1));
        stamp->add<rt::UiRect>(rt::Vec2{kCell, kCell});
        stamp->set_local_position({OnBoard(x, y).x, OnBoard(x, y).y, 0});
        Picture(stamp, "Item", ItemArt(n), {92, 92}, {0, 2});
        Picture(stamp, "Mark", "event/calendar_stamp", {64, 64}, {28, -28});
        stamp->set_active(false);
        calendar->m_AdventObj[static_cast<std::size_t>(n)] = stamp;
        // Pushed in entry order, so ActiveGetItem can use the entry number as the index.
        calendar->m_SpriteList.push_back(ItemArt(n));
    }

    // Below the board: "NEXT" and the target, or "COMPLETE!" on its ribbon.
    rt::Object* foot = root->create_child("Next");
    foot->add<rt::UiRect>(rt::Vec2{kPanelW, 100});
    foot->set_local_position({0, -kPanelH * 0.5f + 50.0f, 0});
    calendar->m_NextPlate = Picture(foot, "Plate", "home/banner_plate", {520, 100}, {0, 0})->object();
    calendar->m_NextText = Label(foot, "NextText", "", 38.0f, {150, 56}, {-150, 2}, kInk);
    rt::Object* digits = foot->create_child("NextNum");
    digits->add<rt::UiRect>(rt::Vec2{280, 60});
    digits->set_local_position({70, 0, 0});
    auto* num = digits->add<scr_10_00_CmnNumImageControl>();
    num->m_ArrayNumberSprite = scr_10_00_CmnNumBaseControl::DefaultDigitSprites();
    num->m_NumOfDigits = 7;
    num->m_ImageNumBase = Picture(digits, "Digit", "ui/num_0", {36, 52}, {-108, 0});
    calendar->m_NumCtrl = num;
    rt::Object* complete = foot->create_child("Complete");
    complete->add<rt::UiRect>(rt::Vec2{kPanelW, 100});
    Picture(complete, "Ribbon", "event/calendar_complete", {560, 140}, {0, -6});
    calendar->m_CompleteText = Label(complete, "CompleteText", "", 48.0f, {360, 64}, {0, 6}, kInk);
    calendar->m_CompleteObj = complete;
    complete->set_active(false);
    // Switches off the parent, which SetCmnNumText and SetComplete never touch; they only switch
    // the parts inside it, so a miniature does not regain its strip when the target changes.
    if (miniature) foot->set_active(false);

    // The earned effect over the board.
    rt::Object* effect = root->create_child("GetItem");
    effect->add<rt::UiRect>(rt::Vec2{kPanelW, kBoardH});
    effect->set_local_position({0, kPanelH * 0.5f - kBoardH * 0.5f + 20.0f, 0});
    rt::Object* pop = effect->create_child("Pop");
    pop->add<rt::UiRect>(rt::Vec2{360, 420});
    Picture(pop, "Gift", "event/gift_box_open", {260, 260}, {0, -60});
    calendar->m_GetItemImage = Picture(pop, "Item", ItemArt(0), {190, 190}, {0, 0});
    Picture(pop, "GotPlate", "home/banner_plate", {460, 96}, {0, -200});
    Label(pop, "Got", TextManager::Text(ID::ADV_XMAS_02), 38.0f, {340, 56}, {0, -198}, kInk);
    calendar->m_GetItemAnim = effect->add<rt::Animator>(EffectController());
    effect->add<CalmClips>(CalmEffectClips());
    calendar->m_GetItemObj = effect;
    effect->set_active(false);

    // Has to follow the wiring of m_NextText: with no label set, SetProgressText does nothing and
    // the text would stay empty.
    calendar->Init();
    return calendar;
}

// ---- the scene to look at the panel ----------------------------------------------------------------

void BuildAdventCalendarScene(rt::World& world) {
    rt::EventSystem::ensure(world);
    rt::Object* cam = world.create("Main Camera");
    cam->set_local_position({0, 0, -10});
    auto* camera = cam->add<rt::Camera>();
    camera->background = rt::Color::rgb(0x2c3e63);
    const rt::IntSize screen = world.screen_size();
    camera->size = UtilsControl::FitSize(static_cast<float>(std::max(screen.w, 1)),
                                         static_cast<float>(std::max(screen.h, 1)), 828.0f, 1792.0f);
    rt::Object* bg = world.create("BackGround");
    bg->set_local_position({0, 0, 50});
    const float visibleH = camera->size * 2.0f;
    const float visibleW =
        screen.h > 0 ? visibleH * static_cast<float>(screen.w) / static_cast<float>(screen.h) : 8.28f;
    // The larger ratio makes the background cover the view without distortion, and it never
    // shrinks below its own size. A view of 11.04 by 17.92 gives about 1.33, so the width just
    // fits and the height overhangs.
    const float s = std::max({visibleW / 8.28f, visibleH / 17.92f, 1.0f});
    bg->add<rt::SpriteRenderer>("event/bg_winter", rt::Vec2{8.28f * s, 17.92f * s});

    rt::Object* root = world.create("AdventCanvas");
    root->add<rt::Canvas>()->sorting_order = 0;
    root->add<rt::UiRect>(rt::Vec2{828, 1792});
    const int advType = ToInt(eADVENT_TYPE::Xmas21);
    AdventCalendar* calendar = BuildAdventCalendar(root, {0, 120}, 720.0f, advType);
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    const int opened = AdventCalendar::CountAdvItem(advType);
    calendar->ActiveAdventObj(opened);
    // The newest entry's effect plays once, and the next target moves on when it ends, as on the
    // winter stage.
    calendar->SetCmnNumText(std::max(opened - 1, 0));
    // Set before ActiveGetItem, which may raise the event at once when there is no effect object.
    // The handle lets the callback do nothing if the calendar is gone.
    calendar->m_AnimEndEvent = [h = rt::Handle<AdventCalendar>(calendar)](int advNum) {
        if (auto* c = h.get()) c->SetCmnNumText(advNum);
    };
    if (opened > 0) calendar->ActiveGetItem(opened - 1);
    Label(root, "Total", TextManager::Text(ID::ADV_XMAS_04), 40.0f, {600, 60}, {0, 700}, kInk);
    rt::Object* totalDigits = root->create_child("TotalNum");
    totalDigits->add<rt::UiRect>(rt::Vec2{400, 70});
    totalDigits->set_local_position({0, 630, 0});
    auto* total = totalDigits->add<scr_10_00_CmnNumImageControl>();
    total->m_ArrayNumberSprite = scr_10_00_CmnNumBaseControl::DefaultDigitSprites();
    total->m_NumOfDigits = 7;
    total->m_ImageNumBase = Picture(totalDigits, "Digit", "ui/num_0", {44, 64}, {-132, 0});
    total->SetNumber(hub ? hub->GetAdventTotalScore(advType) : 0);
}
