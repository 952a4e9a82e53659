/*
 * Runs the guided skill lessons of the first stage. A dispatcher picks the lesson for the last
 * played substage, creates the dimming layer and instantiates the lesson below itself. The lesson
 * lays out a prepared board, steps through its scripted swipes and opens the gift window. From
 * then on the stage's hooks drive it: button click, skill start, panel touches, confirmed use and
 * finished board work, each moving the arrows to the next place to press. The end hook is rebound
 * on its first call because the stage calls it twice per skill. Finishing removes the hooks, gives
 * the stage back to play and saves the done flag with the stock.
 */
#include "stage/field_skill_tuto.h"

#include <cmath>

#include "base/text_manager.h"
#include "board/flick_control.h"
#include "board/pnl_manager.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "runtime/draw.h"
#include "runtime/ui/image.h"
#include "runtime/ui/rect.h"
#include "runtime/ui/touch_blocker.h"
#include "runtime/world.h"
#include "shell/system_base_control.h"
#include "stage/field_base_control.h"
#include "stage/field_ui_control.h"
#include "stage/stage_scenes.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_items.h"

namespace {

using ID = TextData_SCT::ID;
using BoardDir = scr_02_00_FieldBaseControl::eDIR_LIST;

constexpr rt::Color kDim{0.1f, 0.06f, 0.05f, 0.6f};
constexpr int kArrowCanvasOrder = 5000;  // above every window
constexpr float kBob = 16.0f;            // how far an arrow bobs, canvas pixels
// In degrees, as are all arrow angles. An arrow with this angle points down, so it stands above
// the thing it marks.
constexpr float kDown = -90.0f;
// Where the windows put their OK buttons on the reference screen (the item window's lone OK, and
// the selection window's OK beside its cancel button).
constexpr rt::Vec2 kConfirmOk{0.0f, -300.0f};
constexpr rt::Vec2 kSelectOk{164.0f, -740.0f};

// Dispatch picks a name by the numeric value of the lesson kind, so the order here has to follow
// eSKILL_TUTO and the registrations at the end.
const char* const kTutoTemplates[] = {"skill_tuto_change", "skill_tuto_clean", "skill_tuto_lvup", "skill_tuto_back"};

// Looks at the object itself and then at its ancestors, so a lesson finds its stage only when it
// is instantiated somewhere below it. Otherwise the result is null.
scr_02_00_FieldBaseControl* FindStage(const rt::Object* obj) {
    for (const rt::Object* p = obj; p; p = p->parent()) {
        if (auto* c = p->get<scr_02_00_FieldBaseControl>()) return c;
    }
    return nullptr;
}

// A board cell's place on a canvas of the reference screen.
rt::Vec2 CellOnCanvas(rt::World& world, const rt::Canvas& canvas, int cell) {
    scr_02_00_FieldBaseControl* stage = FindStageControl(world);
    scr_02_00_PnlManager* board = stage ? stage->Board() : nullptr;
    const rt::Camera* camera = world.main_camera();
    // Without a board, a camera or a valid cell the result is the canvas origin, so an arrow is
    // still drawn, at its bare offset.
    if (!board || !camera || cell < 0 || cell >= static_cast<int>(board->m_PnlCtrls.size())) return {};
    const scr_02_00_PnlControl* c = board->m_PnlCtrls[static_cast<std::size_t>(cell)].get();
    if (!c) return {};
    const rt::Vec2 screen = camera->world_to_screen(c->object()->world_position().xy(), world.screen_size());
    // The inverse of the canvas matrix turns screen pixels into canvas units, so the arrow meets
    // the cell at whatever size the screen has.
    return canvas.to_screen_matrix(world.screen_size()).inverse().apply(screen);
}

}  // namespace

// ---- the arrow ------------------------------------------------------------------------------------

void SkillTutoArrow::Place() {
    rt::Vec2 pos = m_Pos;
    // With a cell, m_Pos is an offset from that cell's centre; without one it is the place on the
    // canvas itself. The cell is looked up again at each call, so the arrow keeps to it if the
    // view changes.
    if (m_Cell >= 0) {
        const rt::Object* root = object();
        while (root->parent())
            root = root->parent();
        if (const auto* canvas = root->get<rt::Canvas>()) pos = CellOnCanvas(*world(), *canvas, m_Cell) + m_Pos;
    }
    // Back from the point and forth again.
    const float r = m_Angle * 3.14159265f / 180.0f;
    // The sine is shifted into 0..1, so the arrow only draws back, by 0 to 16 pixels, and never
    // passes its point. At time 0 it is 8 back; for a downward arrow that means 8 higher, since
    // the sine of -90 degrees is -1. One bob takes about 1.05 seconds.
    const float back = kBob * (0.5f + 0.5f * std::sin(m_Time * 6.0f));
    object()->set_local_position({pos.x - std::cos(r) * back, pos.y - std::sin(r) * back, 0});
    object()->set_local_rotation(m_Angle);
}

void SkillTutoArrow::on_step(float dt) {
    m_Time += dt;
    Place();
}

// ---- the base and dispatcher ------------------------------------------------------------------------

eSKILL_TUTO scr_02_11_FieldSkillTutoControl::TutoOf(int stageID, int subStageID) {
    // Only the first stage has lessons, and nMax stands for none, both for other stages and for
    // the substages not listed below.
    if (stageID != ToInt(eSTAGE_ID::Stage1)) return eSKILL_TUTO::nMax;
    switch (static_cast<eSUBSTAGE_ID>(subStageID)) {
        case eSUBSTAGE_ID::SubStage1:
            return eSKILL_TUTO::ChangeTuto;
        case eSUBSTAGE_ID::SubStage2:
            return eSKILL_TUTO::BackTuto;
        case eSUBSTAGE_ID::SubStage3:
            return eSKILL_TUTO::CleanTuto;
        case eSUBSTAGE_ID::SubStage4:
            return eSKILL_TUTO::LvUpTuto;
        default:
            return eSKILL_TUTO::nMax;
    }
}

eSKILL_TYPE scr_02_11_FieldSkillTutoControl::SkillOf(eSKILL_TUTO kind) {
    switch (kind) {
        case eSKILL_TUTO::ChangeTuto:
            return eSKILL_TYPE::Change;
        case eSKILL_TUTO::CleanTuto:
            return eSKILL_TYPE::Clean;
        case eSKILL_TUTO::LvUpTuto:
            return eSKILL_TYPE::LvUp;
        case eSKILL_TUTO::BackTuto:
            return eSKILL_TYPE::Back;
        default:
            return eSKILL_TYPE::None;
    }
}

// Has to stay the inverse of TutoOf, because the done flag is stored by substage. CleanTuto gives
// SubStage3, the same substage that TutoOf answers with CleanTuto; a mismatch would mark another
// lesson as done.
int scr_02_11_FieldSkillTutoControl::SubStageOf(eSKILL_TUTO kind) {
    switch (kind) {
        case eSKILL_TUTO::ChangeTuto:
            return ToInt(eSUBSTAGE_ID::SubStage1);
        case eSKILL_TUTO::CleanTuto:
            return ToInt(eSUBSTAGE_ID::SubStage3);
        case eSKILL_TUTO::LvUpTuto:
            return ToInt(eSUBSTAGE_ID::SubStage4);
        case eSKILL_TUTO::BackTuto:
            return ToInt(eSUBSTAGE_ID::SubStage2);
        default:
            return -1;
    }
}

void scr_02_11_FieldSkillTutoControl::on_start() {
    // The same class serves in two roles: the dispatcher only chooses and creates a lesson, while
    // the object it creates comes through here as well and runs it.
    if (m_IsDispatcher) {
        Dispatch();
        return;
    }
    // Has to come before StartTutorial, which places the skill arrow by m_Skill.
    m_Skill = SkillOf(m_SkillTutoType);
    StartTutorial();
}

void scr_02_11_FieldSkillTutoControl::Dispatch() {
    if (const scr_GameDataControl* hub = scr_GameDataControl::Instance()) {
        const eSKILL_TUTO kind = TutoOf(hub->GetLastPlayStage(), hub->GetLastPlaySubStage());
        // A substage without a lesson leaves the kind that was already set, so nMax is never used
        // as an index below.
        if (kind != eSKILL_TUTO::nMax) m_SkillTutoType = kind;
    }
    // The dimming layer lies on the stage display, so that one raised button can stand above it.
    scr_02_00_FieldBaseControl* stage = FindStage(object());
    // Without a stage display there is no layer, and SetVisibleBlackBG then does nothing; the
    // lesson itself still runs.
    if (!m_TutoBlackBG && stage && stage->UI()) {
        rt::Object* bg = stage->UI()->object()->create_child("TutoBlackBG");
        bg->add<rt::TouchBlocker>(kDim);
        m_TutoBlackBG = bg;
    }
    const std::string& pref = m_SkillTutoPref[static_cast<std::size_t>(ToInt(m_SkillTutoType))];
    if (!pref.empty() && world()->templates().has(pref)) {
        // Created below this object, so that the lesson can reach the stage through its parents.
        if (rt::Object* obj = world()->instantiate(pref, object())) {
            // The lesson gets the dispatcher's layer because it is the lesson that shows and hides
            // it; it creates none itself.
            if (auto* tuto = obj->get<scr_02_11_FieldSkillTutoControl>()) tuto->m_TutoBlackBG = m_TutoBlackBG;
        }
    }
    // The layer stays hidden through the swipes and the gift window and first appears in
    // MsgWindow_GetEndEvent.
    SetVisibleBlackBG(false);
}

void scr_02_11_FieldSkillTutoControl::Init() {
    m_FieldBase = FindStage(object());
}

void scr_02_11_FieldSkillTutoControl::SetVisibleBlackBG(bool isVisible) {
    rt::Object* bg = m_TutoBlackBG.get();
    if (!bg) return;
    bg->set_active(isVisible);
    // Moved behind all its siblings in order, so that it also covers parts of the display created
    // after it.
    if (isVisible) bg->set_as_last_sibling();
}

void scr_02_11_FieldSkillTutoControl::OkArrowEnable() {
    Show(m_ArrowSkill, true);
}

// An empty handle is ignored. The shared callbacks rely on this, since not every lesson has all
// the arrows they switch.
void scr_02_11_FieldSkillTutoControl::Show(const rt::Handle<rt::Object>& arrow, bool isShown) {
    if (rt::Object* a = arrow.get()) {
        a->set_active(isShown);
        if (isShown) {
            // Placed at once, because an arrow that was inactive has not been stepped and would
            // otherwise appear at an old position.
            if (auto* bob = a->get<SkillTutoArrow>()) bob->Place();
        }
    }
}

// An arrow that was never made counts as not shown, which lets PnlTouchCallback work for a lesson
// with a single panel to touch.
bool scr_02_11_FieldSkillTutoControl::IsShown(const rt::Handle<rt::Object>& arrow) {
    const rt::Object* a = arrow.get();
    return a && a->active_self();
}

rt::Object* scr_02_11_FieldSkillTutoControl::MakeArrow(const std::string& name, rt::Vec2 pos, float angle, int cell) {
    // The arrows share one canvas of their own, made with the first of them, because they have to
    // lie above the windows as well as above the stage display.
    if (!m_ArrowCanvas) {
        rt::Object* root = world()->create("SkillTutoArrows");
        root->add<rt::Canvas>()->sorting_order = kArrowCanvasOrder;
        m_ArrowCanvas = root;
    }
    rt::Object* o = m_ArrowCanvas->create_child(name);
    auto* img = o->add<rt::UiImage>("ui/tuto_arrow");
    img->rect()->size = {120, 96};
    // The arrow lies over the very button it points at, so it must not take the tap.
    img->raycast_target = false;
    auto* bob = o->add<SkillTutoArrow>();
    bob->m_Pos = pos;
    bob->m_Angle = angle;
    bob->m_Cell = cell;
    o->set_active(false);
    return o;
}

rt::Vec2 scr_02_11_FieldSkillTutoControl::SkillButtonPos() const {
    // The four skill buttons stand in a row at the foot of the stage display.
    const int i = ToInt(m_Skill) - ToInt(eSKILL_TYPE::Back);
    // The index is the distance from Back in eSKILL_TYPE, so the enum has to list the four skills
    // in the order of their buttons. Index 0 gives x -261, index 1 gives -87, index 3 gives 261,
    // all at y -468.
    return {-261.0f + 174.0f * static_cast<float>(i), -608.0f + 140.0f};
}

// The stage has to be looked up before anything else, and the layout is laid before the touchable
// cells are limited. A null list leaves the board's touch setting alone. Without a stage nothing
// is set up, and the steps later pass over their stage calls.
void scr_02_11_FieldSkillTutoControl::SetUp(const Layout& layout, const std::vector<int>* touchable) {
    Init();
    scr_02_00_FieldBaseControl* stage = m_FieldBase.get();
    if (!stage) return;
    stage->FieldObjSkillTutoSetUp(layout);
    if (touchable) stage->FieldSetTouchEnableObj(touchable);
}

bool scr_02_11_FieldSkillTutoControl::CountedSwipe(bool toRight) const {
    FlickControl* flick = FlickControl::Instance();
    if (!flick) return false;
    using F = FlickOperation::eDIR_LIST;
    F dir = flick->GetFlickDir(FlickOperation::eMOVE_TYPE::Field);
    // A key stands for its swipe.
    if (dir == F::None) dir = flick->TakeKeyDir();
    // The board is seen at a slant: a swipe to the upper right stands for Right and one to the
    // upper left for Up, which is why the arrows point at 45 and 135 degrees. A straight swipe
    // counts as well.
    if (toRight) return dir == F::Right || dir == F::Right_UP;
    return dir == F::Up || dir == F::Left_Up;
}

void scr_02_11_FieldSkillTutoControl::OpenGift() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // Without the data hub there is no stock to fill, so the lesson goes on as if the gift had
    // been accepted.
    if (!hub) {
        MsgWindow_GetEndEvent(eCALLBACK_TYPE::Ok);
        return;
    }
    const int skill = ToInt(m_Skill);
    const bool hasWindow = world()->templates().has(MsgWindowTemplateName("ItemTuto"));
    hub->SetSkillType(skill);
    const int before = hub->GetSkillHave(skill);
    // The stock is set to 5, not raised by 5, so a lesson that was cut short and starts again
    // cannot pile up gifts. The counts before and after are both read from the hub for the window
    // to show.
    hub->SetSkillHave(skill, 5);
    const int after = hub->GetSkillHave(skill);
    rt::Handle<scr_02_11_FieldSkillTutoControl> self(this);
    scr_10_00_MsgWindowBaseControl::ShowMsgWindow_ItemTutoEtc(
        *world(),
        [self](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE type) {
            if (auto* t = self.get()) t->MsgWindow_GetEndEvent(type);
        },
        CMsgWinItemEtcPrm(TextManager::Text(ID::TUTORIAL_05), TextManager::Text(ID::TUTORIAL_06),
                          hub->GetSkillName(skill), eROULATTE_TYPE::Shop, 5, before, after, true, false, true, false),
        TextManager::Text(ID::OK), std::nullopt, true);
    if (scr_02_00_FieldBaseControl* stage = m_FieldBase.get(); stage && stage->UI()) stage->UI()->SkillHaveCount();
    // The lesson goes on without its window rather than wait for it.
    if (!hasWindow) MsgWindow_GetEndEvent(eCALLBACK_TYPE::Ok);
}

// The answer is not looked at, so every way of closing the window leads on. OpenGift also calls
// this directly when there is no window.
void scr_02_11_FieldSkillTutoControl::MsgWindow_GetEndEvent(eCALLBACK_TYPE /*cbType*/) {
    OnGiftClosed();
    SetVisibleBlackBG(true);
    Show(m_ArrowSkill, true);
    scr_02_00_FieldBaseControl* stage = m_FieldBase.get();
    if (!stage) return;
    // Makes the stage treat the coming skill as a lesson: its confirmation has no cancel button,
    // and any answer uses the skill.
    stage->SetSkillTouchEnableTuto(true);
    stage->TouchSkillEnable();
    // Lifts the button of this lesson above the dimming layer, which has just been shown.
    stage->SetOverrideSortSkill(m_Skill);
    rt::Handle<scr_02_11_FieldSkillTutoControl> self(this);
    // The stage calls this hook once and drops it. For Change and LvUp that happens on
    // confirmation, before panels are picked; for Back and Clean it happens when the use is
    // carried out.
    stage->m_SkillStartCallBack = [self] {
        if (auto* t = self.get()) t->SkillStartCallBack();
    };
    stage->m_SkillBtnClickCallBack = [self] {
        if (auto* t = self.get()) t->SkillBtnClickCallBack();
    };
    // The stage calls the end hook twice for one skill: when the use is confirmed in SkillUseEnd
    // and when the board work is over in SkillAnimEnd. This first binding handles only the former.
    stage->m_SkillEndCallBack = [self] {
        if (auto* t = self.get()) t->SkillOkBtnCallBack();
    };
    // Only these two skills ask for panels. The board's touches arrive through the forwarding hook
    // that FieldObjSkillTutoSetUp placed on the board.
    if (m_Skill == eSKILL_TYPE::Change || m_Skill == eSKILL_TYPE::LvUp) {
        stage->m_PnlTouchCallBack = [self](bool isLeftPnl) {
            if (auto* t = self.get()) t->PnlTouchCallback(isLeftPnl);
        };
    }
}

// The stage calls this just before it opens the confirmation window, so the dimming goes and the
// arrow moves from the button to that window's OK.
void scr_02_11_FieldSkillTutoControl::SkillBtnClickCallBack() {
    SetVisibleBlackBG(false);
    Show(m_ArrowSkill, false);
    Show(m_ArrowSkillPupOk, true);
}

// Back and Clean have no panel arrows, so for them this only takes away the arrow at the
// confirmation.
void scr_02_11_FieldSkillTutoControl::SkillStartCallBack() {
    Show(m_ArrowSkillPupOk, false);
    Show(m_ArrowTouch, true);
    Show(m_ArrowTouchPanel, true);
}

// The arrow at OK appears once no panel arrow is left. In the Change lesson a left touch hides the
// arrow at cell 9 and the other touch the one at cell 13, in either order. LvUp has only the left
// one, so a single left touch is enough.
void scr_02_11_FieldSkillTutoControl::PnlTouchCallback(bool isLeftPnl) {
    Show(isLeftPnl ? m_ArrowTouchPanel : m_ArrowTouch, false);
    if (!IsShown(m_ArrowTouch) && !IsShown(m_ArrowTouchPanel)) Show(m_ArrowSkillUseOk, true);
}

void scr_02_11_FieldSkillTutoControl::SkillOkBtnCallBack() {
    Show(m_ArrowSkillUseOk, false);
    if (scr_02_00_FieldBaseControl* stage = m_FieldBase.get()) {
        rt::Handle<scr_02_11_FieldSkillTutoControl> self(this);
        // Rebound for the stage's second call, which comes when the board work is done. The stage
        // runs a copy of the hook, so replacing it from inside is allowed.
        stage->m_SkillEndCallBack = [self] {
            if (auto* t = self.get()) t->SkillEndCallBack();
        };
    }
}

void scr_02_11_FieldSkillTutoControl::SkillEndCallBack() {
    // The ending saves and hands back the stage, so a repeated call must not run it again.
    if (m_IsEnd) return;
    m_IsEnd = true;
    if (scr_02_00_FieldBaseControl* stage = m_FieldBase.get()) {
        stage->SetSkillTouchEnableTuto(false);
        // After a lesson's skill the stage goes to NONE and not to MOVE, so play has to be given
        // back explicitly.
        stage->CallOperable();
        stage->FieldSetTouchEnableObj(nullptr);
        // Later skills in this visit are ordinary: nothing of the tutorial is called again (it would
        // hand the stage back to play while their board work still runs).
        stage->m_SkillStartCallBack = nullptr;
        stage->m_SkillBtnClickCallBack = nullptr;
        // This is the hook now running; clearing it is possible because the stage calls it through
        // a copy.
        stage->m_SkillEndCallBack = nullptr;
        stage->m_PnlTouchCallBack = nullptr;
    }
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) {
        hub->SetSkillTutoClear(ToInt(eSTAGE_ID::Stage1), SubStageOf(m_SkillTutoType), true);
        // The gift that is left goes to the store with the done flag, in one save: a tutorial cut
        // short gives its gift again, a finished one never.
        SaveDataControl::Batch batch;
        // Both saves have to stay within the lifetime of the batch object, which ends with this
        // block.
        hub->SkillTutoSave();
        hub->ShopSave();
    }
}

void scr_02_11_FieldSkillTutoControl::on_step(float dt) {
    if (!m_IsDispatcher) StepTutorial(dt);
}

void scr_02_11_FieldSkillTutoControl::expose(rt::Exposed& out) const {
    out.add("kind", ToInt(m_SkillTutoType));
    if (!m_IsDispatcher) out.add("step", StepName());
}

// ---- Back ---------------------------------------------------------------------------------------------

std::string scr_02_11_BackSkillTutoControl::StepName() const {
    // Indexed by the step's value without a range check, so a step added to the enum needs its
    // name at the same position.
    static constexpr const char* kNames[] = {"None",         "FadeEnd",       "Swaip_RU",   "Swaip_RUWait",
                                             "MoveEnd_Wait", "CreateObj",     "PopUp_Wait", "PopUp",
                                             "PopUp_End",    "Skill_EndWait", "End"};
    return kNames[ToInt(m_Step)];
}

void scr_02_11_BackSkillTutoControl::StartTutorial() {
    SetUp(scr_02_00_FieldSetteingPnlData::GetBackTutoData(), nullptr);
    m_Step = eCLEAN_STEP::FadeEnd;
    // Both waits are only loaded here. Each starts to run down when its own step is reached, so
    // the fade and the player's swipe do not shorten the wait for the gift.
    m_WaitTime = m_PopupWaitTime;
    m_MoveWaitTime = m_MoveArrowWaitTime;
    m_ArrowObj = MakeArrow("SwipeRight", {0, 0}, 45.0f, 10);
    m_ArrowObjSkill = MakeArrow("Skill", SkillButtonPos(), kDown);
    m_ArrowObjSkillPupOk = MakeArrow("SkillPupOk", kConfirmOk + rt::Vec2{0, 120}, kDown);
    // The shared callbacks know only the base class's handles, so the arrows made here are passed
    // on to them. Those left empty are skipped.
    m_ArrowSkill = m_ArrowObjSkill;
    m_ArrowSkillPupOk = m_ArrowObjSkillPupOk;
}

void scr_02_11_BackSkillTutoControl::StepTutorial(float dt) {
    scr_02_00_FieldBaseControl* stage = m_FieldBase.get();
    switch (m_Step) {
        case eCLEAN_STEP::FadeEnd:
            if (!scr_00_00_SystemBaseControl::IsFading()) m_Step = eCLEAN_STEP::Swaip_RU;
            break;
        case eCLEAN_STEP::Swaip_RU:
            m_MoveWaitTime -= dt;
            if (m_MoveWaitTime <= 0.0f) {
                Show(m_ArrowObj, true);
                m_Step = eCLEAN_STEP::Swaip_RUWait;
            }
            break;
        case eCLEAN_STEP::Swaip_RUWait:
            // The lesson makes the move itself, and always to the right, so the board arrives at
            // the arrangement that the next steps build on.
            if (CountedSwipe(true)) {
                m_Step = eCLEAN_STEP::MoveEnd_Wait;
                if (stage) stage->MovePosition(BoardDir::Right);
                Show(m_ArrowObj, false);
            }
            break;
        case eCLEAN_STEP::MoveEnd_Wait:
            // Without a stage there is no move to wait for, and the lesson goes on rather than
            // stand still.
            if (!stage || stage->IsMoveEnd()) m_Step = eCLEAN_STEP::CreateObj;
            break;
        case eCLEAN_STEP::CreateObj:
            // The new object is put on cell 9 by the script, so the lesson continues from a known
            // board.
            if (stage) stage->MakeObj(ePANEL_LEVEL::RANK1, 9, false);
            m_Step = eCLEAN_STEP::PopUp_Wait;
            break;
        case eCLEAN_STEP::PopUp_Wait:
            m_WaitTime -= dt;
            if (m_WaitTime <= 0.0f) {
                // Set before OpenGift, which can reach OnGiftClosed before it returns; set
                // afterwards, it would overwrite a step chosen there.
                m_Step = eCLEAN_STEP::PopUp;
                OpenGift();
            }
            break;
        // From PopUp on, time no longer moves the lesson; the window's answer and the stage's
        // hooks do.
        default:
            break;
    }
}

void scr_02_11_BackSkillTutoControl::SkillStartCallBack() {
    scr_02_11_FieldSkillTutoControl::SkillStartCallBack();
    m_Step = eCLEAN_STEP::Skill_EndWait;
}

// The base class does the clean-up and the saving; the step is set to End even if that was already
// done.
void scr_02_11_BackSkillTutoControl::SkillEndCallBack() {
    scr_02_11_FieldSkillTutoControl::SkillEndCallBack();
    m_Step = eCLEAN_STEP::End;
}

// ---- Change and Clean --------------------------------------------------------------------------------

std::string scr_02_11_ChangeSkillTutoControl::StepName() const {
    static constexpr const char* kNames[] = {"None",      "FadeEnd",       "PopUp_Wait", "PopUp",
                                             "PopUp_End", "Skill_EndWait", "End"};
    return kNames[ToInt(m_Step)];
}

void scr_02_11_ChangeSkillTutoControl::StartTutorial() {
    if (m_IsClean) {
        SetUp(scr_02_00_FieldSetteingPnlData::GetCleanTutoData(), nullptr);
    } else {
        // Static, so the list whose address goes to the stage outlives this call and the lesson
        // itself.
        static const std::vector<int> touchable = scr_02_00_FieldSetteingPnlData::GetChangeSetEnabelData();
        SetUp(scr_02_00_FieldSetteingPnlData::GetChangeTutoData(), &touchable);
    }
    m_Step = eCLEAN_STEP::FadeEnd;
    m_WaitTime = m_PopupWaitTime;
    m_ArrowObjSkill = MakeArrow("Skill", SkillButtonPos(), kDown);
    m_ArrowObjSkillPupOk = MakeArrow("SkillPupOk", kConfirmOk + rt::Vec2{0, 120}, kDown);
    m_ArrowSkill = m_ArrowObjSkill;
    m_ArrowSkillPupOk = m_ArrowObjSkillPupOk;
    // Clean works without picking panels. Its touch and selection arrows stay empty, and the
    // shared callbacks pass over them.
    if (m_IsClean) return;
    // The offset puts the arrow 72 above the centre of cell 13, pointing down at it.
    m_ArrowObjTouch = MakeArrow("Touch13", {0, 72}, kDown, 13);
    m_ArrowObjTouchPanel = MakeArrow("Touch9", {0, 72}, kDown, 9);
    m_ArrowObjSkillUseOk = MakeArrow("SkillUseOk", kSelectOk + rt::Vec2{0, 110}, kDown);
    m_ArrowTouch = m_ArrowObjTouch;
    // Which arrow goes to which handle matters: a touch reported as left hides m_ArrowTouchPanel,
    // here cell 9, and any other hides m_ArrowTouch, here cell 13.
    m_ArrowTouchPanel = m_ArrowObjTouchPanel;
    m_ArrowSkillUseOk = m_ArrowObjSkillUseOk;
}

// There is no swipe to practise here, so the gift follows the fade after the popup wait alone.
void scr_02_11_ChangeSkillTutoControl::StepTutorial(float dt) {
    switch (m_Step) {
        case eCLEAN_STEP::FadeEnd:
            if (!scr_00_00_SystemBaseControl::IsFading()) m_Step = eCLEAN_STEP::PopUp_Wait;
            break;
        case eCLEAN_STEP::PopUp_Wait:
            m_WaitTime -= dt;
            if (m_WaitTime <= 0.0f) {
                m_Step = eCLEAN_STEP::PopUp;
                OpenGift();
            }
            break;
        default:
            break;
    }
}

void scr_02_11_ChangeSkillTutoControl::SkillStartCallBack() {
    scr_02_11_FieldSkillTutoControl::SkillStartCallBack();
    m_Step = eCLEAN_STEP::Skill_EndWait;
}

void scr_02_11_ChangeSkillTutoControl::SkillEndCallBack() {
    scr_02_11_FieldSkillTutoControl::SkillEndCallBack();
    m_Step = eCLEAN_STEP::End;
}

void scr_02_11_ChangeSkillTutoControl::PnlTouchCallback(bool isLeftPnl) {
    scr_02_11_FieldSkillTutoControl::PnlTouchCallback(isLeftPnl);
}

// ---- LvUp ---------------------------------------------------------------------------------------------

std::string scr_02_11_LvUpSkillTutoControl::StepName() const {
    static constexpr const char* kNames[] = {"None",       "FadeEnd",  "Swaip_RU",     "Swaip_RUWait",  "MoveEnd_Wait",
                                             "CreateObj",  "Swaip_LU", "Swaip_LUWait", "MoveEnd_Wait2", "CreateObj2",
                                             "PopUp_Wait", "PopUp",    "PopUp_End",    "Skill_EndWait", "End"};
    return kNames[ToInt(m_Step)];
}

void scr_02_11_LvUpSkillTutoControl::StartTutorial() {
    static const std::vector<int> touchable = scr_02_00_FieldSetteingPnlData::GetLvUpSetEnabelData();
    SetUp(scr_02_00_FieldSetteingPnlData::GetLvUpTutoData(), &touchable);
    m_Step = eCLEAN_STEP::FadeEnd;
    m_WaitTime = m_PopupWaitTime;
    m_MoveWaitTime = m_MoveArrowWaitTime;
    m_ArrowObjRU = MakeArrow("SwipeRight", {0, 0}, 45.0f, 10);
    // Starts at cell 5 and points to the upper left, the swipe that moves the board Up.
    m_ArrowObjLU = MakeArrow("SwipeUp", {0, 0}, 135.0f, 5);
    m_ArrowObjTouch = MakeArrow("Touch13", {0, 72}, kDown, 13);
    m_ArrowObjSkill = MakeArrow("Skill", SkillButtonPos(), kDown);
    m_ArrowObjSkillPupOk = MakeArrow("SkillPupOk", kConfirmOk + rt::Vec2{0, 120}, kDown);
    m_ArrowObjSkillUseOk = MakeArrow("SkillUseOk", kSelectOk + rt::Vec2{0, 110}, kDown);
    m_ArrowSkill = m_ArrowObjSkill;
    m_ArrowSkillPupOk = m_ArrowObjSkillPupOk;
    m_ArrowSkillUseOk = m_ArrowObjSkillUseOk;
    // The single panel arrow takes the handle for left touches, so only a touch reported as left
    // completes the selection. m_ArrowTouch stays empty and counts as hidden.
    m_ArrowTouchPanel = m_ArrowObjTouch;
}

// Two scripted moves, Right and then Up, each followed by a new object, at cell 0 and then at cell
// 5. Each object is made only after the move has ended, so it does not meet panels still on their
// way.
void scr_02_11_LvUpSkillTutoControl::StepTutorial(float dt) {
    scr_02_00_FieldBaseControl* stage = m_FieldBase.get();
    switch (m_Step) {
        case eCLEAN_STEP::FadeEnd:
            if (!scr_00_00_SystemBaseControl::IsFading()) m_Step = eCLEAN_STEP::Swaip_RU;
            break;
        case eCLEAN_STEP::Swaip_RU:
            m_MoveWaitTime -= dt;
            if (m_MoveWaitTime <= 0.0f) {
                Show(m_ArrowObjRU, true);
                m_Step = eCLEAN_STEP::Swaip_RUWait;
            }
            break;
        case eCLEAN_STEP::Swaip_RUWait:
            if (CountedSwipe(true)) {
                m_Step = eCLEAN_STEP::MoveEnd_Wait;
                if (stage) stage->MovePosition(BoardDir::Right);
                Show(m_ArrowObjRU, false);
            }
            break;
        case eCLEAN_STEP::MoveEnd_Wait:
            if (!stage || stage->IsMoveEnd()) m_Step = eCLEAN_STEP::CreateObj;
            break;
        case eCLEAN_STEP::CreateObj:
            if (stage) stage->MakeObj(ePANEL_LEVEL::RANK1, 0, false);
            m_Step = eCLEAN_STEP::Swaip_LU;
            break;
        case eCLEAN_STEP::Swaip_LU:
            // The second arrow comes without a delay; m_MoveWaitTime applies only to the first.
            Show(m_ArrowObjLU, true);
            m_Step = eCLEAN_STEP::Swaip_LUWait;
            break;
        case eCLEAN_STEP::Swaip_LUWait:
            if (CountedSwipe(false)) {
                m_Step = eCLEAN_STEP::MoveEnd_Wait2;
                if (stage) stage->MovePosition(BoardDir::Up);
                Show(m_ArrowObjLU, false);
            }
            break;
        case eCLEAN_STEP::MoveEnd_Wait2:
            if (!stage || stage->IsMoveEnd()) m_Step = eCLEAN_STEP::CreateObj2;
            break;
        case eCLEAN_STEP::CreateObj2:
            if (stage) stage->MakeObj(ePANEL_LEVEL::RANK1, 5, false);
            m_Step = eCLEAN_STEP::PopUp_Wait;
            break;
        case eCLEAN_STEP::PopUp_Wait:
            m_WaitTime -= dt;
            if (m_WaitTime <= 0.0f) {
                m_Step = eCLEAN_STEP::PopUp;
                OpenGift();
            }
            break;
        default:
            break;
    }
}

void scr_02_11_LvUpSkillTutoControl::SkillStartCallBack() {
    scr_02_11_FieldSkillTutoControl::SkillStartCallBack();
    m_Step = eCLEAN_STEP::Skill_EndWait;
}

void scr_02_11_LvUpSkillTutoControl::SkillEndCallBack() {
    scr_02_11_FieldSkillTutoControl::SkillEndCallBack();
    m_Step = eCLEAN_STEP::End;
}

void scr_02_11_LvUpSkillTutoControl::PnlTouchCallback(bool isLeftPnl) {
    scr_02_11_FieldSkillTutoControl::PnlTouchCallback(isLeftPnl);
}

// ---- templates ----------------------------------------------------------------------------------------

namespace {

template <class T>
void AddTuto(rt::World& world, const char* name, eSKILL_TUTO kind) {
    // The factory keeps the pointer and not a copy of the text, so the name has to live as long as
    // the templates do. The entries of kTutoTemplates do.
    world.templates().add(name, [name, kind](rt::World& w, rt::Object* parent) {
        rt::Object* root = w.create(name, parent);
        // Set while the object is being built, because on_start derives the skill from it.
        root->add<T>()->m_SkillTutoType = kind;
        return root;
    });
}

}  // namespace

// Has to run before a dispatcher starts: Dispatch asks for the lesson's template by name and
// creates no lesson when it is not registered.
void RegisterSkillTutoTemplates(rt::World& world) {
    world.templates().add(kSkillTutoTemplate, [](rt::World& w, rt::Object* parent) {
        rt::Object* root = w.create("SkillTuto", parent);
        auto* d = root->add<scr_02_11_FieldSkillTutoControl>();
        d->m_IsDispatcher = true;
        for (int i = 0; i < 4; ++i)
            d->m_SkillTutoPref[static_cast<std::size_t>(i)] = kTutoTemplates[i];
        return root;
    });
    AddTuto<scr_02_11_ChangeSkillTutoControl>(world, kTutoTemplates[0], eSKILL_TUTO::ChangeTuto);
    AddTuto<scr_02_11_CleanSkillTutoControl>(world, kTutoTemplates[1], eSKILL_TUTO::CleanTuto);
    AddTuto<scr_02_11_LvUpSkillTutoControl>(world, kTutoTemplates[2], eSKILL_TUTO::LvUpTuto);
    AddTuto<scr_02_11_BackSkillTutoControl>(world, kTutoTemplates[3], eSKILL_TUTO::BackTuto);
}
