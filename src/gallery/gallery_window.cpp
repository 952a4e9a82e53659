/*
 * Runs the gallery window: the tabs, the stage pieces with their cards, and the taking of presents
 * from starred panels. Whether a star shows follows from the game data, which is asked again at
 * the tap before anything is paid. Taps on tabs and stages only change a "now" value; the frame
 * update compares it with its "bef" partner and then switches the page or rebuilds the cards. A
 * taken present is paid, shown in its own window, marked and saved by one method, which runs a
 * second time when the player asks for a reward video. Start has to come first, since it fills the
 * states and handlers that the updates work on.
 */
#include "gallery/gallery_window.h"

#include <algorithm>
#include <cmath>

#include "base/text_manager.h"
#include "base/utils_control.h"
#include "data/game_data_control.h"
#include "runtime/world.h"
#include "services/analytics.h"
#include "services/utils_reward.h"
#include "windows/menu_text.h"

using ID = TextData_SCT::ID;
using Window = scr_10_04_MsgWindowGalleryCtrl;
using CPresentInfo = Window::CPresentInfo;
using CGetItemInfo = Window::CGetItemInfo;
using PRESENT_TYPE = Window::PRESENT_TYPE;
using GET_ITEM_TYPE = Window::GET_ITEM_TYPE;
using STAGE_STATE = Window::STAGE_STATE;
using PANEL_STATE = Window::PANEL_STATE;

namespace {

// The amount of 0 matters more than the type: PieceStateOf turns an unlocked piece whose present
// holds 0 into PRESENTED, so it never gets a star.
constexpr CPresentInfo None() {
    return CPresentInfo{PRESENT_TYPE::NONE, ToInt(eSKILL_TYPE::None), 0};
}
constexpr CPresentInfo Skill(eSKILL_TYPE s) {
    return CPresentInfo{PRESENT_TYPE::SKILL, ToInt(s), 1};
}
constexpr CPresentInfo Coin(int n) {
    return CPresentInfo{PRESENT_TYPE::COIN, ToInt(eSKILL_TYPE::None), n};
}
// A skill present that names no skill and holds nothing (the table has two of them).
constexpr CPresentInfo EmptySkill() {
    return CPresentInfo{PRESENT_TYPE::SKILL, ToInt(eSKILL_TYPE::None), 0};
}

constexpr auto kBack = eSKILL_TYPE::Back;
constexpr auto kChange = eSKILL_TYPE::Change;
constexpr auto kClean = eSKILL_TYPE::Clean;
constexpr auto kLvUp = eSKILL_TYPE::LvUp;

// The piece grid: three cards a row, from the top of the page's scroll content.
constexpr int kGridColumns = 3;
constexpr float kCardPitchX = 214.0f;
constexpr float kCardPitchY = 318.0f;
// The margin above the first row. It is counted twice in the content height, which leaves the same
// gap under the last row.
constexpr float kGridTop = 44.0f;

std::string T(ID id) {
    return TextManager::Text(id);
}

}  // namespace

// clang-format off
const std::array<std::array<CPresentInfo, Window::kPieceSlots>, Window::kStageCount> Window::aryPresentInfo_Pieace = {{
    // Stage1
    {None(), Skill(kBack), Skill(kClean), Coin(100), Skill(kClean), Coin(200), Skill(kChange), Coin(300),
     Skill(kLvUp), Skill(kChange), None(), None(), None(), None(), None()},
    // Stage2
    {None(), Coin(300), Skill(kBack), Skill(kClean), Coin(400), Skill(kChange), Coin(500), Skill(kLvUp),
     Skill(kChange), Skill(kLvUp), Skill(kChange), None(), None(), None(), None()},
    // Stage3
    {None(), Skill(kBack), Skill(kClean), Coin(400), Skill(kClean), Coin(400), Skill(kChange), Coin(500),
     Skill(kLvUp), Skill(kChange), Skill(kLvUp), Skill(kChange), None(), None(), None()},
    // Stage4
    {None(), Coin(500), Skill(kClean), Skill(kChange), Coin(600), Skill(kChange), Coin(700), Skill(kLvUp),
     Skill(kChange), Skill(kLvUp), Skill(kChange), Skill(kLvUp), Skill(kChange), None(), None()},
    // Stage5
    {None(), Skill(kClean), Skill(kChange), Coin(600), Skill(kLvUp), Coin(800), Skill(kClean), Coin(900),
     Skill(kLvUp), Skill(kChange), Skill(kLvUp), Skill(kChange), Skill(kLvUp), Skill(kChange), None()},
    // StageEX
    {None(), Skill(kBack), Skill(kClean), Coin(300), Skill(kClean), Coin(600), Skill(kClean), Coin(900),
     Skill(kChange), Skill(kLvUp), Skill(kChange), Skill(kLvUp), EmptySkill(), EmptySkill(), None()},
}};

// Indexed by movie type, so the entries must stay in the order of eMOVIE_TYPE. The array takes its
// size from nMax: a movie added to the enum without an entry here would get a zeroed one.
const std::array<CPresentInfo, ToInt(eMOVIE_TYPE::nMax)> Window::aryPresentInfo_Theater = {
    Skill(kLvUp), Skill(kChange), Skill(kLvUp), Skill(kChange), Skill(kLvUp), Coin(6000), Coin(9000),
};
// clang-format on

// ---- piece panel ----

void scr_10_04_GalleryPieceStgPnlCtrl::SetPrm(const std::string& sprUp, const std::string& sprDown,
                                              std::shared_ptr<const rt::AnimatorController> animUp,
                                              std::shared_ptr<const rt::AnimatorController> animDown,
                                              const std::string& label) {
    // Kept for SetState, which swaps the lock pictures in and needs these names to swap them out
    // again. SetPrm therefore has to run before SetState; with empty names SetState leaves the
    // pictures alone.
    m_SprUp = sprUp;
    m_SprDown = sprDown;
    auto place = [](rt::UiImage* img, rt::Animator* anim, const std::string& spr,
                    const std::shared_ptr<const rt::AnimatorController>& ctrl) {
        if (!img) return;
        // A half of the card without a picture is hidden as a whole. A missing controller, on the
        // other hand, leaves the animator with the one it has.
        img->object()->set_active(!spr.empty());
        img->set_image(spr);
        if (anim && ctrl) anim->set_controller(ctrl);
    };
    place(PanelImage.get(), PanelAnimtor.get(), sprUp, animUp);
    place(PanelImageDown.get(), PanelAnimtorDown.get(), sprDown, animDown);
    if (auto* t = ChangeLangText.get()) t->set_text(label);
}

// Only UNLOCK shows the star: a locked card has none yet, and a PRESENTED one has given its
// present, or had none to give. The card looks unlocked in every state but LOCK.
void scr_10_04_GalleryPieceStgPnlCtrl::SetState(PANEL_STATE state) {
    m_e_state = state;
    const bool locked = state == PANEL_STATE::LOCK;
    const bool star = state == PANEL_STATE::UNLOCK;
    // The test for an empty name keeps a lock picture off a half that SetPrm has hidden.
    if (auto* img = PanelImage.get(); img && !m_SprUp.empty()) img->set_image(locked ? LockMaterial : m_SprUp);
    if (auto* img = PanelImageDown.get(); img && !m_SprDown.empty())
        img->set_image(locked ? LockMaterialDown : m_SprDown);
    if (auto* o = StarObj.get()) o->set_active(star);
    if (auto* o = StarEffObj.get()) o->set_active(star);
    if (auto* b = StarBtn.get()) b->object()->set_active(star);
}

// The action is added to the button, not put in place of an earlier one. ExecChanceStage calls
// this once for each new card; a second call on the same card would make one tap run both actions.
void scr_10_04_GalleryPieceStgPnlCtrl::SetOnClickStar(std::function<void()> action) {
    if (auto* b = StarBtn.get()) b->on_click.add(std::move(action));
}

void scr_10_04_GalleryPieceStgPnlCtrl::expose(rt::Exposed& out) const {
    static const char* const kNames[] = {"none", "lock", "unlock", "presented"};
    // The clamp keeps the index within the four names, so a state outside 0 to 3 reads as the
    // nearest name.
    out.add("state", kNames[std::clamp(static_cast<int>(m_e_state), 0, 3)]);
}

// ---- stage buttons and pieces ----

void Window::CStagePanelCtrl::ShowState() {
    // Every state but UNLOCK, NONE included, is drawn as locked.
    const bool open = m_e_stageState == STAGE_STATE::UNLOCK;
    if (auto* o = UnlockObj.get()) o->set_active(open);
    if (auto* o = LockObj.get()) o->set_active(!open);
    if (auto* c = SelectStgBtnCol.get()) {
        c->BtnEnable(open);
        // This also takes the mark off the chosen stage's button, so ColorStageButtons has to run
        // after ShowState to set it again.
        c->SetColor(false);
    }
}

// Asks the game data and not the cards, so it can answer for a stage whose cards are not built.
bool Window::CPieceTabCtrl::IsExistStar(const scr_GameDataControl& hub, int stage) {
    for (int i = 0; i < kPieceCount; ++i) {
        if (PieceStateOf(hub, stage, i) == PANEL_STATE::UNLOCK) return true;
    }
    return false;
}

void Window::CPieceTabCtrl::CallStart(const scr_GameDataControl& hub) {
    m_e_nowStage = eSTAGE_ID::Stage1;
    m_e_befStage = eSTAGE_ID::StageEX;
    for (auto& slot : m_aryStgPnlCtrl)
        slot.reset();
    for (int s = 0; s < kStageCount; ++s) {
        CStagePanelCtrl& sp = StagePanelCtrls[static_cast<std::size_t>(s)];
        sp.m_e_stageState = StageStateOf(hub, s);
        sp.m_b_playUnlockAnim = false;
        sp.m_b_playUnlockAnimStart = false;
        // The stage is open by progress, but its opening has not been shown yet. Only the state
        // held here goes back to LOCK; StageStateOf still answers UNLOCK.
        if (sp.m_e_stageState == STAGE_STATE::UNLOCK && hub.GetIsUnLockAnim(s)) {
            // Shown locked until its lock has opened on screen.
            sp.m_e_stageState = STAGE_STATE::LOCK;
            sp.m_b_playUnlockAnimStart = true;
        }
        sp.ShowState();
    }
    m_e_nowStage = eSTAGE_ID::Stage1;
    // The lowest stage with a star is chosen, so a star in stages 1 and 3 opens the page on stage
    // 1. Without a star it stays on Stage1, set just above.
    for (int s = 0; s < kStageCount; ++s) {
        if (IsExistStar(hub, s)) {
            m_e_nowStage = static_cast<eSTAGE_ID>(s);
            break;
        }
    }
    // Anything else: the first update builds the pieces.
    m_e_befStage = eSTAGE_ID::nMax;
}

bool Window::CPieceTabCtrl::IsPlayUnlockAnim() const {
    return std::any_of(StagePanelCtrls.begin(), StagePanelCtrls.end(),
                       [](const CStagePanelCtrl& sp) { return sp.m_b_playUnlockAnim || sp.m_b_playUnlockAnimStart; });
}

void Window::CPieceTabCtrl::CallUpdate(scr_GameDataControl& hub, bool isShowGalleryFirst) {
    // While the first-visit hint is open the lock animations wait, so they do not play behind it.
    // New marks and the change of stage go on below.
    if (!isShowGalleryFirst) {
        bool started = false;
        bool opened = false;
        for (int s = 0; s < kStageCount; ++s) {
            CStagePanelCtrl& sp = StagePanelCtrls[static_cast<std::size_t>(s)];
            if (sp.m_b_playUnlockAnimStart) {
                sp.m_b_playUnlockAnimStart = false;
                if (auto* anim = sp.LockAnim.get()) anim->set_trigger(kUnlockTrigger);
                // Cleared when the animation starts, not when it ends, so closing the window
                // halfway does not make it play again next time.
                hub.SetIsUnLockAnim(s, false);
                sp.m_b_playUnlockAnim = true;
                started = true;
            } else if (sp.m_b_playUnlockAnim) {
                // Being an else branch, this first looks at the animation on the update after the
                // trigger was set, not in the same pass.
                const auto* anim = sp.LockAnim.get();
                // Without its animation the lock opens at once.
                const bool done = !anim || [&] {
                    const rt::AnimatorStateInfo info = anim->current_state(0);
                    // The name has to match first: until the animator has entered the unlock
                    // state, the time belongs to another state and may already be past 1. A time
                    // above 1.0 means the opening has played through once.
                    return info.is_name(kUnlockState) && info.normalized_time > 1.0f;
                }();
                if (done) {
                    sp.m_e_stageState = STAGE_STATE::UNLOCK;
                    sp.m_b_playUnlockAnim = false;
                    sp.ShowState();
                    opened = true;
                }
            }
        }
        // One sound for the whole update, however many locks start opening together.
        if (started) MsgWindowSounds::Play(UnlockSE);
        // ShowState has just drawn the opened buttons as not chosen, and one of them may belong to
        // the stage on show.
        if (opened) ColorStageButtons();
    }
    for (int s = 0; s < kStageCount; ++s) {
        CStagePanelCtrl& sp = StagePanelCtrls[static_cast<std::size_t>(s)];
        // Asked again on every update, so the mark goes out as soon as the stage's last star is
        // taken.
        if (auto* mark = sp.SelectStgBtnNewMark.get()) mark->set_active(IsExistStar(hub, s));
    }
    // Covers both the stage taps, which only change m_e_nowStage, and the first update after
    // CallStart. ExecChanceStage makes the two equal again, so the cards are built once per
    // change.
    if (m_e_nowStage != m_e_befStage) ExecChanceStage(hub);
}

void Window::CPieceTabCtrl::OnClick_SelStage(int stage) {
    if (stage < 0 || stage >= kStageCount || static_cast<eSTAGE_ID>(stage) == m_e_nowStage) return;
    // Checks the state shown and not the progress, so a stage cannot be chosen while its lock is
    // still closed or opening on screen.
    if (StagePanelCtrls[static_cast<std::size_t>(stage)].m_e_stageState != STAGE_STATE::UNLOCK) return;
    m_e_nowStage = static_cast<eSTAGE_ID>(stage);
    MsgWindowSounds::Play(SelectStgSE);
}

void Window::CPieceTabCtrl::ColorStageButtons() {
    for (int s = 0; s < kStageCount; ++s) {
        CStagePanelCtrl& sp = StagePanelCtrls[static_cast<std::size_t>(s)];
        auto* col = sp.SelectStgBtnCol.get();
        if (!col) continue;
        // The chosen stage's button is coloured and switched off. The others can be pressed unless
        // they are locked.
        if (static_cast<eSTAGE_ID>(s) == m_e_nowStage) {
            col->BtnEnable(false);
            col->SetColor(true);
        } else {
            col->BtnEnable(sp.m_e_stageState != STAGE_STATE::LOCK);
            col->SetColor(false);
        }
        if (auto* b = sp.SelectStgBtn.get()) b->snap_tint();
    }
}

void Window::CPieceTabCtrl::SetEnable() {
    ColorStageButtons();
}

// Replaces the cards of the last stage with those of m_e_nowStage, in order of level. States are
// read afresh from the game data, so changes made while another stage was on show appear here.
void Window::CPieceTabCtrl::ExecChanceStage(const scr_GameDataControl& hub) {
    rt::Object* parent = StagePanelParentObj.get();
    if (parent) {
        for (rt::Object* c : parent->children())
            c->destroy();
    }
    for (auto& slot : m_aryStgPnlCtrl)
        slot.reset();
    const int stage = ToInt(m_e_nowStage);
    CStagePanelCtrl& sp = StagePanelCtrls[static_cast<std::size_t>(std::clamp(stage, 0, kStageCount - 1))];
    rt::World* world = parent ? parent->world() : nullptr;
    int placed = 0;
    // Without a parent or its world no card is made, but the buttons, the scroll position and
    // m_e_befStage are still brought up to date, so the updates do not try again each frame.
    for (int i = 0; i < kPieceSlots && world; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // A slot with neither picture is left out. It does not raise `placed`, so the cards after
        // it close up and leave no hole in the grid.
        if (sp.LvPanelSprs[k].empty() && sp.LvPanelDwnSprs[k].empty()) continue;
        // Only levels 1 .. 14 have pieces: a picture in the fifteenth slot has no level, label or
        // present to go with it.
        if (i >= kPieceCount) continue;
        rt::Object* root = world->instantiate(sp.StagePanelCtrl, parent);
        auto* panel = root ? root->get<scr_10_04_GalleryPieceStgPnlCtrl>() : nullptr;
        // A template without the panel component is of no use as a card, and its object must not
        // stay behind among the children.
        if (!panel) {
            if (root) root->destroy();
            continue;
        }
        root->set_name("Piece" + std::to_string(i + 1));
        // Places count the cards made, not the levels. The fifth card has placed = 4, so column 1
        // and row 1: x = 0 and y = -(44 + 318 * 1.5) = -521. The three columns lie at x = -214, 0
        // and 214.
        const int col = placed % kGridColumns;
        const int row = placed / kGridColumns;
        root->set_local_position({(static_cast<float>(col) - (kGridColumns - 1) * 0.5f) * kCardPitchX,
                                  -(kGridTop + kCardPitchY * (static_cast<float>(row) + 0.5f)), 0});
        ++placed;
        m_aryStgPnlCtrl[k] = panel;
        panel->SetPrm(sp.LvPanelSprs[k], sp.LvPanelDwnSprs[k], sp.LvPanelAnims[k], sp.LvPanelDwnAnims[k],
                      T(TextData_SCT::Offset(ID::GALLERY_08, i)));
        // `i` counts from 0 here, in the label offset and in the star handler; PieceStateOf adds
        // the 1 that turns it into a level.
        sp.m_ary_pnlStates[k] = PieceStateOf(hub, stage, i);
        panel->SetState(sp.m_ary_pnlStates[k]);
        panel->SetOnClickStar([this, stage, i] {
            if (m_ev_onClickGetPresent) m_ev_onClickGetPresent(stage, i);
        });
    }
    if (parent) {
        // Rounds up to whole rows: 10 cards give (10 + 2) / 3 = 4 rows and a height of 88 + 4 *
        // 318 = 1360.
        const int rows = (placed + kGridColumns - 1) / kGridColumns;
        if (auto* r = parent->get<rt::UiRect>()) r->size.y = kGridTop * 2.0f + kCardPitchY * static_cast<float>(rows);
    }
    ColorStageButtons();
    if (auto* s = ScrollCtrl.get()) s->scroll_to_top();
    m_e_befStage = m_e_nowStage;
}

// Brings the kept state and the card in line after a present is taken; the game data is marked
// separately by ReqOpenMsgWinGalleryGetItem. `pnlLv` counts from 0.
void Window::CPieceTabCtrl::SetPresented(int stage, int pnlLv) {
    if (stage < 0 || stage >= kStageCount || pnlLv < 0 || pnlLv >= kPieceSlots) return;
    CStagePanelCtrl& sp = StagePanelCtrls[static_cast<std::size_t>(stage)];
    auto& state = sp.m_ary_pnlStates[static_cast<std::size_t>(pnlLv)];
    if (state == PANEL_STATE::UNLOCK) state = PANEL_STATE::PRESENTED;
    // m_aryStgPnlCtrl holds the cards of one stage only, so for another stage the same index would
    // reach the wrong card. That stage reads its states again when it is built.
    if (static_cast<eSTAGE_ID>(stage) != m_e_nowStage) return;
    if (auto* panel = m_aryStgPnlCtrl[static_cast<std::size_t>(pnlLv)].get()) panel->SetState(state);
}

// ---- rules ----

STAGE_STATE Window::StageStateOf(const scr_GameDataControl& hub, int stage) {
    const auto s = static_cast<eSTAGE_ID>(stage);
    // These two need no progress. They also have to be dealt with before the clear count is asked
    // for, as Stage1 has no stage before it.
    if (s == eSTAGE_ID::Stage1 || s == eSTAGE_ID::StageEX) return STAGE_STATE::UNLOCK;
    if (stage < 0 || stage >= kStageCount) return STAGE_STATE::NONE;
    // A stage opens once SubStage5 of the stage before it has been cleared: index 2 asks for the
    // clear count of index 1.
    return hub.GetStageClearCount(stage - 1, ToInt(eSUBSTAGE_ID::SubStage5)) > 0 ? STAGE_STATE::UNLOCK
                                                                                 : STAGE_STATE::LOCK;
}

// `level` counts from 1 and is used as the index directly, which is why every row of the table
// starts with an unused None(). Level 3 of the first stage gives Coin(100). Anything out of range
// gives the empty present.
CPresentInfo Window::PiecePresent(int stage, int level) {
    if (stage < 0 || stage >= kStageCount || level < 0 || level >= kPieceSlots) return None();
    return aryPresentInfo_Pieace[static_cast<std::size_t>(stage)][static_cast<std::size_t>(level)];
}

// The order of the tests decides: locked first, then already taken, then nothing to take. In the
// first stage pnlLv 9 is level 10, whose present is None(), so once unlocked it goes straight to
// PRESENTED and shows no star.
PANEL_STATE Window::PieceStateOf(const scr_GameDataControl& hub, int stage, int pnlLv) {
    if (stage < 0 || stage >= kStageCount || pnlLv < 0 || pnlLv >= kPieceCount) return PANEL_STATE::NONE;
    const int level = pnlLv + 1;
    if (!hub.GetUnLockPanel(stage, level)) return PANEL_STATE::LOCK;
    if (hub.GetIsPresent(stage, level)) return PANEL_STATE::PRESENTED;
    // A stage the gallery does not show yet, or a present that holds nothing: no star to take.
    if (StageStateOf(hub, stage) != STAGE_STATE::UNLOCK || PiecePresent(stage, level).m_i_num <= 0)
        return PANEL_STATE::PRESENTED;
    return PANEL_STATE::UNLOCK;
}

bool Window::IsExistStar(const scr_GameDataControl& hub) {
    for (int s = 0; s < kStageCount; ++s) {
        if (CPieceTabCtrl::IsExistStar(hub, s)) return true;
    }
    return CTheaterTabCtrl::IsExsitStar(hub);
}

// For callers without the game data at hand; while there is none, the answer is no star.
bool Window::IsExistStar() {
    const auto* hub = scr_GameDataControl::Instance();
    return hub && IsExistStar(*hub);
}

// Stars among the pieces come before those of the theater, and with no star at all the piece page
// opens.
Window::TAB_PAGE Window::FirstTabPage(const scr_GameDataControl& hub) {
    for (int s = 0; s < kStageCount; ++s) {
        if (CPieceTabCtrl::IsExistStar(hub, s)) return TAB_PAGE::PIECE;
    }
    return CTheaterTabCtrl::IsExsitStar(hub) ? TAB_PAGE::THEATER : TAB_PAGE::PIECE;
}

// Has to be called before the present is paid: m_i_befNum is the count the player has now, and
// reading it after payment would already include the present.
CGetItemInfo Window::MakeGetItemInfo(const scr_GameDataControl& hub, const CPresentInfo& present) {
    CGetItemInfo info;
    info.m_cls_presentInfo = present;
    switch (present.m_e_presentType) {
        case PRESENT_TYPE::SKILL:
            info.m_i_befNum = hub.GetSkillHave(present.m_e_skillType);
            info.m_i_addNum = present.m_i_num;
            break;
        case PRESENT_TYPE::COIN:
            info.m_i_befNum = hub.GetCoinPoint();
            info.m_i_addNum = present.m_i_num;
            break;
        default:
            break;
    }
    return info;
}

// ---- the window ----

void Window::Start() {
    MsgFrameWindow::Start();
    // The handlers below hold this handle instead of `this`, so one that runs after the window is
    // gone finds null and does nothing.
    const rt::Handle<Window> self(this);
    TheaterTabCtrl.m_Owner = object();
    if (auto* hub = scr_GameDataControl::Instance()) {
        PieceTabCtrl.CallStart(*hub);
        TheaterTabCtrl.CallStart(*hub);
        m_e_nowTabPage = FirstTabPage(*hub);
    }
    PieceTabCtrl.m_ev_onClickGetPresent = [self](int stage, int pnlLv) {
        if (auto* w = self.get()) w->OnClickGetPresent_Pieace(stage, pnlLv);
    };
    TheaterTabCtrl.m_ev_onClickGetPresent = [self](int movType) {
        if (auto* w = self.get()) w->OnClickGetPresent_Theater(movType);
    };
    TheaterTabCtrl.m_OnMovieFailed = [self] {
        auto* w = self.get();
        if (!w || w->IsClosed()) return;
        ShowMsgWindow_MsgCom(*w->object()->world(), nullptr, true, T(ID::GALLERY_02),
                             MenuText::Get(MenuText::ID::MOVIE_FAILED), T(ID::OK));
    };
    if (auto* b = SelPieceTabCtrl.SelectBtn.get())
        b->on_click.add([self] {
            if (auto* w = self.get()) w->OnClick_SelectTabBtn(TAB_PAGE::PIECE);
        });
    if (auto* b = SelThaterTabCtrl.SelectBtn.get())
        b->on_click.add([self] {
            if (auto* w = self.get()) w->OnClick_SelectTabBtn(TAB_PAGE::THEATER);
        });
    for (int s = 0; s < kStageCount; ++s) {
        CStagePanelCtrl& sp = PieceTabCtrl.StagePanelCtrls[static_cast<std::size_t>(s)];
        if (auto* b = sp.SelectStgBtn.get())
            b->on_click.add([self, s] {
                if (auto* w = self.get()) w->PieceTabCtrl.OnClick_SelStage(s);
            });
    }
    m_e_befTabPage = TAB_PAGE::NONE;
    // The first picture shows the chosen page alone, with its pieces.
    ShowTabs();
    if (auto* hub = scr_GameDataControl::Instance()) {
        // CallStart leaves m_e_befStage at nMax, so this builds the cards now, even when the
        // theater opens first. The first update then finds nothing to rebuild.
        if (PieceTabCtrl.m_e_nowStage != PieceTabCtrl.m_e_befStage) PieceTabCtrl.ExecChanceStage(*hub);
    }
}

// The page going away is switched off before the other is switched on. Storing the page at the end
// keeps Step from doing this again every frame.
void Window::ShowTabs() {
    if (m_e_nowTabPage == TAB_PAGE::THEATER) {
        SelPieceTabCtrl.SetDisable();
        SelThaterTabCtrl.SetEnable();
        TheaterTabCtrl.SetEnable();
    } else {
        SelThaterTabCtrl.SetDisable();
        SelPieceTabCtrl.SetEnable();
        PieceTabCtrl.SetEnable();
    }
    m_e_befTabPage = m_e_nowTabPage;
}

void Window::OnClick_SelectTabBtn(TAB_PAGE selTabPage) {
    if (selTabPage == m_e_nowTabPage) return;
    m_e_nowTabPage = selTabPage;
    MsgWindowSounds::Play(SelectTabSE);
}

void Window::Step(float dt) {
    auto* hub = scr_GameDataControl::Instance();
    const bool animating = PieceTabCtrl.IsPlayUnlockAnim();
    for (CSelectTabCtrl* tab : {&SelPieceTabCtrl, &SelThaterTabCtrl}) {
        if (auto* b = tab->SelectBtn.get()) b->set_interactable(!animating);
    }
    if (m_e_nowTabPage != m_e_befTabPage) ShowTabs();

    if (hub && !m_b_isShowGalleryFirst && !hub->GetIsEndGalleryFirst()) {
        // Only the page on show is searched: a star on the other page brings up the hint when the
        // player goes there.
        const bool star = m_e_nowTabPage == TAB_PAGE::THEATER ? TheaterTabCtrl.IsExsitStar() : [&] {
            for (int s = 0; s < kStageCount; ++s) {
                if (CPieceTabCtrl::IsExistStar(*hub, s)) return true;
            }
            return false;
        }();
        if (star) {
            const rt::Handle<Window> self(this);
            ShowMsgWindow_MsgCom(
                *object()->world(),
                [self](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE) {
                    if (auto* w = self.get()) w->OnCloseGalleryFirst();
                },
                true, T(ID::GALLERY_36), T(ID::GALLERY_37), T(ID::OK), std::string(), true);
            // Marked as seen when the hint opens, not when it closes, so it is asked for only once
            // even though Step comes back here on the next frame.
            hub->SetIsEndGalleryFirst(true);
            m_b_isShowGalleryFirst = true;
        }
    }

    if (hub && m_e_nowTabPage == TAB_PAGE::PIECE) PieceTabCtrl.CallUpdate(*hub, m_b_isShowGalleryFirst);
    TheaterTabCtrl.CallUpdate(dt);
}

// Lets CallUpdate go on with the lock animations it was holding back.
void Window::OnCloseGalleryFirst() {
    m_b_isShowGalleryFirst = false;
}

void Window::OnClickGetPresent_Pieace(int stageID, int pnlLv) {
    auto* hub = scr_GameDataControl::Instance();
    if (!hub || IsClosed()) return;
    // Only a star that is there: a second tap that arrives before the star is gone takes nothing.
    if (PieceStateOf(*hub, stageID, pnlLv) != PANEL_STATE::UNLOCK) return;
    // The table is read by level, hence the + 1, while m_e_pnlLv below keeps the index from 0 that
    // SetPresented expects.
    CGetItemInfo info = MakeGetItemInfo(*hub, PiecePresent(stageID, pnlLv + 1));
    info.m_e_getItemType = GET_ITEM_TYPE::PIECE;
    info.m_e_stageID = stageID;
    info.m_e_pnlLv = pnlLv;
    OnClickGetPresent(info);
}

void Window::OnClickGetPresent_Theater(int movType) {
    auto* hub = scr_GameDataControl::Instance();
    if (!hub || IsClosed()) return;
    // The same guard as for the pieces: without a star waiting on this movie, nothing is paid.
    if (CTheaterTabCtrl::MovieStateOf(*hub, movType) != CTheaterTabCtrl::PANEL_STATE::UNLOCK) return;
    CGetItemInfo info = MakeGetItemInfo(*hub, aryPresentInfo_Theater[static_cast<std::size_t>(movType)]);
    info.m_e_getItemType = GET_ITEM_TYPE::THEATER;
    info.m_e_movType = movType;
    OnClickGetPresent(info);
}

void Window::OnClickGetPresent(const CGetItemInfo& getItemInfo) {
    if (getItemInfo.m_i_addNum <= 0) return;
    ReqOpenMsgWinGalleryGetItem(CMsgWinGalleryGetItemPrm(getItemInfo, true), 1.0f, true, false);
}

// Pays the count times addNumRate, opens the present window, then marks the panel and saves. The
// first taking comes with rate 1; the call after a reward video has b_IsAftDbl set, which skips
// the marking already done.
void Window::ReqOpenMsgWinGalleryGetItem(const CMsgWinGalleryGetItemPrm& winPrm, float addNumRate, bool bIsPlaySE,
                                         bool b_IsAftDbl) {
    auto* hub = scr_GameDataControl::Instance();
    const CGetItemInfo& info = winPrm.m_cls_itemInfo;
    const CPresentInfo& present = info.m_cls_presentInfo;
    // A count of 300 at rate 1 pays 300, a doubled count of 600 at rate 0.5 pays 300 more, and
    // rate 0 pays nothing and only shows the window again.
    const int amount = static_cast<int>(std::floor(static_cast<double>(info.m_i_addNum) * addNumRate));
    if (hub && present.m_e_presentType != PRESENT_TYPE::NONE && amount > 0) {
        if (present.m_e_presentType == PRESENT_TYPE::SKILL) {
            hub->SetSkillHave(present.m_e_skillType, amount);
        } else if (present.m_e_presentType == PRESENT_TYPE::COIN) {
            hub->AddCoinPoint(amount);
        }
    }
    const rt::Handle<Window> self(this);
    ShowMsgWindow_GalleryGetItem(
        *object()->world(),
        [self](scr_10_00_MsgWindowBaseControl* w, eCALLBACK_TYPE result) {
            if (auto* g = self.get()) g->OnCloseGetPresent(w, result);
        },
        winPrm);
    if (!b_IsAftDbl) {
        if (info.m_e_getItemType == GET_ITEM_TYPE::PIECE) {
            // The game data counts levels from 1, so the index gets its + 1 here but not in the
            // SetPresented call below.
            if (hub) hub->SetIsPresent(info.m_e_stageID, info.m_e_pnlLv + 1, true);
            PieceTabCtrl.SetPresented(info.m_e_stageID, info.m_e_pnlLv);
        } else if (info.m_e_getItemType == GET_ITEM_TYPE::THEATER) {
            TheaterTabCtrl.SetGetPresent(info.m_e_movType);
        }
    }
    if (bIsPlaySE) MsgWindowSounds::Play(GetPresentBtnPushSE);
    // Comes after both the payment and the mark, so this save holds the two together.
    if (hub) hub->Save();
    // Ends the round of a reward video: a further answer finds no item in OnEndPresentRewardShow
    // and pays nothing.
    m_cls_tmpGetItemInfo.reset();
}

void Window::OnCloseGetPresent(scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE result) {
    // The present was paid before this window opened, so any other way of closing it needs no
    // work.
    if (result != eCALLBACK_TYPE::Ads) return;
    auto* present = dynamic_cast<scr_10_04_MsgWindowGalleryGetItemFrame*>(window);
    if (!present) return;
    // Kept before the video is asked for: its answer may come at once.
    m_cls_tmpGetItemInfo = present->m_cls_getItemInfo;
    AnalyticsController::AdsReward(AnalyticsController::eREWARD_AREA::Gallery);
    const rt::Handle<Window> self(this);
    RequestReward([self](AdsManager::eREWARD_RESULT r) {
        if (auto* w = self.get()) w->OnEndPresentRewardShow(r);
    });
}

void Window::OnEndPresentRewardShow(AdsManager::eREWARD_RESULT result) {
    if (!m_cls_tmpGetItemInfo || IsClosed()) return;
    // A copy, because the count is changed below and ReqOpenMsgWinGalleryGetItem resets the
    // member.
    CGetItemInfo info = *m_cls_tmpGetItemInfo;
    if (result == AdsManager::eREWARD_RESULT::SHOW) {
        // The count shown doubles; half of it, the first amount, is added once more.
        info.m_i_addNum *= 2;
        // With 500 coins before and a present of 300, the first call made it 800. Now the window
        // gets 500 and 600, while the rate of 0.5 pays the other 300, which makes 1100 in all.
        ReqOpenMsgWinGalleryGetItem(CMsgWinGalleryGetItemPrm(info, false), 0.5f, false, true);
    } else {
        // No reward was earned: the same present is shown again with its first count, and the rate
        // of 0 keeps it from being paid twice.
        ReqOpenMsgWinGalleryGetItem(CMsgWinGalleryGetItemPrm(info, true), 0.0f, false, true);
    }
}

void Window::RequestReward(std::function<void(AdsManager::eREWARD_RESULT)> done) {
    // When set, m_RequestReward takes the place of the real reward video and must call `done`
    // itself.
    if (m_RequestReward) {
        m_RequestReward(std::move(done));
        return;
    }
    UtilsControl* utils = UtilsControl::Instance();
    if (!utils) {
        // The caller still gets its answer, so the player sees the present window again instead of
        // being left with nothing.
        done(AdsManager::eREWARD_RESULT::FAIL);
        return;
    }
    // The handler goes in before the request, so that an answer arriving at once finds it.
    UtilsReward::SetOnEndRewardEventCallback(*utils, std::move(done));
    UtilsReward::ReqCallReward(*utils);
}

void Window::BackKeyButtons(std::vector<rt::Button*>& out) const {
    // While a movie plays, the back key gets the skip button alone and cannot reach the window's
    // own buttons. The fades before and after it offer no button at all.
    if (TheaterTabCtrl.IsPlaying()) {
        out.push_back(TheaterTabCtrl.SkipButton());
        return;
    }
    if (TheaterTabCtrl.IsBusy() || PieceTabCtrl.IsPlayUnlockAnim()) return;
    MsgFrameWindow::BackKeyButtons(out);
}

void Window::on_destroy() {
    // Goes before the base class's teardown, so a movie cut short gives back the music and its
    // background while the window is still there.
    TheaterTabCtrl.Abandon();
    // What the window changed (the hint seen, a lock opened) is kept.
    if (auto* hub = scr_GameDataControl::Instance()) hub->Save();
    MsgFrameWindow::on_destroy();
}

void Window::expose(rt::Exposed& out) const {
    MsgFrameWindow::expose(out);
    out.add("tab", m_e_nowTabPage == TAB_PAGE::THEATER ? "theater" : "piece");
    out.add("stage", ToInt(PieceTabCtrl.m_e_nowStage));
    // The raw state as a number: a playing movie, 0x33, is 51 in decimal, and idle is 0.
    out.add("movie_state", TheaterTabCtrl.m_i_playMovState);
}
