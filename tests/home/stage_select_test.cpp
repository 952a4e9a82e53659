// Stage select opened from the idle home: the level buttons' four states, flipping between the
// opened stages, the difficulties, buying a substage, the Hard release, the start prompts and the
// one-time store review.
#include "home/stage_select.h"

#include <gtest/gtest.h>

#include "home/home_test_support.h"
#include "runtime/review_service.h"
#include "windows/msg_window_control.h"

namespace {

using Level = scr_10_00_StageLevelBtnControl;
using SelectWindow = scr_01_00_StageSelectWindow;
constexpr int kNormal = ToInt(eDIFFICULT_LEVEL::Normal);
constexpr int kHard = ToInt(eDIFFICULT_LEVEL::Hard);

// Counts what it is asked and answers on a later frame, as the store does.
class FakeReview : public rt::ReviewService {
public:
    FakeReview() { previous = install(this); }
    ~FakeReview() override { install(previous); }
    void request_review_flow(rt::ReviewRequestDone done) override {
        ++requests;
        pending.push_back([this, done] { done(requestError, rt::ReviewInfo{"token"}); });
    }
    void launch_review_flow(const rt::ReviewInfo& info, rt::ReviewLaunchDone done) override {
        ++launches;
        EXPECT_EQ(info.token, "token");
        pending.push_back([done] { done(""); });
    }
    void Deliver() {
        auto now = std::move(pending);
        pending.clear();
        for (auto& f : now)
            f();
    }
    int requests = 0, launches = 0;
    std::string requestError;
    std::vector<std::function<void()>> pending;
    rt::ReviewService* previous = nullptr;
};

class StageSelectTest : public HomeWorld {
protected:
    // Home idle after a quiet arrival (notices seen, the bonus taken).
    void IdleHome() {
        hub->SetLoginDate(LoginData::FormatTime(now));
        hub->SetNoticeTodayView(true);
        hub->SetIsGetDailyBonus(true);
        hub->m_RoulatteChance = 0;
        LoadHome();
        RunUntil([this] { return HomeStep() == Step::None; });
    }
    SelectWindow* OpenSelect(int stage) {
        home->OnClick_StageBtn(stage);
        step(3);
        return Select();
    }
    SelectWindow* Select() const { return dynamic_cast<SelectWindow*>(Window("StageSelect")); }
    Level* Button(int substage) const { return Select() ? Select()->LevelButton(substage) : nullptr; }
    bool BadgeShown(int substage) const {
        Level* b = Button(substage);
        return b && b->m_Coin.get() && b->m_Coin->parent()->active_self();
    }
    std::string Name(int substage) const {
        Level* b = Button(substage);
        return b && b->m_StageNameText->object()->active_self() ? b->m_StageNameText->text() : "";
    }
    std::string Score(int substage) const {
        Level* b = Button(substage);
        return b && b->m_HighScoreText->object()->active_self() ? b->m_HighScoreText->text() : "";
    }
    // "open", "buy", "closed".
    std::string Kind(int substage) const {
        Level* b = Button(substage);
        if (!b) return "none";
        return b->m_IsStageOpen ? "open" : b->m_IsBuyBtn ? "buy" : "closed";
    }
    void OpenStages(int upTo) {
        for (int s = 0; s <= upTo; ++s)
            hub->SetStageOpen(s, 0, true);
    }
};

TEST_F(StageSelectTest, LevelButtonsShowTheirFourStates) {
    hub->SetStageOpen(0, 0, true);
    hub->SetStageOpen(0, 1, true);
    hub->SetStageOpen(2, 0, true);
    hub->SetStageOpen(2, 1, true);
    hub->SetHighScore(0, 0, kNormal, 12345);
    hub->SetHighScore(0, 1, kNormal, 123456789);
    hub->SetCoinPoint(100);
    IdleHome();
    const struct {
        int stage;
        int dif;
        std::vector<std::string> kinds;
        std::vector<bool> badges;
    } cases[] = {
        // Stage 1 is never sold; its closed substages show no badge.
        {0, kNormal, {"open", "open", "closed", "closed", "closed"}, {false, false, false, false, false}},
        // 3-3 follows the opened 3-2: it is for sale, and only it.
        {2, kNormal, {"open", "open", "buy", "closed", "closed"}, {false, false, true, false, false}},
        // On Hard nothing is sold.
        {2, kHard, {"closed", "closed", "closed", "closed", "closed"}, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.dif));
        for (int s = 0; s < 5; ++s)
            hub->SetLastStageDif(s, c.dif);
        ASSERT_NE(OpenSelect(c.stage), nullptr);
        for (int u = 0; u < 5; ++u) {
            EXPECT_EQ(Kind(u), c.kinds[static_cast<std::size_t>(u)]) << u;
            EXPECT_EQ(BadgeShown(u), c.badges[static_cast<std::size_t>(u)]) << u;
            EXPECT_EQ(Button(u)->m_LockObj->active_self(), Kind(u) != "open") << u;
        }
        Select()->ReqClose(eCALLBACK_TYPE::Cancel);
        step(2);
    }
    for (int s = 0; s < 5; ++s)
        hub->SetLastStageDif(s, kNormal);
    OpenSelect(0);
    EXPECT_EQ(Name(0), "STAGE 1-1");
    EXPECT_EQ(Score(0), "MAX：00012345") << "eight digits";
    EXPECT_EQ(Score(1), "MAX：123456789") << "a longer score in full";
    EXPECT_EQ(Score(2), "");
    EXPECT_EQ(Button(2)->m_CoinNum->text(), "0");
    Select()->ReqClose(eCALLBACK_TYPE::Cancel);
    step(2);
    OpenSelect(2);
    EXPECT_EQ(Button(2)->m_CoinNum->text(), "250") << "the price of 3-3";
}

// The five buttons are shared by every stage: a flip from a stage with a buy button to one where that
// substage is open shows no stale badge; flipping wraps among the opened stages.
TEST_F(StageSelectTest, FlippingWrapsAndLeavesNoStaleBadge) {
    OpenStages(2);
    hub->SetStageOpen(1, 1, true);
    hub->SetStageOpen(1, 2, true);
    hub->SetStageOpen(2, 1, true);
    IdleHome();
    ASSERT_NE(OpenSelect(2), nullptr);
    EXPECT_TRUE(BadgeShown(2));
    const struct {
        bool right;
        int stage;
    } flips[] = {{true, 0}, {false, 2}, {false, 1}, {false, 0}, {true, 1}};
    for (const auto& f : flips) {
        (f.right ? Select()->m_RightArrowBtn : Select()->m_LeftArrowBtn)->click();
        step(12);
        EXPECT_EQ(hub->GetLastPlayStage(), f.stage);
        if (f.stage == 1) {
            EXPECT_EQ(Kind(2), "open");
            EXPECT_FALSE(BadgeShown(2)) << "no badge left from stage 3";
        }
    }
    // A swipe flips too: to the right shows the previous stage.
    const int before = hub->GetLastPlayStage();
    w->input().queue_swipe({414, 400}, 0.0f, 300.0f);
    step(20);
    EXPECT_EQ(hub->GetLastPlayStage(), (before + 2) % 3);
}

TEST_F(StageSelectTest, WithOneStageOpenThereIsNothingToFlip) {
    OpenStages(0);
    IdleHome();
    ASSERT_NE(OpenSelect(0), nullptr);
    EXPECT_FALSE(Select()->m_RightArrowBtn->object()->active_self());
    EXPECT_FALSE(Select()->m_LeftArrowBtn->object()->active_self());
    w->input().queue_swipe({414, 400}, 180.0f, 300.0f);
    step(20);
    EXPECT_EQ(hub->GetLastPlayStage(), 0);
}

// Buying 3-3: below the price the OK button cannot be pressed; with exactly the price the coins go,
// the key turns after half a second and the animation, 3-2 gets its Easy flag and a clear, 3-3
// opens on Normal, the store has it, and home's arrival callback is not run.
TEST_F(StageSelectTest, BuyingASubstageWithCoins) {
    OpenStages(2);
    hub->SetStageOpen(2, 1, true);
    const int price = scr_02_00_StageOpenCoinData::GetOpenCoinData(2, 2);
    ASSERT_EQ(price, 250);
    for (const int coins : {price - 1, price}) {
        SCOPED_TRACE(coins);
        hub->SetCoinPoint(coins);
        IdleHome();
        ASSERT_NE(OpenSelect(2), nullptr);
        bool homeCallback = false;
        Select()->m_KeyOpenEndCallBack = [&] { homeCallback = true; };
        Click(Button(2)->m_Button.get());
        auto* buy = dynamic_cast<scr_10_00_MsgWindowControl*>(WaitWindow("MsgCom_L"));
        ASSERT_NE(buy, nullptr);
        EXPECT_EQ(buy->m_IsNotEnableOk, coins < price);
        if (coins < price) {
            EXPECT_FALSE(buy->m_OkBtn->interactable());
            Answer("MsgCom_L", eCALLBACK_TYPE::Back);
            EXPECT_EQ(hub->GetCoinPoint(), coins);
            EXPECT_EQ(Kind(2), "buy");
            EXPECT_TRUE(hub->GetStageSwipeNotLock());
            continue;
        }
        Answer("MsgCom_L", eCALLBACK_TYPE::Ok);
        EXPECT_EQ(hub->GetCoinPoint(), 0);
        EXPECT_EQ(home->m_NumCtrl->GetNumber(), 0) << "the home coin view follows";
        EXPECT_TRUE(Button(2)->IsUnlocking());
        step(12);  // 0.4 s: still waiting for the key
        EXPECT_FALSE(hub->GetStageOpen(2, 2));
        ASSERT_TRUE(RunUntil([this] { return !Button(2)->IsUnlocking(); }, 5.0f));
        EXPECT_TRUE(hub->GetStageOpen(2, 2));
        EXPECT_TRUE(hub->GetStageEasy(2, 1));
        EXPECT_EQ(hub->GetStageClearCount(2, 1), 1);
        EXPECT_EQ(Kind(2), "open");
        EXPECT_FALSE(homeCallback);
        EXPECT_EQ(prefs.durable_int("Stage2_SubStage2_StageOpen"), 1);
        EXPECT_EQ(prefs.durable_int("CoinPoint"), 0);
        EXPECT_TRUE(Select()->GraphicRayEnabled()) << "the window takes taps again";
    }
}

// The first clear of 5-5: the Hard group shows from then on, the Hard message comes after a second
// during which the window takes no taps, then 1-1 unlocks on Hard.
TEST_F(StageSelectTest, HardModeIsReleasedAfterFiveFive) {
    OpenStages(4);
    IdleHome();
    ASSERT_NE(OpenSelect(4), nullptr);
    EXPECT_FALSE(Select()->m_DifBtn[kHard]->object()->parent()->active_self()) << "Hard hidden before 5-5";
    EXPECT_TRUE(Select()->m_QuestionBtn->object()->active_self());
    EXPECT_FALSE(Select()->m_DifBtn[0]->object()->parent()->active_self()) << "Easy is never offered";
    Select()->ReqClose(eCALLBACK_TYPE::Cancel);
    step(2);

    // What the stage leaves after the first clear of 5-5.
    hub->SetStageClearCount(4, 4, 1);
    hub->SetStageHard(0, 0, true);
    hub->SetHardPopEnable(true);
    hub->SetLastPlayStage(0);
    hub->SetLastPlaySubStage(0);
    for (int s = 0; s < 5; ++s)
        hub->SetLastStageDif(s, kHard);
    hub->SetHomeState(ToInt(eHOME_STATE::ReleaseHardAnim));
    LoadHome();
    ASSERT_TRUE(RunUntil([this] { return Select() != nullptr && Select()->started(); }));
    EXPECT_TRUE(Select()->m_DifBtn[kHard]->object()->parent()->active_self());
    EXPECT_FALSE(Select()->m_QuestionBtn->object()->active_self());
    EXPECT_EQ(Select()->m_TitleText->text(), "HARD STAGE 1");
    // During the pause before the message: no flip, no change of difficulty.
    Select()->OnClick_DifBtn(kNormal);
    Select()->m_RightArrowBtn->click();
    step(3);
    EXPECT_EQ(hub->GetLastStageDif(0), kHard);
    EXPECT_EQ(hub->GetLastPlayStage(), 0);
    auto* message = dynamic_cast<scr_10_00_MsgWindowControl*>(WaitWindow("MsgCom", 3.0f));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(*message->m_MainMsg, TextManager::Text(TextData_SCT::ID::SELSTAGE_56));
    EXPECT_FALSE(hub->GetHardPopEnable());
    EXPECT_EQ(prefs.durable_int("HardOpenPop", -1), 0) << "the message is shown once";
    EXPECT_FALSE(Button(0)->IsUnlocking()) << "the key waits for the message";
    Answer("MsgCom", eCALLBACK_TYPE::Ok);
    EXPECT_TRUE(Button(0)->IsUnlocking());
    ASSERT_TRUE(RunUntil([this] { return HomeStep() == Step::None; }, 8.0f));
    EXPECT_EQ(Kind(0), "open");
    EXPECT_EQ(hub->GetHomeState(), ToInt(eHOME_STATE::Default));
    EXPECT_GE(hub->GetStageClearCount(0, 4), 1) << "1-5 counts as passed";
}

// Starting a substage: a saved board offers to continue on its difficulty only; "From the beginning"
// discards that board; an unfinished skill tutorial discards the Normal board; a start wipes to the
// stage and closes the window with Ok.
TEST_F(StageSelectTest, StartPromptsFollowTheSavedBoards) {
    Stub(eSCENE_TYPE::Stage2);
    OpenStages(1);
    hub->SetStageOpen(1, 1, true);
    hub->SetStageHard(1, 1, true);
    hub->SetStageClearCount(4, 4, 1);
    hub->SetIsPlayData(1, 1, kNormal, true);
    hub->SetIsPlayData(1, 1, kHard, false);
    IdleHome();
    const struct {
        int dif;
        const char* prompt;
        eCALLBACK_TYPE answer;
        bool started;
        bool normalBoardAfter;
    } cases[] = {
        {kHard, "Check", eCALLBACK_TYPE::Cancel, false, true},
        {kNormal, "MsgCom", eCALLBACK_TYPE::Cancel, false, true},
        {kNormal, "MsgCom", eCALLBACK_TYPE::Back, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        for (int s = 0; s < 5; ++s)
            hub->SetLastStageDif(s, c.dif);
        ASSERT_NE(OpenSelect(1), nullptr);
        Click(Button(1)->m_Button.get());
        auto* prompt = dynamic_cast<scr_10_00_MsgWindowControl*>(WaitWindow(c.prompt));
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(*prompt->m_MainTitle, "STAGE 2 - 2");
        if (std::string(c.prompt) == "MsgCom") {
            EXPECT_EQ(prompt->m_OkBtnText, "From continuation");
            EXPECT_EQ(prompt->m_BackBtnText, "From the beginning");
        } else {
            EXPECT_EQ(prompt->m_OkBtnText, "Start");
        }
        Answer(c.prompt, c.answer);
        RunUntil([this] { return !opened.empty(); }, 2.0f);
        EXPECT_EQ(!opened.empty(), c.started);
        EXPECT_EQ(hub->GetIsPlayData(1, 1, kNormal), c.normalBoardAfter);
        if (!c.started) {
            EXPECT_TRUE(hub->GetStageSwipeNotLock());
            Select()->ReqClose(eCALLBACK_TYPE::Cancel);
            step(2);
        }
    }
    bool closedWithOk = false;
    for (const auto& e : ResultLog::TakeAll())
        closedWithOk = closedWithOk || (e.kind == "StageSelect" && e.name == "Ok");
    EXPECT_TRUE(closedWithOk) << "the window closed with Ok when the stage started";

    // 1-2 carries a skill tutorial not yet done: its Normal board goes.
    Restart();
    IdleHome();
    hub->SetStageOpen(0, 1, true);
    hub->SetIsPlayData(0, 1, kNormal, true);
    ASSERT_NE(OpenSelect(0), nullptr);
    Click(Button(1)->m_Button.get());
    EXPECT_NE(WaitWindow("Check"), nullptr) << "nothing to continue";
    EXPECT_FALSE(hub->GetIsPlayData(0, 1, kNormal));
}

// The opening of 2-1 makes a store review due: asked for once, half a second after the key, and
// the arrival ends without the roulette chance; a review that fails is ignored.
TEST_F(StageSelectTest, TheStoreReviewIsAskedForOnce) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        Restart();
        FakeReview review;
        if (fails) review.requestError = "offline";
        OpenStages(0);
        hub->SetStageClearCount(0, 4, 1);
        hub->SetStageOpen(1, 0, false);
        hub->SetLastPlayStage(1);
        hub->SetLastPlaySubStage(0);
        hub->SetReviewState(ToInt(eREVIEW_STATE::Review));
        hub->SetHomeState(ToInt(eHOME_STATE::ReleaseNormalAnim));
        hub->m_RoulatteChance = 100;
        hub->SetLoginDate(LoginData::FormatTime(now));
        hub->SetNoticeTodayView(true);
        hub->SetIsGetDailyBonus(true);
        LoadHome();
        ASSERT_TRUE(RunUntil([this] { return HomeStep() == Step::None; }, 10.0f));
        EXPECT_EQ(Window("MsgCom"), nullptr) << "no roulette chance";
        EXPECT_TRUE(hub->GetStageOpen(1, 0));
        ASSERT_TRUE(RunUntil([&] { return review.requests > 0; }, 2.0f));
        review.Deliver();
        review.Deliver();
        EXPECT_EQ(review.requests, 1);
        EXPECT_EQ(review.launches, fails ? 0 : 1);
        EXPECT_EQ(hub->GetReviewState(), ToInt(eREVIEW_STATE::Review_End));
        EXPECT_EQ(prefs.durable_int("ReviewState"), ToInt(eREVIEW_STATE::Review_End));
        EXPECT_TRUE(Select()->GraphicRayEnabled());
        step(60);
        EXPECT_EQ(review.requests, 1);
        // The next unlock asks nothing.
        Select()->ReqClose(eCALLBACK_TYPE::Cancel);
        step(2);
        OpenSelect(1);
        step(60);
        EXPECT_EQ(review.requests, 1);
    }
}

}  // namespace
