// The ends of a normal stage: the give-up window with its align and the failure, the clear with its
// bookkeeping in one save, the result sequences and movies, the next substages, and the ways home.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/stage_launch.h"
#include "base/utils_control.h"
#include "base/video_control.h"
#include "board/ornament_control.h"
#include "board/pnl_manager.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "runtime/prefs.h"
#include "runtime/time.h"
#include "runtime/ui/button.h"
#include "runtime/video.h"
#include "runtime/world.h"
#include "services/ads_manager.h"
#include "services/analytics.h"
#include "shell/system_base_control.h"
#include "shell/system_boot.h"
#include "stage/field_base_control.h"
#include "stage/field_result_control.h"
#include "stage/field_ui_control.h"
#include "data/stage_open_coin_data.h"
#include "windows/menu_control.h"
#include "stage/stage_scenes.h"
#include "windows/back_key.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_templates.h"

namespace {

using Control = scr_02_00_FieldBaseControl;
using eSTATE_LIST = Control::eSTATE_LIST;
using eSTAGEOPEN_TYPE = Control::eSTAGEOPEN_TYPE;
using eResult = scr_02_00_FieldResultControl::eState;

// Swipe angle in degrees. Cells are numbered down the columns, cell = column * 4 + row with row 0
// on top, so this swipe merges cells 0 and 1, the top two of the left column.
constexpr float kUp = 135.0f;
constexpr int N = ToInt(eDIFFICULT_LEVEL::Normal);
constexpr int H = ToInt(eDIFFICULT_LEVEL::Hard);

// A store that counts its saves.
class CountingPrefs : public rt::MemoryPrefs {
public:
    bool save() override {
        // The call is counted before the base class answers, so a save that returned false would
        // count too.
        ++saves;
        return rt::MemoryPrefs::save();
    }
    int saves = 0;
};

// Records the analytics hooks.
class HookLog : public AnalyticsSink {
public:
    void OnHook(const AnalyticsCall& call) override { hooks.push_back(call.hook); }
    // Compares whole hook names; a hook that merely contains the text is not counted.
    int count(const std::string& hook) const { return static_cast<int>(std::count(hooks.begin(), hooks.end(), hook)); }
    std::vector<std::string> hooks;
};

struct Square {
    int cell;
    int level;
};

// Fixture for a whole stage in a world of its own. A test opens a substage, lays out a board,
// swipes, and then reads the state machine, the hub, the recorded scene request and the save
// counter. The store outlives each world, so a second Open in one test finds what the first one
// saved.
class StageEnd : public testing::Test {
protected:
    void TearDown() override { world.reset(); }

    // Opens a substage with the system root in place, so that scene requests are recorded; `seed`
    // runs on the hub first (what the player achieved before).
    void Open(int stage, int substage, int dif, const std::function<void(scr_GameDataControl&)>& seed = {}) {
        // The old world goes before the new one is built, so the singletons behind Hub() and
        // Root() never have two worlds at once. Prefs and sink are set before the launch, so that
        // everything after it uses them.
        world.reset();
        world = std::make_unique<rt::World>();
        world->set_prefs(&store);
        AnalyticsController::SetSink(*world, &log);
        // A fixed seed keeps the random panels the same from run to run.
        UtilsControl::SetSeed(7);
        RegisterMsgWindowTemplates(*world);
        app::LaunchStage(*world, stage, substage, dif);
        EnsureSystemManagers(*world)->StartAnswered();
        // The seed has to run before the first frames: the stage sets its board, cooldowns and
        // display up from the hub during them, and later changes would miss that.
        if (seed) seed(Hub());
        Frames(3);
        // A failed ASSERT only returns from Open; the calling test carries on after it.
        ASSERT_NE(C(), nullptr);
        ASSERT_EQ(C()->m_State, eSTATE_LIST::MOVE);
    }
    // The state is noted once, after the step. A state entered and left within one step does not
    // show up in path. Open leaves path alone, so tests that compare it clear it first.
    void Frame() {
        world->input().begin_frame();
        world->step(rt::kFrameSeconds);
        if (C()) path.push_back(C()->m_State);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Frames until `done` or `seconds` of game time have passed; the seconds it took, or -1.
    float Until(const std::function<bool()>& done, float seconds) {
        float t = 0.0f;
        while (t < seconds) {
            // Checked before stepping, so a condition that already holds gives 0 and no frame
            // runs. Time is counted in fixed frame lengths, not by a clock, so the limits do not
            // depend on the speed of the machine.
            if (done()) return t;
            Frame();
            t += rt::kFrameSeconds;
        }
        // The last step may have met the condition just as time ran out, hence one more look.
        // Callers test for at least 0, since -1 means it never came.
        return done() ? t : -1.0f;
    }
    void Swipe(float deg) {
        // The eight frames let the gesture play and the board answer, so tests can read the
        // resulting state right after the call.
        world->input().queue_swipe({414, 896}, deg, 200.0f);
        Frames(8);
    }
    // Press and release need a frame each to be seen as a tap. The steps are made directly, not
    // through Frame, so the states they pass are not added to path.
    void Tap() {
        world->input().begin_frame();
        world->input().mouse_button(true, {414, 400});
        world->step(rt::kFrameSeconds);
        world->input().begin_frame();
        world->input().mouse_button(false, {414, 400});
        world->step(rt::kFrameSeconds);
    }
    // Replaces the board and saves it as the latest snapshot, with a running score.
    void Layout(const std::vector<Square>& squares, int catCell, int score) {
        scr_02_00_PnlManager* board = C()->Board();
        board->DeleteAllPanels();
        int highest = 0;
        for (const Square& sq : squares) {
            board->MakeObj(static_cast<ePANEL_LEVEL>(sq.level), sq.cell, sq.cell == catCell);
            highest = std::max(highest, sq.level);
        }
        // MakeObj places panels one by one; the highest level on the board is set here by hand to
        // match the new layout.
        board->m_Model.m_MaxObjType = static_cast<ePANEL_LEVEL>(highest);
        // The board and the display each hold a score, and both must be given the same value
        // before the board is saved.
        board->SetScore(score);
        C()->UI()->SetSaveDataScore(score);
        board->SavePnlData(false);
        board->SavePnlData(false);
        Frame();
    }
    // One merge (cells 0 and 1, swipe Up) from the goal of the play.
    void OneFromGoal(int score = 500) {
        // The goal is looked up for the substage being played, so this works after any Open. For
        // 1-1 the goal is 5: two panels of 4 become a 5 and add 32, which takes 500 to 532. The 3
        // on cell 5 stays and counts in the coins.
        const auto play = Control::CurrentPlay();
        const int goal = ToInt(C()->m_FieldClearData.GetClearPanel(play.s, play.u));
        Layout({{0, goal - 1}, {1, goal - 1}, {5, 3}}, 0, score);
    }
    // A full checkerboard of eight 2s and eight 1s. No two neighbours are equal and no cell is
    // free, so a swipe can neither move nor merge anything and the stage turns to failure. Cell 15
    // gives (3 + 3) % 2 = 0, so the cat sits on a 2.
    void Stuck() {
        std::vector<Square> squares;
        for (int i = 0; i < 16; ++i)
            squares.push_back({i, ((i / 4) + (i % 4)) % 2 == 0 ? 2 : 1});
        Layout(squares, 15, 500);
    }
    std::vector<std::string> Path() const {
        std::vector<std::string> out;
        // Drops repeats of the same state in a row, so the result does not depend on how many
        // frames a state lasted. A state that is entered again later is listed again.
        for (eSTATE_LIST s : path) {
            if (out.empty() || out.back() != ToString(s)) out.emplace_back(ToString(s));
        }
        return out;
    }
    scr_10_00_MsgWindowBaseControl* Top() const { return TopMsgWindow(*world); }
    std::string TopKind() const { return Top() ? Top()->m_Kind : "-"; }
    // Clicks a button of the topmost window by name, without checking that it is visible; use
    // Shown for that. The two frames let the answer take effect and a following window open.
    void Press(const std::string& button) {
        scr_10_00_MsgWindowBaseControl* w = Top();
        ASSERT_NE(w, nullptr) << "no window for " << button;
        rt::Object* o = w->object()->find_deep(button);
        ASSERT_NE(o, nullptr) << button;
        o->get<rt::Button>()->click();
        Frames(2);
    }
    // False when no window is open, when it has no such button, and when the button or a parent of
    // it is switched off.
    bool Shown(const std::string& button) const {
        const rt::Object* o = Top() ? Top()->object()->find_deep(button) : nullptr;
        return o && o->active_in_hierarchy();
    }

    // Null before Open and whenever the world has no stage, which is why Frame asks before it
    // notes a state.
    Control* C() const { return world ? FindStageControl(*world) : nullptr; }
    scr_GameDataControl& Hub() const { return *scr_GameDataControl::Instance(); }
    scr_00_00_SystemBaseControl& Root() const { return *scr_00_00_SystemBaseControl::Instance(); }
    bool PendingWrites() const { return store.has_pending_changes(); }

    // Store and log are declared before the world, which holds pointers to both, so they are
    // destroyed after it.
    CountingPrefs store;
    HookLog log;
    std::unique_ptr<rt::World> world;
    std::vector<eSTATE_LIST> path;
};

// ---- the clear ------------------------------------------------------------------------------------

TEST_F(StageEnd, FirstClearIsWrittenInOneSaveAndWaitsForATapToGoHome) {
    Open(1, 1, N);
    OneFromGoal();
    path.clear();
    Swipe(kUp);
    int savesBefore = -1;
    ASSERT_GE(Until(
                  [&] {
                      // The baseline is taken the first time END_CLEAR is seen, with -1 meaning
                      // not yet. Saves made by the winning move itself are thereby left out, and
                      // only the bookkeeping up to END is counted.
                      if (C()->m_State == eSTATE_LIST::END_CLEAR && savesBefore < 0) savesBefore = store.saves;
                      return C()->m_State == eSTATE_LIST::END;
                  },
                  5.0f),
              0.0f);
    EXPECT_EQ(store.saves - savesBefore, 1) << "the whole clear goes to the store in one save";
    EXPECT_FALSE(PendingWrites());

    // The cleared record, not the next one.
    EXPECT_EQ(Hub().GetStageClearCount(0, 0), 1);
    EXPECT_FALSE(Hub().GetIsPlayData(0, 0, N));
    EXPECT_EQ(Hub().GetObjectType(0, 0, N, 0, 0), 0) << "the finished board is gone";
    // 500 from the layout plus 32 for the merged 5. The next substage must stay at 0: the hub's
    // last play moves on during the clear, so a score written after that would land there.
    EXPECT_EQ(Hub().GetHighScore(0, 0, N), 532);
    EXPECT_EQ(Hub().GetHighScore(0, 1, N), 0);
    EXPECT_EQ(Hub().GetStageClearCount(0, 1), 0);
    // What the clear opened, and where play goes on.
    EXPECT_TRUE(Hub().GetStageOpen(0, 1));
    EXPECT_EQ(Hub().GetLastPlaySubStage(), 1);
    EXPECT_TRUE(Hub().GetStageEasy(0, 0));
    EXPECT_EQ(Hub().GetHomeState(), ToInt(eHOME_STATE::ReleaseNormalAnim));
    // (532 score + 32 clear panel + 8) / 10
    EXPECT_EQ(Hub().GetCoinPoint(), 57);
    // The display keeps the goal of the substage just cleared, although the hub already points to
    // 1-2.
    EXPECT_EQ(C()->UI()->ShownGoal(), 5);

    // The clear movie is not registered: the clear picture stands in and the count still runs.
    const scr_02_00_FieldResultControl* result = C()->Result();
    EXPECT_EQ(result->m_MovieName, "mov_clear_1");
    ASSERT_GE(Until([&] { return C()->m_State == eSTATE_LIST::TOUCH_WAIT; }, 12.0f), 0.0f);
    EXPECT_EQ(C()->Board()->m_ResState, scr_02_00_PnlManager::eRESULT_STATE::End);
    EXPECT_EQ(Path(),
              (std::vector<std::string>{"MOVE", "CLEAR_ZOOMWAIT", "CLEAR_WAIT", "END_CLEAR", "END", "TOUCH_WAIT"}));
    EXPECT_EQ(Root().m_ReqScene, eSCENE_TYPE::None) << "nothing leaves before the tap";
    Tap();
    EXPECT_EQ(C()->m_State, eSTATE_LIST::END);
    EXPECT_EQ(Root().m_ReqScene, eSCENE_TYPE::Home);
    EXPECT_FALSE(C()->m_HomeWithInterstitial) << "the first clear of 1-1 shows no advertisement";
    EXPECT_EQ(log.count("AdsInterstitial"), 0);
    // Read again after the count and the tap, so a second grant by the result display or on the
    // way home would show here.
    EXPECT_EQ(Hub().GetCoinPoint(), 57) << "the coins are granted once";
}

TEST_F(StageEnd, ClearOfAnAlreadyClearedSubstageShowsAnInterstitialAndOpensNothing) {
    Open(1, 1, N, [](scr_GameDataControl& hub) {
        // One earlier clear makes this the second, which brings the advertisement. With 1-2 open
        // already there is nothing left to open, so home gets the plain Stage state and last play
        // does not move.
        hub.SetStageClearCount(0, 0, 1);
        hub.SetStageOpen(0, 1, true);
    });
    OneFromGoal();
    Swipe(kUp);
    ASSERT_GE(Until([&] { return C()->m_State == eSTATE_LIST::TOUCH_WAIT; }, 15.0f), 0.0f);
    EXPECT_EQ(C()->m_OpenType, eSTAGEOPEN_TYPE::None);
    EXPECT_EQ(Hub().GetHomeState(), ToInt(eHOME_STATE::Stage));
    EXPECT_EQ(Hub().GetStageClearCount(0, 0), 2);
    EXPECT_EQ(Hub().GetLastPlaySubStage(), 0) << "play stays where it was";
    Tap();
    EXPECT_TRUE(C()->m_HomeWithInterstitial);
    EXPECT_EQ(log.count("AdsInterstitial"), 1);
}

TEST_F(StageEnd, FirstClearOfStageOneFourReleasesTheDailiesOnce) {
    Open(1, 4, N);
    OneFromGoal();
    Swipe(kUp);
    ASSERT_GE(Until([&] { return C()->m_State == eSTATE_LIST::END; }, 5.0f), 0.0f);
    EXPECT_TRUE(Hub().GetDailyOpen());
    // Cleared again with the dailies closed: they stay closed.
    Open(1, 4, N, [](scr_GameDataControl& hub) { hub.SetDailyOpen(false); });
    OneFromGoal();
    Swipe(kUp);
    ASSERT_GE(Until([&] { return C()->m_State == eSTATE_LIST::END; }, 5.0f), 0.0f);
    EXPECT_EQ(Hub().GetStageClearCount(0, 3), 2);
    EXPECT_FALSE(Hub().GetDailyOpen());
}

// The end of a fifth substage: white, the closing movie, home by itself. The waits and the ending
// chosen come from the play that was cleared, not from the hub's last play that the clear moved on.
TEST_F(StageEnd, FifthSubstagePlaysItsClosingMovieAndGoesHomeByItself) {
    const struct {
        int stage;
        int dif;
        bool hardOpen;
        const char* movie;
        float wait;
        bool interstitial;
        eSTAGEOPEN_TYPE open;
    } cases[] = {
        {1, N, false, "mov_ed_1", Control::kConnectWait, true, eSTAGEOPEN_TYPE::Normal_Open},
        {5, N, false, "mov_ed_5", Control::kEDWait, false, eSTAGEOPEN_TYPE::HardStage_Open},
        {5, H, true, "mov_true_ed", Control::kTrueEDWait, false, eSTAGEOPEN_TYPE::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.movie);
        // Each case starts from an empty store. Otherwise the 5-5 clear on Normal would leave Hard
        // opened for the next case, and the openings expected here would depend on the order of
        // the table.
        store.delete_all();
        log.hooks.clear();
        Open(c.stage, 5, c.dif, [&c](scr_GameDataControl& hub) {
            // A play of 5-5 on Hard needs Hard opened in general, which the flag of 1-1 stands
            // for, and 5-1 open on both difficulties.
            if (c.hardOpen) {
                hub.SetStageHard(0, 0, true);
                hub.SetStageOpen(4, 0, true);
                hub.SetStageHard(4, 0, true);
            }
        });
        // A stand-in for the movie, so that it plays and its wait can be seen.
        auto clip = std::make_shared<rt::VideoClip>();
        clip->name = c.movie;
        clip->duration = 40.0;
        clip->add_fill(rt::Color::rgb(0x223344));
        // Videos belong to the world, so the clip can only be added after Open has built it, and
        // before the clear asks for it by name.
        world->videos().add(c.movie, clip);
        OneFromGoal();
        Swipe(kUp);
        ASSERT_GE(Until([&] { return C()->m_IsWhiteOut; }, 20.0f), 0.0f);
        EXPECT_EQ(C()->Result()->m_MovieName, c.movie);
        EXPECT_FALSE(C()->Result()->m_IsMovieFailed);
        // Read at the white-out, when the wait has just been set; the tolerance allows for a few
        // frames having run.
        EXPECT_NEAR(C()->m_FadeOutWaitTime, c.wait, 0.1f);
        EXPECT_EQ(C()->m_OpenType, c.open);
        EXPECT_EQ(Root().m_ReqScene, eSCENE_TYPE::None);
        // The lower bound does two jobs: it rejects a return home more than half a second early,
        // and it rejects the -1 of a request that never came.
        ASSERT_GE(Until([&] { return Root().m_ReqScene == eSCENE_TYPE::Home; }, c.wait + 1.0f), c.wait - 0.5f);
        EXPECT_EQ(C()->m_HomeWithInterstitial, c.interstitial);
        world->videos().remove(c.movie);
    }
}

TEST_F(StageEnd, ClosingMovieThatCannotBePlayedStillEndsAtHome) {
    Open(2, 5, N);
    OneFromGoal();
    Swipe(kUp);
    // The limit is far above the 14 s accepted below, so a stage that is merely slow fails on the
    // time and one that hangs fails on the -1.
    const float t = Until([&] { return Root().m_ReqScene == eSCENE_TYPE::Home; }, 30.0f);
    ASSERT_GE(t, 0.0f) << "no closing movie, still home";
    EXPECT_TRUE(C()->Result()->m_IsMovieFailed);
    EXPECT_LT(t, 14.0f) << "no long wait for a movie that is not there";
    // Stage indexes start at 0: clearing 2-5 opens 3-1, that is (2, 0), and sets the unlock
    // animation of stage index 2.
    EXPECT_TRUE(Hub().GetStageOpen(2, 0));
    EXPECT_TRUE(Hub().GetIsUnLockAnim(2));
}

// ---- the give-up window and the failure -----------------------------------------------------------

TEST_F(StageEnd, GiveUpWindowAnswersLeadBackToPlayOrToItAgain) {
    Open(1, 1, N);
    Stuck();
    path.clear();
    Swipe(kUp);
    EXPECT_EQ(Path(), (std::vector<std::string>{"MOVE", "END_FAILED", "END_FAILED_WAIT"}));
    ASSERT_EQ(TopKind(), "GiveUp");
    EXPECT_TRUE(Shown("AdsBtn")) << "align is offered once per play";

    // Back: play again (a skill could help); the next swipe opens the window again.
    Press("BackBtn");
    EXPECT_EQ(C()->m_State, eSTATE_LIST::MOVE);
    Swipe(kUp);
    ASSERT_EQ(TopKind(), "GiveUp");

    // End, then No: the give-up window again.
    Press("OkBtn");
    ASSERT_EQ(TopKind(), "MsgCom");
    Press("BackBtn");
    Frames(2);
    EXPECT_EQ(C()->m_State, eSTATE_LIST::END_FAILED_WAIT);
    ASSERT_EQ(TopKind(), "GiveUp");

    // A rewarded video that is skipped or fails: the window again, and nothing is aligned.
    const std::vector<int> before = C()->Board()->m_Model.Levels();
    for (auto r :
         {AdsManager::eREWARD_RESULT::SKIP, AdsManager::eREWARD_RESULT::FAIL, AdsManager::eREWARD_RESULT::NONE}) {
        Top()->ReqClose(eCALLBACK_TYPE::Back);  // the window goes, as the request would take it
        // PnlAlignOrder is called directly in place of the video's answer. Closing the window with
        // Back leads to play, as seen above, so the waiting state is put back by hand before the
        // answer arrives.
        C()->m_State = eSTATE_LIST::END_FAILED_WAIT;
        C()->PnlAlignOrder(ToInt(r));
        Frames(2);
        EXPECT_EQ(C()->m_State, eSTATE_LIST::END_FAILED_WAIT);
        EXPECT_EQ(TopKind(), "GiveUp");
        // Compared with the board taken before the loop, so a partial align in any of the three
        // rounds would be noticed. The offer below must also remain unused.
        EXPECT_EQ(C()->Board()->m_Model.Levels(), before);
    }
    EXPECT_FALSE(Hub().GetIsAdsGatherData(0, 0, N));
}

TEST_F(StageEnd, AlignAfterAWatchedVideoSortsTheBoardOncePerPlay) {
    Open(1, 1, N);
    Stuck();
    Swipe(kUp);
    ASSERT_EQ(TopKind(), "GiveUp");
    Top()->ReqClose(eCALLBACK_TYPE::Ads);
    C()->PnlAlignOrder(ToInt(AdsManager::eREWARD_RESULT::SHOW));
    ASSERT_GE(Until([&] { return C()->m_State == eSTATE_LIST::MOVE; }, 3.0f), 0.0f);
    // The highest levels fill the top row from the top-right corner, the cat on cell 12.
    const std::vector<int> levels = C()->Board()->m_Model.Levels();
    // Cells 12, 8, 4, 0 are the top row from right to left and 13, 9, 5, 1 the second row. The
    // eight 2s of the stuck board fill exactly these, which leaves the lower rows to the 1s.
    for (int cell : {12, 8, 4, 0, 13, 9, 5, 1})
        EXPECT_EQ(levels[static_cast<std::size_t>(cell)], 2) << cell;
    EXPECT_TRUE(C()->Board()->m_Model.IsCat(12));
    EXPECT_TRUE(Hub().GetIsAdsGatherData(0, 0, N));
    EXPECT_FALSE(PendingWrites()) << "the aligned board and the used offer are saved";

    // Stuck again later: the offer is gone, also after leaving and coming back.
    Stuck();
    // A new world on the same store stands for leaving and coming back. The used offer is read
    // from the save into m_PanelAlignAds, and the window then hides its button.
    Open(1, 1, N);
    EXPECT_TRUE(C()->m_PanelAlignAds);
    Stuck();
    Swipe(kUp);
    ASSERT_EQ(TopKind(), "GiveUp");
    EXPECT_FALSE(Shown("AdsBtn"));
}

TEST_F(StageEnd, FailureCountsTheBoardIntoCoinsAndGoesHomeFailed) {
    Open(1, 2, N);
    Stuck();
    Swipe(kUp);
    Press("OkBtn");
    // Taken between the two presses: the first OkBtn only opens the confirmation, and the second
    // writes the failure.
    const int saves = store.saves;
    Press("OkBtn");
    EXPECT_EQ(C()->m_State, eSTATE_LIST::END);
    EXPECT_EQ(store.saves - saves, 1) << "the failure goes to the store in one save";
    // (500 + 8 * 4 + 8 * 2) / 10
    EXPECT_EQ(Hub().GetCoinPoint(), 54);
    EXPECT_EQ(Hub().GetStageFailedCount(0, 1), 1);
    EXPECT_EQ(Hub().GetStageClearCount(0, 1), 0);
    EXPECT_FALSE(Hub().GetIsPlayData(0, 1, N));
    EXPECT_EQ(Hub().GetHighScore(0, 1, N), 500);
    EXPECT_EQ(Hub().GetHomeState(), ToInt(eHOME_STATE::FailedStage));

    // The failure picture of the substage, 2 s, then it fades; the count runs meanwhile.
    Frames(2);
    const scr_02_00_FieldResultControl* result = C()->Result();
    ASSERT_TRUE(result->m_SpriteImage->object()->active_self());
    EXPECT_EQ(result->m_SpriteImage->image(), "stage/fail_2");
    const float gone = Until([&] { return !result->m_SpriteImage->object()->active_self(); }, 4.0f);
    // The time is measured from a few frames after the failure: Press ran two after its click, and
    // two more followed. The tolerance covers them.
    EXPECT_NEAR(gone, 2.0f + 0.16666667f, 0.1f);
    ASSERT_GE(Until([&] { return Root().m_ReqScene == eSCENE_TYPE::Home; }, 12.0f), 0.0f);
    // The failed substage decides the advertisement: 1-2 has no clear yet, so one is shown.
    EXPECT_EQ(log.count("AdsInterstitial"), 1);
    EXPECT_EQ(Hub().GetCoinPoint(), 54);
}

// ---- the stage menu, options and restarts ---------------------------------------------------------

TEST_F(StageEnd, RedoSavesTheDiscardedPlayBeforeTheStageReloads) {
    Open(1, 1, N);
    Layout({{0, 3}, {4, 2}}, 0, 40);
    // This call brings up the window that holds ResetBtn; its OkBtn question follows as a second
    // window.
    C()->SkillCallBack(eSKILL_TYPE::None);
    Frames(2);
    Press("ResetBtn");
    Press("OkBtn");
    EXPECT_FALSE(PendingWrites()) << "saved before the reload";
    // Read from the store by key, not through the hub. Stage and substage count from 0 in the keys
    // and Normal is Difficult1. Cell 0 held a 3 in the layout, so the 0 below shows that the
    // discarded board was cleared.
    EXPECT_EQ(store.get_int("Stage0_SubStage0_Difficult1_PlayFlag"), 0);
    EXPECT_EQ(store.get_int("Stage0_SubStage0_Difficult1_Prev0_PanelNo0_ObjType"), 0);
    // The scene request is only recorded, so the old stage is still there to be looked at.
    EXPECT_EQ(Root().m_ReqScene, eSCENE_TYPE::Stage1);
    EXPECT_EQ(log.count("AdsInterstitial"), 1);
}

TEST_F(StageEnd, ClosingAMenuWindowReturnsToTheStateTheStageWasIn) {
    Open(1, 1, N);
    // Each button of the stage's menu bar: its window holds the stage, closing it lets play go on.
    for (const char* button : {"OptionBtn", "ShopBtn", "GalleryBtn"}) {
        SCOPED_TRACE(button);
        rt::Object* bar = world->find("StageCanvas/MenuBar");
        ASSERT_NE(bar, nullptr);
        auto* menu = bar->get<scr_10_01_MenuControl>();
        ASSERT_NE(menu, nullptr);
        Hub().SetIsEnableMenu(true);
        rt::Object* b = bar->find(button);
        ASSERT_NE(b, nullptr);
        b->get<rt::Button>()->click();
        Frames(2);
        EXPECT_EQ(C()->m_State, eSTATE_LIST::OPTION);
        ASSERT_NE(Top(), nullptr);
        Top()->ReqClose(eCALLBACK_TYPE::Cancel);
        // The window needs some frames to close before the stage gets its state back.
        Frames(30);
        EXPECT_EQ(C()->m_State, eSTATE_LIST::MOVE);
    }

    // The clear panel is made while a window is open: the clear goes on once it closes.
    OneFromGoal();
    Swipe(kUp);
    ASSERT_EQ(C()->m_State, eSTATE_LIST::CLEAR_ZOOMWAIT);
    C()->CallOption();
    // The zoom runs out behind the window while the state stays OPTION. EndOption must therefore
    // lead on to CLEAR_WAIT; going back to CLEAR_ZOOMWAIT could wait for an end that has already
    // passed.
    Frames(60);
    EXPECT_EQ(C()->m_State, eSTATE_LIST::OPTION);
    C()->EndOption();
    EXPECT_EQ(C()->m_State, eSTATE_LIST::CLEAR_WAIT);
    ASSERT_GE(Until([&] { return C()->m_State == eSTATE_LIST::TOUCH_WAIT; }, 15.0f), 0.0f);
}

// ---- setting a play up ----------------------------------------------------------------------------

TEST_F(StageEnd, SetUpResumesTheSavedBoardWhateverBoostIsHeldAndStartsFreshPlaysAtTheirCooldown) {
    const struct {
        const char* name;
        bool saved;
        int dif;
        eBOOST_TYPE boost;
        int cooldown;
    } cases[] = {
        {"fresh, Normal", false, N, eBOOST_TYPE::None, 4},
        {"fresh, Hard", false, H, eBOOST_TYPE::None, 8},
        {"resumed with a boost held", true, N, eBOOST_TYPE::MaxPanel, 2},
        {"resumed on Hard with another boost", true, H, eBOOST_TYPE::PrevPanel, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.delete_all();
        Open(1, 2, c.dif, [&c](scr_GameDataControl& hub) {
            hub.SetBoostType(ToInt(c.boost));
            if (!c.saved) return;
            // The hub keeps two snapshots of a play, prev 0 and 1. Both get the same board: a cat
            // of level 5 on cell 3 and a 1 on cell 7.
            for (int prev = 0; prev < 2; ++prev) {
                hub.SetObjectType(0, 1, c.dif, prev, 3, 5);
                hub.SetObjectType(0, 1, c.dif, prev, 7, 1);
                hub.SetIsCat(0, 1, c.dif, prev, 3, true);
                hub.SetScore(0, 1, c.dif, prev, 77);
            }
            // The setter takes the count before the type, while the getter ends with the type. All
            // are ints, so swapping them would compile without a word.
            for (int type = 1; type <= 4; ++type)
                hub.SetSkillCTCount(0, 1, c.dif, c.cooldown, type);
            hub.SetIsPlayData(0, 1, c.dif, true);
        });
        const std::vector<int> levels = C()->Board()->m_Model.Levels();
        int panels = 0;
        for (int level : levels)
            panels += level > 0;
        if (c.saved) {
            EXPECT_EQ(levels[3], 5);
            EXPECT_EQ(levels[7], 1);
            // Exactly the two saved panels: neither the boost nor the fresh start added one.
            EXPECT_EQ(panels, 2);
            EXPECT_TRUE(C()->Board()->m_Model.IsCat(3));
            EXPECT_EQ(C()->UI()->GetScore(), 77);
        } else {
            EXPECT_EQ(panels, 2);
            EXPECT_EQ(C()->UI()->GetScore(), 0);
        }
        // Holds in all four cases: a fresh play is marked as running from its start, so leaving at
        // once still resumes it.
        EXPECT_TRUE(Hub().GetIsPlayData(0, 1, c.dif));
        for (int type = 1; type <= 4; ++type) {
            EXPECT_EQ(Hub().GetSkillCTCount(0, 1, c.dif, type), c.cooldown) << type;
            EXPECT_EQ(C()->UI()->m_SkillBtnPrfs[static_cast<std::size_t>(type)]->GetCTNum(), c.cooldown);
        }
    }
}

// ---- the display ----------------------------------------------------------------------------------

TEST_F(StageEnd, DisplayShowsGoalCatHeightCooldownsAndBest) {
    Open(1, 3, N, [](scr_GameDataControl& hub) { hub.SetHighScore(0, 2, N, 1234); });
    const scr_02_00_FieldUIControl* ui = C()->UI();
    // 1-3 clears at RANK7; a fresh board's cat starts at RANK2.
    EXPECT_EQ(ui->ShownGoal(), 7);
    EXPECT_EQ(ui->ShownCatGoal(), 2);
    EXPECT_EQ(ui->m_HighScore->text(), "MAX SCORE:1234");
    EXPECT_EQ(ui->m_ScoreText->text(), "SCORE");
    // The list is indexed by skill type, and the types used here run from 1 to 4.
    for (int type = 1; type <= 4; ++type) {
        const scr_02_00_FieldItemControl* item = ui->m_SkillBtnPrfs[static_cast<std::size_t>(type)].get();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetCTNum(), 4) << "a new play on Normal starts at 4";
        EXPECT_FALSE(item->GetSkillBtn()->interactable());
    }
    Hub().SetSkillHave(ToInt(eSKILL_TYPE::Clean), 3);
    // The count is changed in the hub only; one frame is enough for the display to take it over.
    Frame();
    EXPECT_EQ(ui->m_SkillBtnPrfs[ToInt(eSKILL_TYPE::Clean)]->m_HaveSkillCmnNum->text(), "3");
}

// Builds a single item by hand with just the parts it writes to, so the cooldown display is tested
// without a stage.
TEST(StageDisplay, SkillButtonShowsItsCooldown) {
    rt::World world;
    rt::Object* o = world.create("Item");
    auto* item = o->add<scr_02_00_FieldItemControl>();
    rt::Object* b = o->create_child("Button");
    item->m_BtnSkill = b->add<rt::Button>();
    rt::Object* shade = o->create_child("Shade");
    item->m_CTSprite = shade->add<rt::UiImage>();
    rt::Object* num = o->create_child("CT");
    item->m_CTCmnNum = num->add<rt::UiText>();
    const struct {
        int stored;
        int max;
        std::string shown;
        float fill;
        bool shade;
        bool usable;
    } cases[] = {
        {4, 4, "4", 1.0f, true, false},   {1, 4, "1", 0.25f, true, false}, {0, 4, "0", 0.0f, false, true},
        {-3, 4, "0", 0.0f, false, true},  {8, 8, "8", 1.0f, true, false},  {3, 0, "3", 1.0f, true, false},
        {12, 8, "12", 1.0f, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + "/" + std::to_string(c.max));
        // The fill is the count over this maximum, so 1 of 4 gives 0.25. A maximum of 0 shows a
        // full shade, 12 of 8 is held at 1 though the text still says 12, and -3 is shown as 0 and
        // usable.
        item->SetSkillCTMaxCount(c.max);
        item->SetCTNum(c.stored);
        EXPECT_EQ(item->m_CTCmnNum->text(), c.shown);
        EXPECT_EQ(shade->active_self(), c.shade);
        // With the shade off its fill cannot be seen, so it is compared only when the shade is on.
        if (c.shade) {
            EXPECT_FLOAT_EQ(item->m_CTSprite->fill_amount, c.fill);
        }
        EXPECT_EQ(item->GetSkillBtn()->interactable(), c.usable);
        // Cooling down clears interactable and leaves enabled set; the two must not be exchanged.
        EXPECT_TRUE(item->GetSkillBtn()->enabled()) << "a button cooling down keeps its look";
    }
}

TEST(StageDisplay, KittenPoseByHeightAndGoal) {
    // The pose depends on how far the cat is below the goal: 5 levels give 0, 3 or 4 give 1, and 2
    // or 1 give 2. For a goal of 9, level 4 is pose 0, level 6 pose 1 and level 7 pose 2.
    const struct {
        int clear;
        int level;
        int pose;
    } cases[] = {
        {5, 2, 1}, {5, 3, 2}, {5, 4, 2},  {9, 4, 0},  {9, 5, 1},   {9, 6, 1},
        {9, 7, 2}, {9, 8, 2}, {13, 8, 0}, {13, 9, 1}, {13, 11, 2}, {13, 12, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Control::KittenPose(c.level, c.clear), c.pose) << c.level << " toward " << c.clear;
}

// ---- rules without a stage ------------------------------------------------------------------------

class NextStage : public testing::Test {
protected:
    void SetUp() override {
        // The store goes in before the hub is set up, because the hub loads through
        // SaveDataControl. TearDown takes it out again, since that pointer is static and would
        // outlive this fixture's store.
        SaveDataControl::SetStore(&store);
        hub = world.create("Hub")->add<scr_GameDataControl>();
        hub->StartUpDataSet();
    }
    void TearDown() override { SaveDataControl::SetStore(nullptr); }
    rt::MemoryPrefs store;
    rt::World world;
    scr_GameDataControl* hub = nullptr;
};

TEST_F(NextStage, OpeningAfterAClearByCase) {
    struct Case {
        const char* name;
        // Stage, substage and difficulty of the cleared play. Stages and substages count from 0,
        // so 3-3 is written 2, 2.
        int s, u, d;
        std::function<void(scr_GameDataControl&)> before;
        eSTAGEOPEN_TYPE result;
        // Where play goes on afterwards. In the cases that open nothing this equals s and u.
        int nextS, nextU;
        std::function<void(const scr_GameDataControl&)> check;
    };
    const Case cases[] = {
        {"1-1 Normal, first",
         0,
         0,
         N,
         {},
         eSTAGEOPEN_TYPE::Normal_Open,
         0,
         1,
         [](const scr_GameDataControl& h) {
             EXPECT_TRUE(h.GetStageOpen(0, 1));
             EXPECT_EQ(h.GetLastStageDif(0), N);
             // An opening within the same stage sets no unlock animation; the next case, which
             // crosses into stage 2, does.
             EXPECT_FALSE(h.GetIsUnLockAnim(0));
         }},
        {"1-5 Normal: the next stage and its key",
         0,
         4,
         N,
         {},
         eSTAGEOPEN_TYPE::Normal_Open,
         1,
         0,
         [](const scr_GameDataControl& h) {
             EXPECT_TRUE(h.GetStageOpen(1, 0));
             EXPECT_TRUE(h.GetIsUnLockAnim(1));
             EXPECT_EQ(h.GetReviewState(), ToInt(eREVIEW_STATE::Review));
         }},
        {"1-2 again, its successor open",
         0,
         1,
         N,
         [](scr_GameDataControl& h) { h.SetStageOpen(0, 2, true); },
         eSTAGEOPEN_TYPE::None,
         0,
         1,
         {}},
        {"1-2 Hard", 0, 1, H,
         [](scr_GameDataControl& h) {
             // On Hard the next substage is already open on Normal, so what the clear adds is its
             // Hard flag. Without the flag set here 1-3 would be new on both counts.
             h.SetStageOpen(0, 2, true);
             h.SetStageHard(0, 1, true);
         },
         eSTAGEOPEN_TYPE::Hard_Open, 0, 2, [](const scr_GameDataControl& h) { EXPECT_TRUE(h.GetStageHard(0, 2)); }},
        {"2-5 Hard opens 3-1 on Hard", 1, 4, H, [](scr_GameDataControl& h) { h.SetStageOpen(2, 0, true); },
         eSTAGEOPEN_TYPE::Hard_Open, 2, 0,
         [](const scr_GameDataControl& h) {
             EXPECT_TRUE(h.GetStageHard(2, 0));
             EXPECT_EQ(h.GetLastStageDif(2), H);
         }},
        {"5-5 Normal, first: Hard for every stage",
         4,
         4,
         N,
         {},
         eSTAGEOPEN_TYPE::HardStage_Open,
         0,
         0,
         [](const scr_GameDataControl& h) {
             // The first 5-5 clear on Normal leads back to 1-1, with Hard as the last difficulty
             // of all five stages, so the next play starts there.
             EXPECT_TRUE(h.GetStageHard(0, 0));
             EXPECT_TRUE(h.GetHardPopEnable());
             EXPECT_TRUE(h.GetStageEasy(4, 4));
             for (int s = 0; s < 5; ++s)
                 EXPECT_EQ(h.GetLastStageDif(s), H) << s;
         }},
        {"5-5 Normal after Hard opened",
         4,
         4,
         N,
         [](scr_GameDataControl& h) {
             // The Hard flag of 1-1 tells that Hard was released before, so the same clear opens
             // nothing and play stays at 5-5.
             h.SetStageHard(0, 0, true);
             h.SetStageOpen(4, 0, true);
         },
         eSTAGEOPEN_TYPE::None,
         4,
         4,
         {}},
        {"5-5 Hard: the last stage cleared", 4, 4, H,
         [](scr_GameDataControl& h) {
             h.SetStageOpen(4, 0, true);
             h.SetStageHard(4, 0, true);
         },
         eSTAGEOPEN_TYPE::None, 4, 4, [](const scr_GameDataControl& h) { EXPECT_TRUE(h.GetIsLastStageClear()); }},
        {"3-3 bought with coins, first clear", 2, 2, N, [](scr_GameDataControl& h) { h.SetStageOpen(2, 2, true); },
         eSTAGEOPEN_TYPE::Normal_Open, 2, 3,
         [](const scr_GameDataControl& h) {
             EXPECT_TRUE(h.GetStageOpen(2, 3));
             EXPECT_FALSE(h.GetStageOpen(2, 1)) << "what was skipped stays closed";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub->StartUpDataSet();
        // The hub is made to look as if the case's play had just ended. OpenNewStage moves the
        // last play on when it opens something, so the starting point must be known.
        hub->SetLastPlayStage(c.s);
        hub->SetLastPlaySubStage(c.u);
        hub->SetLastStageDif(c.s, c.d);
        if (c.before) c.before(*hub);
        EXPECT_EQ(Control::OpenNewStage(*hub, c.s, c.u, c.d), c.result);
        EXPECT_EQ(hub->GetLastPlayStage(), c.nextS);
        EXPECT_EQ(hub->GetLastPlaySubStage(), c.nextU);
        if (c.check) c.check(*hub);
    }
}

TEST(StageRules, ArrivalAfterAClear) {
    // The first argument matters for Normal_Open: true turns its animation into the plain Stage
    // state. Hard_Open animates either way, and None never does.
    const struct {
        bool before;
        eSTAGEOPEN_TYPE open;
        eHOME_STATE state;
    } cases[] = {
        {false, eSTAGEOPEN_TYPE::None, eHOME_STATE::Stage},
        {false, eSTAGEOPEN_TYPE::Normal_Open, eHOME_STATE::ReleaseNormalAnim},
        {false, eSTAGEOPEN_TYPE::Hard_Open, eHOME_STATE::ReleaseHardAnim},
        {false, eSTAGEOPEN_TYPE::HardStage_Open, eHOME_STATE::ReleaseHardAnim},
        {true, eSTAGEOPEN_TYPE::None, eHOME_STATE::Stage},
        {true, eSTAGEOPEN_TYPE::Normal_Open, eHOME_STATE::Stage},
        {true, eSTAGEOPEN_TYPE::Hard_Open, eHOME_STATE::ReleaseHardAnim},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Control::ClearHomeState(c.before, c.open), ToInt(c.state)) << c.before << " " << ToInt(c.open);
    }
}

TEST(StageRules, InterstitialAnalyticsIdAndPrices) {
    // The first clear of 1-1 and of 1-3 shows none. The first clear of 1-4, a second clear of 1-1,
    // a play with no clear yet (a failure) and the first clear of 2-1 all show one.
    const struct {
        int stage, sub, clears;
        bool ad;
    } ads[] = {
        {0, 0, 1, false}, {0, 2, 1, false}, {0, 3, 1, true}, {0, 0, 2, true}, {0, 1, 0, true}, {1, 0, 1, true},
    };
    for (const auto& a : ads)
        EXPECT_EQ(Control::NeedsInterstitial(a.stage, a.sub, a.clears), a.ad) << a.stage << "-" << a.sub;

    EXPECT_EQ(Control::GetAnalyticsId(0, 0, N), 0);
    // The id is stage * 5 + substage, plus 25 on Hard: 2 * 5 + 3 = 13 and 4 * 5 + 4 + 25 = 49.
    // Stage index 5 on Hard would be 50 and falls back to 0, which is also the id of 1-1 on
    // Normal.
    EXPECT_EQ(Control::GetAnalyticsId(2, 3, N), 13);
    EXPECT_EQ(Control::GetAnalyticsId(4, 4, H), 49);
    EXPECT_EQ(Control::GetAnalyticsId(5, 0, H), 0) << "beyond the list";

    EXPECT_EQ(scr_02_00_StageOpenCoinData::GetOpenCoinData(2, 4), 1600);
    EXPECT_EQ(scr_02_00_StageOpenCoinData::GetOpenCoinData(4, 4), 12600);
    // The first substage of each stage has no price. Indexes outside the table also give 0, so a 0
    // alone does not tell a free substage from a bad index.
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(scr_02_00_StageOpenCoinData::GetOpenCoinData(s, 0), 0);
    EXPECT_EQ(scr_02_00_StageOpenCoinData::GetOpenCoinData(5, 1), 0);
    EXPECT_EQ(scr_02_00_StageOpenCoinData::GetOpenCoinData(-1, 1), 0);
    EXPECT_EQ(scr_02_00_StageOpenCoinData::GetOpenCoinData(1, 5), 0);
}

// ---- the result display ---------------------------------------------------------------------------

TEST_F(StageEnd, MovieThatIsNotThereOrNeverPreparesStillStartsTheSequenceOnce) {
    Open(1, 1, N);
    scr_02_00_FieldResultControl* result = C()->Result();
    // The unregistered clip must come first: the second round registers it in the same world and
    // switches the player off.
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "a player that never prepares" : "a clip that is not registered");
        if (frozen) {
            // A registered clip on a player that never gets to prepare it (its object is off).
            auto clip = std::make_shared<rt::VideoClip>();
            clip->name = "mov_clear_1";
            clip->duration = 3.0;
            clip->add_fill(rt::Color::rgb(0x112233));
            world->videos().add("mov_clear_1", clip);
            VideoControl::Instance()->m_RawImage->set_active(false);
        }
        int started = 0;
        result->SetSuccessAnim();
        // The counter is set after SetSuccessAnim and before the movie is requested, so it is the
        // callback in place when the sequence starts. It must run exactly once although no movie
        // ever plays.
        result->m_MoviePlayCallBack = [&started] { ++started; };
        result->CallPlayMovie(true);
        const float t = Until([&] { return result->m_State == eResult::None; }, 15.0f);
        ASSERT_GE(t, 0.0f);
        EXPECT_EQ(started, 1);
        EXPECT_TRUE(result->m_IsMovieFailed);
        if (frozen) {
            // A clip that exists may still get ready, so the display has to wait out its full
            // patience before giving up. The missing clip has no such lower limit.
            EXPECT_GE(t, scr_02_00_FieldResultControl::kPreparePatience);
        }
    }
}

}  // namespace
