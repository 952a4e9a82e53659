// The stage display's part of a skill use: the selection window with the dimmed screen, taking the
// item from the stock, the boost uses of the cooldowns and the tutorial's raised button.
#include "base/text_manager.h"
#include "data/game_data_control.h"
#include "runtime/ui/image.h"
#include "runtime/world.h"
#include "stage/field_base_control.h"
#include "stage/field_ui_control.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_items.h"

namespace {

using ID = TextData_SCT::ID;

// Shared by both strips, and a little over half opaque, so the display under them still shows
// through.
constexpr rt::Color kDim{0.12f, 0.08f, 0.07f, 0.55f};
// The board's band on the stage's canvas: the dimming leaves it clear.
constexpr float kBoardBandTop = 372.0f;
// Mirrors kBoardBandTop, so the clear band is 744 high and centred on the canvas.
constexpr float kBoardBandBottom = -372.0f;
constexpr float kCanvasHalfH = 1200.0f;  // beyond the tallest screen
constexpr float kCanvasW = 2400.0f;

// Takes the edges rather than a centre and a size, with `top` the larger value. The top strip runs
// from 1200 to 372, which puts its centre at 786 and makes it 828 high; the bottom strip gets -786
// and the same height.
void DimStrip(rt::Object* parent, const char* name, float top, float bottom) {
    rt::Object* o = parent->create_child(name);
    o->set_local_position({0, (top + bottom) * 0.5f, 0});
    auto* img = o->add<rt::UiImage>();
    img->color = kDim;
    // The strips only shade the screen; they must not take the taps meant for what lies under
    // them.
    img->raycast_target = false;
    img->rect()->size = {kCanvasW, top - bottom};
}

// Takes one from the counter that belongs to the skill. A type without a counter here changes
// nothing and gives false.
bool SpendOne(scr_GameDataControl& hub, eSKILL_TYPE type) {
    switch (type) {
        case eSKILL_TYPE::Back:
            hub.SetBackSkillHave(hub.GetBackSkillHave() - 1);
            return true;
        case eSKILL_TYPE::Change:
            hub.SetChangeSkillHave(hub.GetChangeSkillHave() - 1);
            return true;
        case eSKILL_TYPE::Clean:
            hub.SetCleanSkillHave(hub.GetCleanSkillHave() - 1);
            return true;
        case eSKILL_TYPE::LvUp:
            hub.SetLvUpSkillHave(hub.GetLvUpSkillHave() - 1);
            return true;
        default:
            return false;
    }
}

}  // namespace

void scr_02_00_FieldUIControl::ShowBlackBourd(bool isShown) {
    // Built on the first show and then kept, only switched on and off. Hiding it before any show
    // does nothing.
    if (!m_FieldBlackBourd && isShown) {
        rt::Object* dim = object()->create_child("FieldBlackBourd");
        DimStrip(dim, "Top", kCanvasHalfH, kBoardBandTop);
        DimStrip(dim, "Bottom", kBoardBandBottom, -kCanvasHalfH);
        m_FieldBlackBourd = dim;
    }
    if (rt::Object* dim = m_FieldBlackBourd.get()) {
        dim->set_active(isShown);
        // Later siblings draw on top, so it is moved to the end again at each show, over children
        // added since.
        if (isShown) dim->set_as_last_sibling();
    }
}

// The type and the tutorial mark are stored first because the end event reads them, and for skills
// without a selection it runs inside this call.
void scr_02_00_FieldUIControl::Call_SkillMsg(eSKILL_TYPE skillType, bool isTuto) {
    m_SkillType = skillType;
    m_IsSkillTutoUse = isTuto;
    SetIsEnableBtns(false);
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) hub->SetIsEnableMenu(false);
    if (skillType != eSKILL_TYPE::Change && skillType != eSKILL_TYPE::LvUp) {
        MsgWindow_SkillPopUpEndEvent(eCALLBACK_TYPE::Ok);
        return;
    }
    ShowBlackBourd(true);
    // The window may answer after this display is gone, so the callback holds a handle and checks
    // it instead of keeping a bare pointer.
    rt::Handle<scr_02_00_FieldUIControl> self(this);
    scr_10_00_MsgWindowFieldItem* w = scr_10_00_MsgWindowBaseControl::ShowMsgWindow_UseItem(
        *world(),
        [self](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE type) {
            if (auto* ui = self.get()) ui->MsgWindow_SkillPopUpEndEvent(type);
        },
        ToInt(skillType), isTuto);
    if (!w) {
        // Without its window the selection could never end: the use is given up.
        MsgWindow_SkillPopUpEndEvent(eCALLBACK_TYPE::Cancel);
        return;
    }
    // Nothing is picked yet.
    w->m_IsNotEnableOk = true;
    w->m_OkBtnText = TextManager::Text(ID::OK);
    w->m_CancelBtnText = TextManager::Text(ID::CANCEL);
    // From here on SetEnableOkBtn reaches the window; before this, and after the end event resets
    // the handle, it returns without doing anything.
    m_UseItemWindow = w;
}

// The single end of every use, reached from the window's answer, at once for skills without a
// selection, or as Cancel when no window opened. Its own cleanup is finished before the stage
// controller hears of it.
void scr_02_00_FieldUIControl::MsgWindow_SkillPopUpEndEvent(eCALLBACK_TYPE cbType) {
    const eSKILL_TYPE type = m_SkillType;
    if (cbType == eCALLBACK_TYPE::Ok) {
        // The item is taken before SkillHaveCount runs, so the count it works with is already the
        // reduced one.
        if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) SpendOne(*hub, type);
        SkillHaveCount();
    }
    // Does nothing unless a tutorial had raised a button.
    SetOverrideSortSkill(type, false);
    m_UseItemWindow.reset();
    ShowBlackBourd(false);
    // A skill tutorial keeps the menu bar off until it hands the stage back.
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance(); hub && !m_IsSkillTutoUse)
        hub->SetIsEnableMenu(true);
    if (m_SkillEndCallback) {
        // The copy keeps the function alive while it runs, even if the stage controller rebinds or
        // clears the member from inside it.
        auto callback = m_SkillEndCallback;
        callback(cbType, type);
    }
}

void scr_02_00_FieldUIControl::SetEnableOkBtn(bool isEnable) {
    scr_10_00_MsgWindowFieldItem* w = m_UseItemWindow.get();
    if (!w) return;
    w->m_IsEnableOKBtn = isEnable;
    // Before the window has started, its start applies this.
    w->m_IsNotEnableOk = !isEnable;
    w->SetInteractableOkBtn(isEnable);
}

bool scr_02_00_FieldUIControl::SetCTBoostSkillCountDown(eSKILL_TYPE type) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    const int i = ToInt(type);
    if (!hub) return true;
    if (i < 0 || i >= ToInt(eSKILL_TYPE::nMax)) return false;
    const auto play = scr_02_00_FieldBaseControl::CurrentPlay();
    // With 3 uses left, 2 is stored and shown; with 1 left, 0 is stored and the use still counts;
    // with 0 left the result is -1 and nothing is written.
    const int left = hub->GetBoostCount(play.s, play.u, play.d, i) - 1;
    if (left < 0) return false;
    hub->SetBoostCount(play.s, play.u, play.d, left, i);
    if (auto* item = m_SkillBtnPrfs[static_cast<std::size_t>(i)].get()) item->SetBoostCTCount(left);
    return true;
}

void scr_02_00_FieldUIControl::SetOverrideSortSkill(eSKILL_TYPE type, bool isOverride) {
    const int i = ToInt(type);
    if (i <= 0 || i >= ToInt(eSKILL_TYPE::nMax)) return;
    scr_02_00_FieldItemControl* item = m_SkillBtnPrfs[static_cast<std::size_t>(i)].get();
    if (!item) return;
    rt::Object* slot = item->object();
    if (isOverride) {
        // Only the first raise records the place. A second one would otherwise store the raised
        // position and the button could not go back.
        if (m_OverrideSiblingIndex < 0) m_OverrideSiblingIndex = slot->sibling_index();
        slot->set_as_last_sibling();
    } else if (m_OverrideSiblingIndex >= 0) {
        slot->set_sibling_index(m_OverrideSiblingIndex);
        // -1 means that no button is raised. There is one stored place for all skills, so a raised
        // button has to be put back before another is raised.
        m_OverrideSiblingIndex = -1;
    }
}
