/*
 * Runs the stage select window: it shows one stage at a time with its five substages, lets the
 * player flip between stages, change difficulty, buy a substage or start one, and plays the key
 * animation that opens a substage. The hub holds the shared state (last stage, substage,
 * difficulty, swipe permission), and SetStageData redraws the window from it after a change. Start
 * prepares the window, Step drives the timed messages and reads swipes, and the level buttons time
 * their own unlocks and report back through m_KeyOpenEvent. BuildStageSelect makes the objects,
 * whose names the animation clips and lookups depend on.
 */
#include "home/stage_select.h"

#include <algorithm>
#include <cstdio>

#include "base/text_manager.h"
#include "board/flick_control.h"
#include "data/game_data_control.h"
#include "data/motion_setting.h"
#include "runtime/clip_library.h"
#include "runtime/review_service.h"
#include "runtime/ui/touch_blocker.h"
#include "runtime/world.h"
#include "services/analytics.h"
#include "shell/system_base_control.h"
#include "sound/sound_bank.h"
#include "sound/sound_manager.h"
#include "windows/pup_msg_bg.h"
#include "windows/window_kit.h"

using ID = TextData_SCT::ID;
using Base = scr_10_00_MsgWindowBaseControl;
using Window = scr_01_00_StageSelectWindow;
using Level = scr_10_00_StageLevelBtnControl;

namespace {

constexpr int kStages = kMainStageCount;
constexpr int kSubStages = ToInt(eSUBSTAGE_ID::nMax);
// The difficulty values are also indexes into m_DifBtn, and BuildStageSelect fills that array in
// the order Easy, Normal, Hard. The enum and that list have to keep the same order.
constexpr int kNormal = ToInt(eDIFFICULT_LEVEL::Normal);
constexpr int kHard = ToInt(eDIFFICULT_LEVEL::Hard);
constexpr int kEasy = ToInt(eDIFFICULT_LEVEL::Easy);

std::string T(ID id) {
    return TextManager::Text(id);
}

rt::ClipRef Clip(const char* name) {
    rt::ClipLibrary& clips = rt::ClipLibrary::shared();
    if (!clips.contains(name)) RegisterShellSounds(clips);
    return clips.contains(name) ? clips.get(name) : nullptr;
}

// Without a clip or a sound manager nothing is played and nothing else changes, so callers need no
// checks of their own.
void PlaySE(const rt::ClipRef& clip) {
    if (!clip) return;
    if (auto* sm = SoundManager::Instance()) sm->PlaySE(clip);
}

// The permission lives in the hub, and StepSwipe does nothing while it is off. Whoever turns it
// off before showing a message has to turn it on again on the paths that keep the window open, or
// swiping stays dead.
void SetSwipe(bool permitted) {
    if (auto* hub = scr_GameDataControl::Instance()) hub->SetStageSwipeNotLock(permitted);
}

// In these two states the last played substage is waiting for its unlock animation.
// Level::SetStageData then draws that button closed whatever the hub says, and CallKeyOpenAnim
// plays the key on it.
bool IsReleaseState(int homeState) {
    return homeState == ToInt(eHOME_STATE::ReleaseNormalAnim) || homeState == ToInt(eHOME_STATE::ReleaseHardAnim);
}

// Whether a button's picture catches touches.
void SetTouch(rt::Button* b, bool on) {
    if (!b) return;
    // Touch is switched on the picture and not through the button's interactable flag, so a locked
    // window does not show its level buttons in their disabled colour.
    if (auto* g = b->graphic()) g->raycast_target = on;
}

// The key flies into the padlock, turns, the padlock springs open and fades away.
std::shared_ptr<const rt::AnimatorController> KeyController() {
    // Built once and shared by the padlocks of all level buttons.
    static const std::shared_ptr<const rt::AnimatorController> controller = [] {
        using rt::AnimationCurve;
        using rt::AnimProperty;
        // Idle puts back what the unlock leaves changed. At its end the padlock stands at scale
        // 1.4 with Closed switched off and Open faded to nothing, so a reused button would
        // otherwise show no padlock.
        auto idle = std::make_shared<rt::AnimationClip>("ani_10_00_img_key_idle", 0.1f, true);
        idle->active("Key", {{0.0f, false}})
            .active("Closed", {{0.0f, true}})
            .active("Open", {{0.0f, false}})
            .curve("Closed", AnimProperty::Alpha, AnimationCurve::constant(1.0f))
            .curve("", AnimProperty::ScaleX, AnimationCurve::constant(1.0f))
            .curve("", AnimProperty::ScaleY, AnimationCurve::constant(1.0f));
        const float len = 1.3f;
        auto unlock = std::make_shared<rt::AnimationClip>("ani_10_00_img_key_unlock", len, false);
        // The steps follow one another: the key flies from x = -150 to -20 until 0.45 s and turns
        // 90 degrees until 0.7 s; at 0.72 s Closed gives way to Open while the padlock starts to
        // swell; at 0.75 s the key goes, and from 0.95 s the open padlock fades until 1.3 s.
        unlock->active("Key", {{0.0f, true}, {0.75f, false}})
            .curve("Key", AnimProperty::PositionX, AnimationCurve::ease_in_out(0.0f, -150.0f, 0.45f, -20.0f))
            .curve("Key", AnimProperty::Rotation, AnimationCurve::ease_in_out(0.45f, 0.0f, 0.7f, 90.0f))
            .curve("Key", AnimProperty::Alpha, AnimationCurve::linear(0.0f, 0.0f, 0.15f, 1.0f))
            .active("Closed", {{0.0f, true}, {0.72f, false}})
            .active("Open", {{0.0f, false}, {0.72f, true}})
            .curve("Open", AnimProperty::Alpha,
                   AnimationCurve::linear_points({{0.72f, 1.0f}, {0.95f, 1.0f}, {len, 0.0f}}))
            .curve("", AnimProperty::ScaleX,
                   AnimationCurve::linear_points({{0.0f, 1.0f}, {0.72f, 1.0f}, {0.85f, 1.25f}, {len, 1.4f}}))
            .curve("", AnimProperty::ScaleY,
                   AnimationCurve::linear_points({{0.0f, 1.0f}, {0.72f, 1.0f}, {0.85f, 1.25f}, {len, 1.4f}}));
        // The unlock state has no transition out, so it stays current after its clip has ended.
        // Level::on_step relies on that when it waits for a normalized time above 1, and
        // Level::SetStageData later plays the idle state by name.
        return rt::AnimatorController::Builder()
            .trigger(Level::kKeyTrigger)
            .layer(Level::kKeyLayer)
            .state("ani_10_00_img_key_idle", idle)
            .state("ani_10_00_img_key_unlock", unlock)
            .any_transition("ani_10_00_img_key_unlock")
            .when_trigger(Level::kKeyTrigger)
            .build();
    }();
    return controller;
}

// With reduced motion the key appears in the padlock and turns nothing, the padlock opens and
// fades where it is; the same length and the same switches.
const CalmClips::Swaps& CalmKeyClips() {
    static const CalmClips::Swaps swaps = [] {
        using rt::AnimationCurve;
        using rt::AnimProperty;
        const float len = 1.3f;
        auto unlock = std::make_shared<rt::AnimationClip>("ani_10_00_img_key_unlock", len, false);
        unlock->active("Key", {{0.0f, true}, {0.75f, false}})
            .curve("Key", AnimProperty::PositionX, AnimationCurve::constant(-20.0f))
            .curve("Key", AnimProperty::Rotation, AnimationCurve::constant(0.0f))
            .curve("Key", AnimProperty::Alpha, AnimationCurve::linear_points({{0.0f, 0.0f}, {0.3f, 1.0f}}))
            .active("Closed", {{0.0f, true}, {0.72f, false}})
            .active("Open", {{0.0f, false}, {0.72f, true}})
            .curve("Open", AnimProperty::Alpha,
                   AnimationCurve::linear_points({{0.72f, 1.0f}, {0.95f, 1.0f}, {len, 0.0f}}))
            .curve("", AnimProperty::ScaleX, AnimationCurve::constant(1.0f))
            .curve("", AnimProperty::ScaleY, AnimationCurve::constant(1.0f));
        // The swap is listed under the clip's name, so the name has to match the one used in
        // KeyController.
        return CalmClips::Swaps{{unlock->name(), unlock}};
    }();
    return swaps;
}

// With reduced motion the content switches at the half-way point without flipping.
const CalmClips::Swaps& CalmSlideClips() {
    static const CalmClips::Swaps swaps = [] {
        using rt::AnimationCurve;
        using rt::AnimProperty;
        CalmClips::Swaps out;
        // The half-way event has to stay in these clips too: with an animator present ChangeStage
        // only sets a trigger, and the stage itself is switched through this event.
        for (const auto& [name, event] :
             {std::pair{"ani_stagesel_L", "StageSelect_L"}, std::pair{"ani_stagesel_R", "StageSelect_R"}}) {
            auto clip = std::make_shared<rt::AnimationClip>(name, 0.24f, false);
            clip->curve("Content", AnimProperty::ScaleX, AnimationCurve::constant(1.0f))
                .curve("Content", AnimProperty::PositionX, AnimationCurve::constant(0.0f))
                .event(0.12f, event);
            out.emplace_back(clip->name(), clip);
        }
        return out;
    }();
    return swaps;
}

// The window's slide between stages (a quick flip of its content, switching half-way) and its
// opening, with the events the window listens to.
std::shared_ptr<const rt::AnimatorController> SlideController() {
    static const std::shared_ptr<const rt::AnimatorController> controller = [] {
        using rt::AnimationCurve;
        using rt::AnimProperty;
        auto open = std::make_shared<rt::AnimationClip>("ani_stagesel_open", 0.25f, false);
        // The opening clip resets the content's scale and position, and its two events mark the
        // start and end of the time in which OnStartStageSelect keeps the backdrop from closing
        // the window.
        open->curve("Content", AnimProperty::ScaleX, AnimationCurve::constant(1.0f))
            .curve("Content", AnimProperty::PositionX, AnimationCurve::constant(0.0f))
            .event(0.0f, "StartStageSelect")
            .event(0.25f, "EndStageSelect");
        auto idle = std::make_shared<rt::AnimationClip>("ani_stagesel_idle", 0.1f, true);
        idle->curve("Content", AnimProperty::ScaleX, AnimationCurve::constant(1.0f))
            .curve("Content", AnimProperty::PositionX, AnimationCurve::constant(0.0f));
        // The content narrows to nothing while it moves 90 pixels one way, jumps to the other side
        // between 0.12 and 0.1201 s, and widens again on its way back to the middle. The jump
        // falls where the width is about zero, so it is not seen. With dir = 1 the content leaves
        // to the left and comes in from the right.
        auto slide = [](const char* name, float dir, const char* event) {
            auto clip = std::make_shared<rt::AnimationClip>(name, 0.24f, false);
            clip->curve("Content", AnimProperty::ScaleX,
                        AnimationCurve::linear_points({{0.0f, 1.0f}, {0.12f, 0.0f}, {0.24f, 1.0f}}))
                .curve("Content", AnimProperty::PositionX,
                       AnimationCurve::linear_points(
                           {{0.0f, 0.0f}, {0.12f, -90.0f * dir}, {0.1201f, 90.0f * dir}, {0.24f, 0.0f}}))
                .event(0.12f, event);
            return clip;
        };
        // Opening and both slides run out into idle at the end of their clips. The slides can
        // start from any state, so a second trigger during a slide is not tied to idle being
        // reached first.
        return rt::AnimatorController::Builder()
            .trigger("L")
            .trigger("R")
            .layer("Base Layer")
            .state("ani_stagesel_open", open)
            .state("ani_stagesel_idle", idle)
            .state("ani_stagesel_L", slide("ani_stagesel_L", 1.0f, "StageSelect_L"))
            .state("ani_stagesel_R", slide("ani_stagesel_R", -1.0f, "StageSelect_R"))
            .transition("ani_stagesel_open", "ani_stagesel_idle")
            .exit_time(1.0f)
            .transition("ani_stagesel_L", "ani_stagesel_idle")
            .exit_time(1.0f)
            .transition("ani_stagesel_R", "ani_stagesel_idle")
            .exit_time(1.0f)
            .any_transition("ani_stagesel_L")
            .when_trigger("L")
            .any_transition("ani_stagesel_R")
            .when_trigger("R")
            .build();
    }();
    return controller;
}

}  // namespace

// ---- level buttons -------------------------------------------------------------------------------

void Level::Previous(int stageId, int subStageId, int& prevStage, int& prevSubStage) {
    // Both results count from 0. Stage 1, substage 0 (shown as 2-1) gives stage 0, substage 4
    // (shown as 1-5); stage 1, substage 3 gives stage 1, substage 2.
    if (subStageId > 0) {
        prevStage = stageId;
        prevSubStage = subStageId - 1;
    } else {
        // The first substage follows the fifth of the stage before; 1-1 counts 1-5 as its own.
        prevStage = stageId > 0 ? stageId - 1 : 0;
        prevSubStage = kSubStages - 1;
    }
}

// A score of 1234 becomes the label followed by 00001234. More than eight digits are written in
// full, and zero or less gives an empty text.
std::string Level::HighScoreText(int score) {
    if (score <= 0) return "";
    char digits[24];
    std::snprintf(digits, sizeof digits, "%08d", score);
    return T(ID::SELSTAGE_33) + digits;
}

// The three colours are set alike, so the button does not change under a pointer or after a tap.
// The pressed and disabled colours stay as BuildLevelButton set them.
void Level::SetButtonColors(const rt::Color& c) {
    if (auto* b = m_Button.get()) {
        b->colors.normal = c;
        b->colors.highlighted = c;
        b->colors.selected = c;
    }
}

// Serves both kinds of closed button: one on offer for coins stays tappable, any other does not.
void Level::SetClosedLook(bool interactable) {
    if (auto* t = m_HighScoreText.get()) t->object()->set_active(false);
    SetButtonColors(m_GreyColor);
    if (auto* b = m_Button.get()) b->set_interactable(interactable);
    if (auto* t = m_StageNameText.get()) t->object()->set_active(false);
    if (auto* lock = m_LockObj.get()) lock->set_active(true);
}

void Level::SetStageData(int stageId, int subStageId, int dif) {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // The coin picture shares a parent with its price, so the parent is switched and both go
    // together. A coin without a parent is switched by itself.
    auto showBadge = [this](bool on) {
        if (auto* coin = m_Coin.get()) {
            rt::Object* group = coin->parent();
            (group ? group : coin)->set_active(on);
        }
    };
    // Without the hub nothing is known about the stage, so the button is shown closed and not for
    // sale, and the stored stage and substage are left alone.
    if (!hub) {
        m_IsBuyBtn = false;
        m_IsStageOpen = false;
        showBadge(false);
        SetClosedLook(false);
        return;
    }
    m_StageId = stageId;
    m_SubStageId = subStageId;
    // The substage about to be unlocked counts as closed even if the hub already has it open, so
    // that its padlock is there for the key to open. It is not offered for sale either.
    const bool unlockTarget = IsReleaseState(hub->GetHomeState()) && subStageId == hub->GetLastPlaySubStage();
    m_IsKeyOpen = false;
    bool open = false;
    if (!unlockTarget) {
        if (dif == kHard) {
            open = hub->GetStageHard(stageId, subStageId);
        } else if (dif == kNormal) {
            open = hub->GetStageOpen(stageId, subStageId);
        } else if (dif == kEasy) {
            open = hub->GetStageEasy(stageId, subStageId);
        }
    }
    if (open) {
        m_IsBuyBtn = false;
        m_IsStageOpen = true;
        if (auto* t = m_StageNameText.get()) {
            t->object()->set_active(true);
            t->set_text(T(ID::SELSTAGE_55) + " " + std::to_string(stageId + 1) + "-" + std::to_string(subStageId + 1));
        }
        const int score = hub->GetHighScore(stageId, subStageId, dif);
        if (auto* t = m_HighScoreText.get()) {
            t->object()->set_active(score > 0);
            t->set_text(HighScoreText(score));
        }
        if (auto* lock = m_LockObj.get()) lock->set_active(false);
        SetButtonColors(rt::Color::white());
        if (auto* b = m_Button.get()) b->set_interactable(true);
        // The buttons are reused for every stage: a badge from the last stage shown must not stay.
        showBadge(false);
        return;
    }
    m_IsBuyBtn = false;
    m_IsStageOpen = false;
    bool buy = false;
    // Only the Normal difficulty sells substages, never in the first stage and never the first
    // substage of a stage, and the one before must be open. With 2-1 and 2-2 open and the rest
    // closed, 2-3 is on offer and 2-4 is not.
    if (!unlockTarget && stageId > 0 && dif == kNormal && subStageId > 0) {
        buy = hub->GetStageOpen(stageId, subStageId - 1);
    }
    m_IsBuyBtn = buy;
    showBadge(buy);
    if (auto* t = m_CoinNum.get())
        t->set_text(std::to_string(scr_02_00_StageOpenCoinData::GetOpenCoinData(stageId, subStageId)));
    SetClosedLook(buy);
    // A closed button shows its padlock at rest (an unlock played on it before has ended).
    if (auto* a = m_KeyAnimator.get(); a && !m_IsWait) {
        // A trigger still pending would start the unlock again from any state, so it is cleared
        // before idle is played. While m_IsWait is set an unlock is about to start on this button,
        // and its animator is left alone.
        a->reset_trigger(kKeyTrigger);
        a->play("ani_10_00_img_key_idle");
    }
}

// Only starts the countdown; on_step plays the key when the time is up and opens the substage
// after the animation. A purchase has its own waiting time and is reported to analytics. Until
// on_step has finished, the button is disabled, its price badge hidden and the backdrop blocked.
void Level::CallKeyOpen(bool isBuy) {
    m_IsWait = true;
    m_Time = isBuy ? m_BuyWaitTime : m_WaitTime;
    if (isBuy) {
        AnalyticsController::StageCoinOpen(AnalyticsController::StageCoinIdOf(m_StageId, m_SubStageId));
    }
    if (auto* b = m_Button.get()) b->set_enabled(false);
    if (auto* coin = m_Coin.get()) {
        rt::Object* group = coin->parent();
        (group ? group : coin)->set_active(false);
    }
    if (auto* bg = PupMsgBG::Instance()) bg->SetCancelOnClick(true);
}

// Records the opening in the hub and saves both substages involved: the one before gets its Easy
// level and a clear count of at least one, and this one is marked open.
void Level::StageOpen() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    int ps = 0, pu = 0;
    Previous(m_StageId, m_SubStageId, ps, pu);
    // Asked before the substage is marked open further down, so that only a first opening is
    // reported.
    if (!hub->GetStageOpen(m_StageId, m_SubStageId)) {
        AnalyticsController::StageOpen(AnalyticsController::StageIdOf(m_StageId, m_SubStageId, kNormal), true,
                                       hub->GetCoinPoint());
    }
    hub->SetStageEasy(ps, pu, true);
    // Opening the substage means its predecessor has been passed once; a predecessor cleared
    // several times keeps its count.
    hub->SetStageClearCount(ps, pu, std::max(hub->GetStageClearCount(ps, pu), 1));
    hub->StageSave(ps, pu, kNormal);
    hub->SetStageOpen(m_StageId, m_SubStageId, true);
    hub->StageSave(m_StageId, m_SubStageId, kNormal);
}

void Level::on_step(float dt) {
    // An unlock has two phases: m_IsWait counts the time down and sets off the key, then
    // m_IsKeyOpen watches the animation to its end. With neither flag set the step does nothing.
    if (m_IsWait) {
        m_Time -= dt;
        if (m_Time <= 0.0f) {
            if (auto* a = m_KeyAnimator.get()) a->set_trigger(kKeyTrigger);
            m_IsKeyOpen = true;
            if (!m_SE_Key) m_SE_Key = Clip("se_key");
            PlaySE(m_SE_Key);
            m_IsWait = false;
        }
        return;
    }
    if (!m_IsKeyOpen) return;
    const rt::Animator* a = m_KeyAnimator.get();
    // Without its animator the unlock ends at once rather than never.
    bool done = a == nullptr;
    if (a) {
        const int layer = a->layer_index(kKeyLayer);
        const rt::AnimatorStateInfo info = a->current_state(layer < 0 ? 0 : layer);
        // Both tests are needed. The idle clip loops, so its time alone could pass 1 as well, and
        // just after the trigger the animator may still be in idle.
        done = info.full_name == kKeyUnlockState && info.normalized_time > 1.0f;
    }
    if (!done) return;
    m_IsKeyOpen = false;
    // The substage is opened before the event is called, because the window's handler redraws the
    // buttons from the hub and would otherwise show this one closed again.
    StageOpen();
    if (auto* b = m_Button.get()) b->set_enabled(true);
    if (m_KeyOpenEvent) {
        // The event is taken out of its field before it is called, so it runs once per unlock and
        // may itself set a new one for the next.
        const std::function<void()> event = std::move(m_KeyOpenEvent);
        m_KeyOpenEvent = nullptr;
        event();
    }
    if (auto* bg = PupMsgBG::Instance()) bg->SetCancelOnClick(false);
}

void Level::expose(rt::Exposed& out) const {
    out.add("stage", m_StageId);
    out.add("substage", m_SubStageId);
    out.add("m_IsStageOpen", m_IsStageOpen);
    out.add("m_IsBuyBtn", m_IsBuyBtn);
    out.add("m_IsWait", m_IsWait);
    out.add("m_IsKeyOpen", m_IsKeyOpen);
}

// ---- animation events ----------------------------------------------------------------------------

void scr_01_00_StageSelectAnimCtrl::Listen(rt::Animator& animator) {
    // The listener holds a handle, so an animation event that arrives after this object has gone
    // is dropped.
    animator.add_event_listener([h = rt::Handle<scr_01_00_StageSelectAnimCtrl>(this)](const std::string& name) {
        if (auto* self = h.get()) self->OnEvent(name);
    });
}

void scr_01_00_StageSelectAnimCtrl::OnEvent(const std::string& name) {
    Window* w = MsgWinStageSel.get();
    if (!w) return;
    // The names have to match the events in SlideController and CalmSlideClips letter for letter;
    // any other name is ignored.
    if (name == "StartStageSelect") w->OnStartStageSelect();
    if (name == "EndStageSelect") w->OnEndStageSelect();
    if (name == "StageSelect_L") w->OnStageChange_L();
    if (name == "StageSelect_R") w->OnStageChange_R();
}

// ---- the window ----------------------------------------------------------------------------------

bool Window::HardReleased() const {
    // Hard is released once the last substage of the last stage has been cleared at least once.
    // Start uses this to choose between the Hard button and the question button.
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    return hub && hub->GetStageClearCount(kStages - 1, kSubStages - 1) > 0;
}

int Window::ReachedLevels(int stage) {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return 0;
    int n = 0;
    // The count stops at the first level that is still locked: with levels 2, 3 and 5 unlocked the
    // result is 2. SetStageData uses it as the index of the panel picture.
    for (int level = ToInt(ePANEL_LEVEL::RANK2); level <= ToInt(ePANEL_LEVEL::RANK14); ++level) {
        if (!hub->GetUnLockPanel(stage, level)) break;
        ++n;
    }
    return n;
}

std::string Window::StartTitle(int stage, int subStage) {
    return T(ID::SELSTAGE_55) + " " + std::to_string(stage + 1) + " - " + std::to_string(subStage + 1);
}

// Null for a substage outside the range and also when the button is gone, so callers have to check
// the result.
Level* Window::LevelButton(int subStageId) const {
    if (subStageId < 0 || subStageId >= kSubStages) return nullptr;
    return m_StageBtn[static_cast<std::size_t>(subStageId)].get();
}

void Window::SetGraphicRay(bool isEnable) {
    // The raycaster and the touch blocker always work in opposite directions: one stops taking
    // taps while the other is switched on to swallow them. GraphicRayEnabled answers yes only when
    // neither is in the way, and a part that does not exist counts as not in the way.
    if (auto* ray = m_cvsGrhRayCaster.get()) ray->set_enabled(isEnable);
    if (auto* lock = m_TouchLock.get()) lock->set_active(!isEnable);
}

bool Window::GraphicRayEnabled() const {
    const auto* ray = m_cvsGrhRayCaster.get();
    const auto* lock = m_TouchLock.get();
    return (!ray || ray->enabled()) && (!lock || !lock->active_self());
}

void Window::StageSelectTouchEnable(bool isEnable) {
    SetSwipe(isEnable);
    SetGraphicRay(isEnable);
}

// Level buttons lose their touch while the arrows, the question button and the close button become
// disabled. m_IsLocked is kept as well, because the click handlers and StepSwipe test it
// themselves.
void Window::LockButtons(bool isLock) {
    m_IsLocked = isLock;
    for (auto& d : m_DifBtn) {
        if (auto* c = d.get()) c->BtnEnable(!isLock);
    }
    for (auto& l : m_StageBtn) {
        if (auto* b = l.get()) SetTouch(b->m_Button.get(), !isLock);
    }
    for (rt::Button* b : {m_LeftArrowBtn.get(), m_RightArrowBtn.get(), m_QuestionBtn.get(), m_BatsuButton.get()}) {
        if (b) b->set_interactable(!isLock);
    }
    // Locking also turns off swipes and the raycaster, but unlocking does not turn them on again.
    // A caller that unlocks has to do both itself, as MsgWindow_EndEvent and KeyOpenEndEvent do.
    if (isLock) {
        SetSwipe(false);
        SetGraphicRay(false);
    }
}

void Window::PreparePopUp() {
    // Step counts this second down before it opens the message, which leaves the quarter-second
    // opening animation time to finish.
    m_PopWaitTime = 1.0f;
    m_State = ePOPUP_STATE::PopUp_Wait;
    SetSwipe(false);
    // Nothing on the window takes a tap until the message has been answered: a flip or a change
    // of difficulty now would play the key on the wrong button.
    LockButtons(true);
}

void Window::Start() {
    MsgFrameWindow::Start();
    m_State = ePOPUP_STATE::End;
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    m_OpenStageId = 0;
    // The loop does not stop at a closed stage, so the result is the highest stage whose first
    // substage is open. It sets how far the arrows and swipes reach.
    for (int s = 0; hub && s < kStages; ++s) {
        if (hub->GetStageOpen(s, 0)) m_OpenStageId = s;
    }
    SetSwipe(true);
    if (hub) {
        // The last play is read in range whatever was stored.
        hub->SetLastPlayStage(std::clamp(hub->GetLastPlayStage(), 0, kStages - 1));
        hub->SetLastPlaySubStage(std::clamp(hub->GetLastPlaySubStage(), 0, kSubStages - 1));
        if (hub->GetEasyPopEnable()) {
            // An Easy message about a substage that has been cleared since is out of date and is
            // dropped unshown. One opening of the window prepares one message at most, with Easy
            // before Hard.
            if (hub->GetStageClearCount(hub->GetEasyOpenStage(), hub->GetEasyOpenSubStage()) > 0) {
                hub->SetEasyPopEnable(false);
            } else {
                PreparePopUp();
            }
        } else if (hub->GetHardPopEnable()) {
            // The flag holds the key animation back: Start skips it, and MsgWindow_EndEvent starts
            // it once the Hard message has been answered.
            m_IsHardOpenPop = true;
            PreparePopUp();
        }
    }
    // The handlers below hold this handle and not a pointer, so a click or an unlock that ends
    // after the window has gone does nothing.
    const rt::Handle<Window> self(this);
    for (int u = 0; u < kSubStages; ++u) {
        Level* b = LevelButton(u);
        if (!b) continue;
        if (auto* button = b->m_Button.get()) {
            button->on_click.add([self, u] {
                if (auto* w = self.get()) w->OnClick_StageBtn(u);
            });
        }
        b->m_KeyOpenEvent = [self] {
            if (auto* w = self.get()) w->KeyOpenEndEvent();
        };
    }
    if (auto* q = m_QuestionBtn.get()) {
        // The question button explains something only as long as Hard is closed; afterwards it is
        // hidden, just as the Hard button is hidden before.
        if (!HardReleased()) {
            q->on_click.add([self] {
                if (auto* w = self.get()) w->OnClick_QuestionBtn();
            });
        } else {
            q->object()->set_active(false);
        }
    }
    if (hub) {
        // The difficulty of the last played stage is copied to every stage, so flipping to another
        // stage keeps the choice. A stored value outside 0 to 2 is brought into range first.
        const int dif = std::clamp(hub->GetLastStageDif(hub->GetLastPlayStage()), 0, 2);
        for (int s = 0; s < kStages; ++s)
            hub->SetLastStageDif(s, dif);
    }
    for (int d = 0; d < 3; ++d) {
        if (auto* c = m_DifBtn[static_cast<std::size_t>(d)].get()) {
            c->SetEvent([self, d] {
                if (auto* w = self.get()) w->OnClick_DifBtn(d);
            });
        }
    }
    // The title sits below the button, but the lock is its neighbour in the group, so the lock is
    // searched from the parent.
    auto lookUp = [](scr_10_00_BtnColorControl* c, rt::Handle<rt::UiText>& title, rt::Handle<rt::Object>& lock) {
        if (!c) return;
        if (rt::Object* t = c->object()->find_deep("txt")) title = t->get<rt::UiText>();
        if (rt::Object* parent = c->object()->parent()) lock = parent->find_deep("img_key");
    };
    if (auto* hard = m_DifBtn[kHard].get()) {
        if (!HardReleased()) {
            // The whole group is hidden, lock included. The title and lock handles then stay
            // empty, and SetStageData passes over them.
            if (rt::Object* p = hard->object()->parent()) p->set_active(false);
        } else {
            lookUp(hard, m_HardBtnTitle, m_HardBtnLock);
        }
    }
    if (auto* easy = m_DifBtn[kEasy].get()) {
        if (rt::Object* p = easy->object()->parent()) p->set_active(false);
        lookUp(easy, m_EasyBtnTitle, m_EasyBtnLock);
    }
    // With only the first stage open there is nowhere to flip to, so the arrows are hidden and get
    // no handlers.
    if (m_OpenStageId != 0) {
        if (auto* r = m_RightArrowBtn.get())
            r->on_click.add([self] {
                if (auto* w = self.get()) w->OnClick_ArrowRight();
            });
        if (auto* l = m_LeftArrowBtn.get())
            l->on_click.add([self] {
                if (auto* w = self.get()) w->OnClick_ArrowLeft();
            });
    } else {
        if (auto* r = m_RightArrowBtn.get()) r->object()->set_active(false);
        if (auto* l = m_LeftArrowBtn.get()) l->object()->set_active(false);
    }
    if (!m_SE_StageIn) m_SE_StageIn = Clip("se_stage_in");
    if (!m_SE_SelStage) m_SE_SelStage = Clip("se_stage_select");
    if (!m_SE_SelDificulty) m_SE_SelDificulty = Clip("se_difficulty");
    SetStageData();
    // Comes after SetStageData, which gives each button the stage and substage that the unlock
    // will later open.
    if (!m_IsHardOpenPop) CallKeyOpenAnim();
}

void Window::SetStageData() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    const int stage = hub ? std::clamp(hub->GetLastPlayStage(), 0, kStages - 1) : 0;
    // Read back from the hub at each redraw, so handlers change the stored value and then call
    // this method instead of setting m_DifLevel.
    m_DifLevel = hub ? std::clamp(hub->GetLastStageDif(stage), 0, 2) : kNormal;
    // The first substage stands for the whole stage here: Easy can be chosen as soon as that one
    // has it.
    const bool easyOpen = hub && hub->GetStageEasy(stage, 0);
    for (int d = 0; d < 3; ++d) {
        auto* c = m_DifBtn[static_cast<std::size_t>(d)].get();
        if (!c) continue;
        c->SetColor(d == m_DifLevel);
        if (d == kHard) c->IsNotPressBtn(false);
        if (d == kEasy) c->IsNotPressBtn(!easyOpen);
    }
    if (auto* t = m_TitleText.get()) {
        const std::string title = T(ID::SELSTAGE_55) + " " + std::to_string(stage + 1);
        if (m_DifLevel == kHard) {
            t->set_text(T(ID::SELSTAGE_07) + " " + title);
            t->color = m_HardColor;
        } else {
            t->set_text(title);
            t->color = m_NormalColor;
        }
    }
    if (auto* mark = m_HardMark.get()) mark->set_active(m_DifLevel == kHard);
    if (auto* t = m_EasyBtnTitle.get()) t->object()->set_active(easyOpen);
    if (auto* l = m_EasyBtnLock.get()) l->set_active(!easyOpen);
    if (auto* t = m_HardBtnTitle.get()) t->object()->set_active(true);
    if (auto* l = m_HardBtnLock.get()) l->set_active(false);

    // The old icon is destroyed and the handles are cleared before a new one is built. If there is
    // no builder or it returns nothing, the handles stay empty and show() does nothing.
    if (auto* old = m_objStageIcon.get()) old->destroy();
    m_objStageIcon = nullptr;
    m_PnlImage = nullptr;
    m_PnlBaseImage = nullptr;
    if (rt::Object* parent = m_InstanceIconTrans.get(); parent && m_StageIcon) {
        if (rt::Object* icon = m_StageIcon(parent, stage)) {
            m_objStageIcon = icon;
            if (rt::Object* o = icon->find_deep("spr_stage")) m_PnlImage = o->get<rt::UiImage>();
            if (rt::Object* o = icon->find_deep("spr_stage_bs")) m_PnlBaseImage = o->get<rt::UiImage>();
        }
    }
    const int n = ReachedLevels(stage);
    auto show = [n](rt::UiImage* image, const std::vector<std::string>& list) {
        if (!image) return;
        // A level beyond the list or with an empty name hides the image instead of leaving the
        // picture of another stage. With no level reached the index is 0, which gives
        // board/pnl_face_01 in the lists BuildStageSelect makes.
        const bool has = n < static_cast<int>(list.size()) && !list[static_cast<std::size_t>(n)].empty();
        if (has) image->set_image(list[static_cast<std::size_t>(n)]);
        image->object()->set_active(has);
    };
    show(m_PnlImage.get(), m_StageReplaceImage[static_cast<std::size_t>(stage)]);
    show(m_PnlBaseImage.get(), m_StageBaseReplaceImage[static_cast<std::size_t>(stage)]);

    for (int u = 0; u < kSubStages; ++u) {
        if (Level* b = LevelButton(u)) b->SetStageData(stage, u, m_DifLevel);
    }
}

void Window::ChangeStage(int k) {
    PlaySE(m_SE_SelStage);
    // With an animator the stage is not changed here: the trigger starts the slide, and its
    // half-way event makes the switch while the content is too narrow to see. Without one the
    // switch is made at once.
    if (auto* a = m_Anm_StegeSel.get()) {
        a->set_trigger(k > 0 ? "L" : "R");
    } else {
        ExecChangeStage(k);
    }
}

void Window::ExecChangeStage(int k) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    const int n = m_OpenStageId + 1;
    // Wraps around within the open stages, and adding n keeps a negative remainder out. With three
    // stages open, going back from 0 gives (-1 % 3 + 3) % 3 = 2, and going on from 2 gives 3 % 3 =
    // 0.
    hub->SetLastPlayStage(((hub->GetLastPlayStage() + k) % n + n) % n);
    SetStageData();
}

void Window::StepSwipe() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // A swipe counts only when no message or review is under way, the hub permits it, there is a
    // second open stage and the buttons are not locked.
    if (m_State != ePOPUP_STATE::End || !hub || !hub->GetStageSwipeNotLock() || m_OpenStageId <= 0 || m_IsLocked)
        return;
    const FlickControl* flick = FlickControl::Instance();
    if (!flick) return;
    const auto dir = flick->GetFlickDir(FlickControl::eMOVE_TYPE::Default);
    // The content follows the finger: a swipe to the right brings the stage before, one to the
    // left the next.
    if (dir == FlickControl::eDIR_LIST::Right) ChangeStage(-1);
    if (dir == FlickControl::eDIR_LIST::Left) ChangeStage(+1);
}

void Window::OnClick_DifBtn(int dif) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub || m_IsLocked) return;
    const int stage = hub->GetLastPlayStage();
    // Easy is refused here as well while the stage does not have it, so the stored difficulty
    // cannot become one that is closed.
    if (dif == kEasy && !hub->GetStageEasy(stage, 0)) return;
    for (int s = 0; s < kStages; ++s)
        hub->SetLastStageDif(s, dif);
    PlaySE(m_SE_SelDificulty);
    SetStageData();
}

void Window::OnClick_StageBtn(int subStageId) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    Level* button = LevelButton(subStageId);
    if (!hub || !button || !hub->GetIsEnableMenu() || m_IsLocked) return;
    const rt::Handle<Window> self(this);
    const int stage = hub->GetLastPlayStage();
    if (button->m_IsBuyBtn) {
        // The answer to the message carries no substage, so it is kept here for
        // MsgWindow_StageBuyEndEvent. The last played substage in the hub is not touched by an
        // offer, and a refusal changes nothing there.
        m_SubStageId = subStageId;
        SetSwipe(false);
        const int price = scr_02_00_StageOpenCoinData::GetOpenCoinData(stage, subStageId);
        const int coins = hub->GetCoinPoint();
        Base::ShowMsgWindow_MsgComStageBuy(
            *world(),
            [self](Base* w, eCALLBACK_TYPE r) {
                if (auto* s = self.get()) s->MsgWindow_StageBuyEndEvent(w, r);
            },
            false, coins < price, T(ID::SELSTAGE_42), T(ID::SELSTAGE_57) + std::to_string(price) + T(ID::SELSTAGE_58),
            T(ID::DAILYQUE_10), T(ID::DAILYQUE_14));
        return;
    }
    if (!button->m_IsStageOpen) return;
    SetSwipe(false);
    // Written before the question is answered, because the answer handlers read the substage back
    // from the hub.
    hub->SetLastPlaySubStage(subStageId);
    // As long as the substage's skill tutorial has not been cleared, a half-played Normal game is
    // thrown away, so that Normal starts from the beginning with its tutorial.
    if (!hub->GetSkillTutoClear(stage, subStageId)) {
        hub->SetIsPlayData(stage, subStageId, kNormal, false);
        hub->ClearPlayData(stage, subStageId, kNormal);
    }
    const std::string title = StartTitle(stage, subStageId);
    // A saved game leads to the question with two ways in, to go on with it or to start over;
    // without one there is only the start to confirm.
    if (hub->GetIsPlayData(stage, subStageId, m_DifLevel)) {
        Base::ShowMsgWindow_MsgCom(
            *world(),
            [self](Base* w, eCALLBACK_TYPE r) {
                if (auto* s = self.get()) s->MsgWindow_MiddlePopUpEndEvent(w, r);
            },
            false, title, T(ID::SELSTAGE_51), T(ID::SELSTAGE_54), T(ID::SELSTAGE_53), false, false);
    } else {
        Base::ShowMsgWindow_Check(
            *world(),
            [self](Base* w, eCALLBACK_TYPE r) {
                if (auto* s = self.get()) s->MsgWindow_NewStartPopUpEndEvent(w, r);
            },
            title, T(ID::SELSTAGE_50), T(ID::SELSTAGE_52), false, false);
    }
}

void Window::MsgWindow_MiddlePopUpEndEvent(Base* /*window*/, eCALLBACK_TYPE result) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (result == eCALLBACK_TYPE::Ok) {
        PlayStage();
    } else if (result == eCALLBACK_TYPE::Back) {
        // Back is the second button here and means starting over: the saved game is discarded
        // first, and then the stage is started as with Ok. Any other answer leaves the window open
        // and gives swiping back.
        if (hub) {
            const int s = hub->GetLastPlayStage();
            hub->DiscardPlayData(s, hub->GetLastPlaySubStage(), hub->GetLastStageDif(s));
        }
        PlayStage();
    } else {
        SetSwipe(true);
    }
}

void Window::MsgWindow_NewStartPopUpEndEvent(Base* /*window*/, eCALLBACK_TYPE result) {
    if (result == eCALLBACK_TYPE::Ok) {
        PlayStage();
    } else {
        SetSwipe(true);
    }
}

void Window::PlayStage() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    const int stage = hub ? std::clamp(hub->GetLastPlayStage(), 0, kStages - 1) : 0;
    if (auto* root = scr_00_00_SystemBaseControl::Instance()) {
        // The stage number is added to Stage1, so the scene values of the five stages have to
        // follow one another in the enum.
        root->ReqestSceneWipe(static_cast<eSCENE_TYPE>(ToInt(eSCENE_TYPE::Stage1) + stage), false);
    }
    PlaySE(m_SE_StageIn);
    if (auto* sm = SoundManager::Instance()) sm->StopAllBGM(0.5f);
    ReqClose(eCALLBACK_TYPE::Ok);
}

void Window::MsgWindow_StageBuyEndEvent(Base* /*window*/, eCALLBACK_TYPE result) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    Level* button = LevelButton(m_SubStageId);
    if (result != eCALLBACK_TYPE::Ok || !hub || !button) {
        SetSwipe(true);
        return;
    }
    // The price is worked out again from the stage and substage held by the button, and the coins
    // are compared with it once more before anything is taken.
    const int price = scr_02_00_StageOpenCoinData::GetOpenCoinData(button->m_StageId, m_SubStageId);
    // The OK button is disabled below the price; a purchase never goes through without the coins.
    if (hub->GetCoinPoint() < price) {
        SetSwipe(true);
        return;
    }
    const rt::Handle<Window> self(this);
    // Set again for each purchase, because on_step empties the field when an unlock ends and a
    // second purchase in the same window would otherwise finish unheard.
    button->m_KeyOpenEvent = [self] {
        if (auto* w = self.get()) w->KeyOpenEndEvent();
    };
    button->CallKeyOpen(true);
    // A purchase is no arrival: home's callback must not continue its sequence.
    m_KeyOpenEndCallBack = nullptr;
    // The coins are taken as the countdown starts; the substage itself is opened by Level::on_step
    // when the key animation has ended.
    hub->AddCoinPoint(-price);
    if (m_CoinViewCallBack) m_CoinViewCallBack();
    // The window stays locked during the animation, and KeyOpenEndEvent unlocks it.
    LockButtons(true);
}

void Window::CallKeyOpenAnim() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    // Three cases in order of rank: an arrival with a substage to unlock, a review that is due,
    // and otherwise a window that is simply set free. The first two keep it locked until
    // KeyOpenEndEvent or Step lets go.
    if (IsReleaseState(hub->GetHomeState())) {
        LockButtons(true);
        if (Level* b = LevelButton(hub->GetLastPlaySubStage())) {
            const rt::Handle<Window> self(this);
            b->m_KeyOpenEvent = [self] {
                if (auto* w = self.get()) w->KeyOpenEndEvent();
            };
            b->CallKeyOpen(false);
        }
    } else if (hub->GetReviewState() == ToInt(eREVIEW_STATE::Review)) {
        m_State = ePOPUP_STATE::ReView;
        LockButtons(true);
    } else if (m_State == ePOPUP_STATE::End) {
        LockButtons(false);
        SetGraphicRay(true);
        SetSwipe(true);
    }
}

void Window::KeyOpenEndEvent() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (hub) {
        // The state is reset before the redraw below. In a release state Level::SetStageData would
        // treat the substage just opened as closed and draw its padlock again.
        hub->SetHomeState(ToInt(eHOME_STATE::Default));
        hub->SetIsEnableMenu(true);
    }
    LockButtons(false);
    SetStageData();
    StageSelectTouchEnable(true);
    if (m_KeyOpenEndCallBack) {
        // Copied and cleared before the call, so it runs once and a callback set during the call
        // is not wiped.
        const std::function<void()> callback = m_KeyOpenEndCallBack;
        m_KeyOpenEndCallBack = nullptr;
        callback();
    }
    m_IsHardOpenPop = false;
    // Checked last, since the lines above have just set the window free: a review that is due
    // locks it again until Step has dealt with it.
    if (hub && hub->GetReviewState() == ToInt(eREVIEW_STATE::Review)) {
        m_State = ePOPUP_STATE::ReView;
        LockButtons(true);
    }
}

void Window::OpenPopUp() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // The state moves on before the message is shown, so the next Step does not open it a second
    // time.
    m_State = ePOPUP_STATE::PopUp_EndWait;
    const rt::Handle<Window> self(this);
    auto handler = [self](Base* w, eCALLBACK_TYPE r) {
        if (auto* s = self.get()) s->MsgWindow_EndEvent(w, r);
    };
    if (hub && hub->GetEasyPopEnable()) {
        Base::ShowMsgWindow_MsgCom(*world(), handler, true,
                                   StartTitle(hub->GetEasyOpenStage(), hub->GetEasyOpenSubStage()), T(ID::SELSTAGE_41),
                                   T(ID::OK), std::string(), false, true);
        // Cleared as soon as the message is up and saved at the end of the method, so it does not
        // come again at the next opening.
        hub->SetEasyPopEnable(false);
    } else if (hub && hub->GetHardPopEnable()) {
        Base::ShowMsgWindow_MsgCom(*world(), handler, true, T(ID::REWARD_00), T(ID::SELSTAGE_56), T(ID::OK),
                                   std::string(), false, true);
        hub->SetHardPopEnable(false);
    } else {
        // With no message left to show, this acts as if one had been answered; otherwise the
        // window would stay locked.
        MsgWindow_EndEvent(nullptr, eCALLBACK_TYPE::Ok);
    }
    if (hub) hub->OpenDifPopSave();
}

void Window::MsgWindow_EndEvent(Base* /*window*/, eCALLBACK_TYPE /*result*/) {
    // Set first, because CallKeyOpenAnim frees the window only in this state. After the Hard
    // message that method decides what comes next; after any other the window is freed here.
    m_State = ePOPUP_STATE::End;
    if (m_IsHardOpenPop) {
        CallKeyOpenAnim();
    } else {
        LockButtons(false);
        SetGraphicRay(true);
        SetSwipe(true);
    }
}

void Window::OnClick_QuestionBtn() {
    if (m_IsLocked) return;
    SetSwipe(false);
    Base::ShowMsgWindow_MsgCom(
        *world(), [](Base*, eCALLBACK_TYPE) { SetSwipe(true); }, true, T(ID::GALLERY_29),
        T(ID::SELSTAGE_38) + "\n\n" + T(ID::GALLERY_34), T(ID::OK), std::string(), false, false);
}

void Window::OnStartStageSelect() {
    if (auto* bg = PupMsgBG::Instance()) bg->SetCancelOnClick(true);
}

void Window::OnEndStageSelect() {
    // An unlock that started with the window keeps the backdrop blocked until it ends.
    for (const auto& b : m_StageBtn) {
        if (const Level* level = b.get(); level && level->IsUnlocking()) return;
    }
    if (auto* bg = PupMsgBG::Instance()) bg->SetCancelOnClick(false);
}

void Window::Step(float dt) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    switch (m_State) {
        // When the second is over the state changes to PopUp, and the message opens on the
        // following step.
        case ePOPUP_STATE::PopUp_Wait:
            m_PopWaitTime -= dt;
            if (m_PopWaitTime <= 0.0f) m_State = ePOPUP_STATE::PopUp;
            break;
        case ePOPUP_STATE::PopUp:
            OpenPopUp();
            break;
        case ePOPUP_STATE::ReView:
            m_WaitReView -= dt;
            if (m_WaitReView <= 0.0f) {
                m_State = ePOPUP_STATE::ReView_EndWait;
                // The store decides by itself what to show; an error ends the review silently.
                rt::RequestAndLaunchReview();
                // Touch and buttons are two separate locks, so both are lifted here before the
                // state returns to End.
                StageSelectTouchEnable(true);
                LockButtons(false);
                m_State = ePOPUP_STATE::End;
                if (hub) {
                    // Recorded and saved so that CallKeyOpenAnim does not find the review due
                    // again at the next opening.
                    hub->SetReviewState(ToInt(eREVIEW_STATE::Review_End));
                    hub->Save();
                }
            }
            break;
        default:
            break;
    }
    // Called in every state; StepSwipe itself returns unless the state is End.
    StepSwipe();
}

void Window::expose(rt::Exposed& out) const {
    MsgFrameWindow::expose(out);
    // Indexed by the value of the state, so the names have to stand in the enum's order and a new
    // state needs a name here.
    static const char* const states[] = {"None",   "PopUp_Wait",     "PopUp", "PopUp_EndWait",
                                         "ReView", "ReView_EndWait", "End"};
    out.add("m_State", states[static_cast<int>(m_State)]);
    out.add("m_OpenStageId", m_OpenStageId);
    out.add("m_DifLevel", m_DifLevel);
    out.add("locked", m_IsLocked);
    out.add("touch", GraphicRayEnabled());
}

// ---- the template --------------------------------------------------------------------------------

namespace {

using namespace window_kit;

// The icon of a stage: the panel of the highest level reached over its base.
rt::Object* BuildStageIcon(rt::Object* parent, int /*stage*/) {
    rt::Object* icon = parent->create_child("StageIcon");
    icon->add<rt::UiRect>(rt::Vec2{210, 210});
    // SetStageData finds the two images by these names and replaces the pictures according to the
    // level reached, so the ones given here only serve as a start.
    MakeImage(icon, "spr_stage_bs", "board/pnl_base", {210, 210}, {0, 0});
    MakeImage(icon, "spr_stage", "board/pnl_face_01", {210, 210}, {0, 0});
    return icon;
}

scr_10_00_StageLevelBtnControl* BuildLevelButton(rt::Object* parent, int u, float y) {
    rt::Object* o = parent->create_child("LevelBtn" + std::to_string(u + 1));
    o->set_local_position({0, y, 0});
    o->add<rt::UiRect>(rt::Vec2{440, 140});
    o->add<rt::UiImage>("home/level_btn");
    auto* button = o->add<rt::Button>();
    button->colors.pressed = rt::Color(0.86f, 0.83f, 0.8f, 1);
    button->colors.disabled = rt::Color(200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1);
    button->colors.fade_duration = 0.06f;
    auto* level = o->add<scr_10_00_StageLevelBtnControl>();
    level->m_Button = button;
    level->m_StageNameText = MakeText(o, "Name", "", 44.0f, {360, 64}, {0, 18}, true, false);
    FitWidth(level->m_StageNameText.get());
    level->m_HighScoreText = MakeText(o, "HighScore", "", 28.0f, {360, 40}, {0, -34}, false, false);

    // The key animation runs on this object and moves its children by the names Closed, Open and
    // Key, while an empty name in a curve means the object itself. Renaming a child would leave
    // its part of the animation without effect.
    rt::Object* lock = o->create_child("Lock");
    lock->set_local_position({120, 4, 0});
    lock->add<rt::UiRect>(rt::Vec2{84, 96});
    MakeImage(lock, "Closed", "home/lock_closed", {84, 96}, {0, 0});
    MakeImage(lock, "Open", "home/lock_open", {84, 96}, {0, 0})->object()->set_active(false);
    // Placed at x = -150, where the flight of the key begins, and hidden until the unlock clip
    // shows it.
    rt::UiImage* key = MakeImage(lock, "Key", "home/key", {110, 55}, {-150, -6});
    key->object()->set_active(false);
    level->m_LockObj = lock;
    level->m_KeyAnimator = lock->add<rt::Animator>(KeyController());
    lock->add<CalmClips>(CalmKeyClips());

    // The coin and its price share this group, which is what Level::SetStageData and CallKeyOpen
    // show or hide as one.
    rt::Object* badgeGroup = o->create_child("CoinBadge");
    badgeGroup->set_local_position({-70, 0, 0});
    badgeGroup->add<rt::UiRect>(rt::Vec2{210, 92});
    rt::UiImage* badge = MakeImage(badgeGroup, "Coin", "home/badge_coin", {210, 92}, {0, 0});
    level->m_Coin = badge->object();
    level->m_CoinNum = MakeText(badgeGroup, "Price", "", 36.0f, {130, 60}, {26, 2}, true, false);
    FitWidth(level->m_CoinNum.get());
    badgeGroup->set_active(false);
    return level;
}

rt::Object* BuildStageSelect(rt::World& world, rt::Object* parent) {
    // Kept clear of the banner strip at the bottom of the screen.
    const float h = 1320.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_StageSelect", h, true, true, 65.0f);
    auto* w = f.root->add<scr_01_00_StageSelectWindow>();
    w->m_Canvas = f.canvas;
    w->m_PopPanel = f.panel;
    w->m_BatsuButton = f.close;
    w->m_Frame.m_Title = f.title;
    f.title->set_text(T(ID::SELSTAGE_00));

    // The slide clips flip the object with this name. What is put under it flips with the stage;
    // what is put on the panel itself, like the arrows and the difficulty row, stays still.
    rt::Object* content = f.panel->create_child("Content");
    content->add<rt::UiRect>(rt::Vec2{kPanelWidth, h});
    w->m_TitleText = MakeText(content, "StageTitle", "", 56.0f, {420, 80}, {0, 560}, true, false);
    FitWidth(w->m_TitleText.get());
    rt::UiImage* crown = MakeImage(content, "HardMark", "home/hard_crown", {80, 62}, {-250, 566});
    w->m_HardMark = crown->object();
    crown->object()->set_active(false);
    rt::Object* iconParent = content->create_child("StageIconTrans");
    iconParent->set_local_position({0, 400, 0});
    iconParent->add<rt::UiRect>(rt::Vec2{210, 210});
    w->m_InstanceIconTrans = iconParent;
    w->m_StageIcon = BuildStageIcon;
    for (int s = 0; s < kStages; ++s) {
        auto& faces = w->m_StageReplaceImage[static_cast<std::size_t>(s)];
        auto& bases = w->m_StageBaseReplaceImage[static_cast<std::size_t>(s)];
        // Entry n is the picture after n further levels, so 0 gives face 01 and 13 gives face 14.
        // The file number stops at 14, and the last entry repeats it.
        for (int n = 0; n < 15; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "board/pnl_face_%02d", std::min(n + 1, 14));
            faces.emplace_back(name);
            bases.emplace_back("board/pnl_base");
        }
    }
    const float levelY[kSubStages] = {95.0f, -55.0f, -205.0f, -355.0f, -505.0f};
    for (int u = 0; u < kSubStages; ++u)
        w->m_StageBtn[static_cast<std::size_t>(u)] = BuildLevelButton(content, u, levelY[u]);

    // The arrows stay put while the content flips.
    auto arrow = [&f](const char* name, float x, float turn) {
        rt::Object* o = f.panel->create_child(name);
        o->set_local_position({x, 400, 0});
        // Both arrows use one picture; the left one is turned by 180 degrees.
        o->set_local_rotation(turn);
        o->add<rt::UiRect>(rt::Vec2{96, 112});
        o->add<rt::UiImage>("ui/arrow");
        auto* b = o->add<rt::Button>();
        b->colors.pressed = rt::Color(0.8f, 0.78f, 0.75f, 1);
        b->colors.fade_duration = 0.06f;
        return b;
    };
    w->m_RightArrowBtn = arrow("RightArrowBtn", 270.0f, 0.0f);
    w->m_LeftArrowBtn = arrow("LeftArrowBtn", -270.0f, 180.0f);

    rt::Object* question = f.panel->create_child("QuestionBtn");
    question->set_local_position({290, 560, 0});
    question->add<rt::UiRect>(rt::Vec2{84, 84});
    question->add<rt::UiImage>("home/question_btn");
    w->m_QuestionBtn = question->add<rt::Button>();

    // The difficulty buttons, each in a group with its lock; the Easy group is never shown.
    rt::Object* difRow = MakeRow(f.panel, "Difficulty", {0, 235}, false, 40.0f);
    const struct {
        const char* name;
        ID label;
    } difs[3] = {{"Easy", ID::SELSTAGE_05}, {"Normal", ID::SELSTAGE_06}, {"Hard", ID::SELSTAGE_07}};
    for (int d = 0; d < 3; ++d) {
        rt::Object* group = difRow->create_child(std::string(difs[d].name) + "Group");
        group->add<rt::UiRect>(rt::Vec2{230, 100});
        rt::Object* o = group->create_child(std::string(difs[d].name) + "Btn");
        o->add<rt::UiRect>(rt::Vec2{230, 100});
        o->add<rt::UiImage>("ui/btn")->color = d == kHard ? rt::Color::rgb(0xd9c2f2) : rt::Color::rgb(0xffe0b8);
        auto* button = o->add<rt::Button>();
        button->colors.fade_duration = 0.06f;
        auto* color = o->add<scr_10_00_BtnColorControl>();
        color->m_MyButton = button;
        color->m_SelectColor = rt::Color::white();
        color->m_NotSelectColor = rt::Color(0.62f, 0.6f, 0.6f, 1);
        rt::UiText* label =
            MakeText(o, "txt", T(difs[d].label), 36.0f, {190, 64}, {d == kHard ? 18.0f : 0.0f, 6}, true, false);
        FitWidth(label);
        if (d == kHard) MakeImage(o, "Crown", "home/hard_crown", {56, 44}, {-78, 10});
        rt::Object* mark = MakeImage(o, "Selected", "ui/selected_mark", {48, 48}, {-100, 40})->object();
        mark->set_active(false);
        color->m_SelectMark = mark;
        MakeImage(group, "img_key", "home/lock_closed", {44, 50}, {90, 30})->object()->set_active(false);
        w->m_DifBtn[static_cast<std::size_t>(d)] = color;
    }

    // Swallows every touch on and beside the window while it is locked.
    rt::Object* touchLock = f.root->create_child("TouchLock");
    touchLock->add<rt::TouchBlocker>();
    touchLock->set_active(false);
    w->m_TouchLock = touchLock;

    // The animator sits on the panel because the clips name "Content", which is the panel's child.
    auto* anim = f.panel->add<rt::Animator>(SlideController());
    f.panel->add<CalmClips>(CalmSlideClips());
    w->m_Anm_StegeSel = anim;
    // The relay carries the clips' events from the panel's animator to the window component on the
    // root; without Listen the flip would play and the stage would never change.
    auto* relay = f.panel->add<scr_01_00_StageSelectAnimCtrl>();
    relay->MsgWinStageSel = w;
    relay->Listen(*anim);
    return f.root;
}

}  // namespace

void RegisterStageSelectTemplate(rt::World& world) {
    world.templates().add(MsgWindowTemplateName("StageSelect"), BuildStageSelect);
}
