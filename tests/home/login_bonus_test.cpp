// The login bonus on home, driven by the device clock: one skill item a login day in a four-day
// cycle, doubled by a rewarded video, taken back and offered again when the video fails, and saved
// with its grant so that a process that ends while the bonus window is open neither loses the
// bonus nor gives it twice.
#include <gtest/gtest.h>

#include "home/home_test_support.h"
#include "windows/msg_window_items.h"

namespace {

using Skill = eSKILL_TYPE;

class LoginBonusTest : public HomeWorld {
protected:
    // One visit of home: the notice is answered, the bonus window (when it comes) closed with its
    // plain OK. Returns whether a bonus window came.
    bool Visit() {
        LoadHome();
        bool bonus = false;
        for (int i = 0; i < 12 && HomeStep() != Step::None; ++i) {
            RunArrival();
            const std::string kind = TopKind();
            if (kind == "ItemEtc_Ads") bonus = true;
            if (!kind.empty()) Answer(kind, kind == "ItemEtc_Ads" ? eCALLBACK_TYPE::Cancel : eCALLBACK_TYPE::Ok);
        }
        EXPECT_EQ(HomeStep(), Step::None);
        EXPECT_TRUE(hub->GetIsEnableMenu()) << "every arrival unlocks the screen";
        return bonus;
    }
    void StartAt(const char* when) {
        now = *LoginData::ParseTime(when);
        Restart();
    }
};

TEST_F(LoginBonusTest, OneBonusALoginDayInAFourDayCycleWhateverTheGaps) {
    const struct {
        const char* when;
        bool bonus;
        Skill skill;  // the stock that grows
        int cycle;    // the cycle position afterwards
    } days[] = {
        {"2024/05/10 12:00:00", true, Skill::Back, 1},
        {"2024/05/10 23:00:00", false, Skill::None, 1},   // the same login day
        {"2024/05/11 03:59:00", false, Skill::None, 1},   // still the day before 04:00
        {"2024/05/11 04:00:00", true, Skill::Change, 2},  // a new day at 04:00
        {"2024/05/12 09:00:00", true, Skill::Clean, 3},
        {"2024/05/20 09:00:00", true, Skill::LvUp, 0},   // a gap of a week changes nothing
        {"2024/05/19 09:00:00", false, Skill::None, 0},  // the clock set back a day
        {"2024/05/21 09:00:00", true, Skill::Back, 1},   // the fifth bonus starts the cycle again
    };
    for (const auto& d : days) {
        SCOPED_TRACE(d.when);
        StartAt(d.when);
        const int before[] = {Stock(Skill::Back), Stock(Skill::Change), Stock(Skill::Clean), Stock(Skill::LvUp)};
        EXPECT_EQ(Visit(), d.bonus);
        for (Skill s : {Skill::Back, Skill::Change, Skill::Clean, Skill::LvUp}) {
            EXPECT_EQ(Stock(s), before[ToInt(s) - 1] + (s == d.skill ? 1 : 0)) << ToInt(s);
        }
        EXPECT_EQ(hub->GetLogBonusType(), d.cycle);
        EXPECT_EQ(prefs.durable_int("LogBonusType"), d.cycle) << "the cycle is in the store";
    }
}

struct DoublingCase {
    const char* name;
    std::vector<AdsManager::eREWARD_RESULT> videos;  // the results of the videos asked for
    int stock;                                       // Back items afterwards
    int bonusWindows;                                // times the bonus window was shown
    bool doubledWindow;                              // the window of the doubled bonus came
};

class LoginDoubling : public LoginBonusTest, public ::testing::WithParamInterface<DoublingCase> {};

TEST_P(LoginDoubling, OnlyAWatchedVideoDoublesAndAFailedOneOffersTheSameBonusAgain) {
    const DoublingCase& c = GetParam();
    rewards.assign(c.videos.begin(), c.videos.end());
    LoadHome();
    Answer("MsgNotice", eCALLBACK_TYPE::Ok);
    int bonusWindows = 0;
    bool doubled = false;
    for (int i = 0; i < 10 && HomeStep() != Step::None; ++i) {
        RunArrival();
        const std::string kind = TopKind();
        if (kind == "ItemEtc_Ads") {
            ++bonusWindows;
            EXPECT_EQ(Stock(Skill::Back), 1) << "the bonus is in the stock while its window is open";
            // Watch while videos are scripted, then take the plain OK.
            Answer(kind, rewards.empty() ? eCALLBACK_TYPE::Cancel : eCALLBACK_TYPE::Ok);
        } else if (kind == "ItemEtc") {
            doubled = true;
            auto* item = dynamic_cast<scr_10_00_MsgWindowItemEtc*>(Window(kind));
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(item->m_cls_winPrm.has_value());
            EXPECT_EQ(item->m_cls_winPrm->m_i_itemNum, 2);
            EXPECT_EQ(item->m_cls_winPrm->m_i_befNum, 0) << "before the first grant";
            EXPECT_EQ(item->m_cls_winPrm->m_i_aftNum, 2);
            Answer(kind, eCALLBACK_TYPE::Ok);
        } else if (!kind.empty()) {
            Answer(kind, eCALLBACK_TYPE::Ok);
        }
    }
    EXPECT_EQ(HomeStep(), Step::None);
    EXPECT_EQ(Stock(Skill::Back), c.stock);
    EXPECT_EQ(bonusWindows, c.bonusWindows);
    EXPECT_EQ(doubled, c.doubledWindow);
    EXPECT_EQ(rewardRequests, static_cast<int>(c.videos.size()));
    EXPECT_EQ(hub->GetLogBonusType(), 1) << "the cycle moved once";
    EXPECT_TRUE(hub->GetIsGetDailyBonus());
    EXPECT_EQ(prefs.durable_int("BackHaveNum"), c.stock);
    EXPECT_EQ(prefs.durable_int("LogBonusType"), 1);
}

using R = AdsManager::eREWARD_RESULT;
INSTANTIATE_TEST_SUITE_P(
    Home, LoginDoubling,
    ::testing::Values(DoublingCase{"plain", {}, 1, 1, false}, DoublingCase{"shown", {R::SHOW}, 2, 1, true},
                      DoublingCase{"skipped", {R::SKIP}, 1, 1, false},
                      DoublingCase{"failed then taken", {R::FAIL}, 1, 2, false},
                      DoublingCase{"failed then shown", {R::FAIL, R::SHOW}, 2, 2, true},
                      DoublingCase{"failed twice then skipped", {R::FAIL, R::FAIL, R::SKIP}, 1, 3, false}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// At the stock's cap the grant adds nothing, and a failed video takes back exactly that.
TEST_F(LoginBonusTest, AFailedVideoTakesBackOnlyWhatTheGrantAdded) {
    hub->SetBackSkillHave(kSkillHaveMax);
    rewards = {R::FAIL};
    LoadHome();
    Answer("MsgNotice", eCALLBACK_TYPE::Ok);
    Answer("ItemEtc_Ads", eCALLBACK_TYPE::Ok);
    EXPECT_EQ(Stock(Skill::Back), kSkillHaveMax);
    Answer("ItemEtc_Ads", eCALLBACK_TYPE::Cancel);
    RunArrival();
    EXPECT_EQ(Stock(Skill::Back), kSkillHaveMax);
}

// The process ends while the bonus window is open (before and after a failed video): the next start
// on the same day gives no second bonus, and the next day gives the next one.
TEST_F(LoginBonusTest, AProcessEndWhileTheBonusWindowIsOpenNeitherRepeatsNorLosesTheBonus) {
    for (const bool afterFailedVideo : {false, true}) {
        SCOPED_TRACE(afterFailedVideo ? "after a failed video" : "at once");
        prefs.discard_unsaved();
        now = *LoginData::ParseTime(afterFailedVideo ? "2024/06/01 12:00:00" : "2024/05/10 12:00:00");
        Restart();
        hub->SaveDataAllDelete();
        Restart();
        if (afterFailedVideo) rewards = {R::FAIL};
        LoadHome();
        Answer("MsgNotice", eCALLBACK_TYPE::Ok);
        ASSERT_NE(WaitWindow("ItemEtc_Ads"), nullptr);
        if (afterFailedVideo) {
            Answer("ItemEtc_Ads", eCALLBACK_TYPE::Ok);
            ASSERT_NE(WaitWindow("ItemEtc_Ads"), nullptr) << "offered again";
        }
        Restart();  // killed with the window open
        EXPECT_EQ(Stock(Skill::Back), 1);
        EXPECT_TRUE(hub->GetIsGetDailyBonus());
        EXPECT_EQ(hub->GetLogBonusType(), 1);
        EXPECT_FALSE(Visit()) << "no second bonus on the same day";
        EXPECT_EQ(Stock(Skill::Back), 1);
        now = *LoginData::ParseTime(afterFailedVideo ? "2024/06/02 12:00:00" : "2024/05/11 12:00:00");
        Restart();
        EXPECT_TRUE(Visit());
        EXPECT_EQ(Stock(Skill::Change), 1) << "the next day's bonus is the next one";
        EXPECT_EQ(Stock(Skill::Back), 1);
    }
}

// Left idle on home across 04:00, the screen runs its arrival again in place: a new quest, the
// notices and the next bonus, once; the buttons keep one action each.
TEST_F(LoginBonusTest, IdleAcrossFourInTheMorningRunsTheArrivalOnceMore) {
    SetNow("2024/05/10 03:59:40");
    EXPECT_TRUE(Visit());
    EXPECT_EQ(Stock(Skill::Back), 1);
    const int catBefore = hub->GetHomeCatType();
    hub->SetHowDailyType(-7);
    // Idle: the clock passes 04:00 with game time.
    ASSERT_TRUE(RunUntil([this] { return HomeStep() != Step::None; }, 20.0f)) << "the rerun starts";
    EXPECT_NE(hub->GetHowDailyType(), -7) << "a new daily quest";
    EXPECT_EQ(hub->GetHomeCatType(), (catBefore + 1) % 6) << "the cat moves on once";
    for (int i = 0; i < 12 && HomeStep() != Step::None; ++i) {
        RunArrival();
        const std::string kind = TopKind();
        if (!kind.empty()) Answer(kind, kind == "ItemEtc_Ads" ? eCALLBACK_TYPE::Cancel : eCALLBACK_TYPE::Ok);
    }
    EXPECT_EQ(Stock(Skill::Change), 1) << "the new day's bonus";
    step(60);
    EXPECT_EQ(HomeStep(), Step::None) << "only one rerun";
    // One tap on a stage button opens one stage select.
    home->m_StageBtn[0]->click();
    step(2);
    int open = 0;
    for (rt::Object* r : w->roots()) {
        auto* win = r->get<scr_10_00_MsgWindowBaseControl>();
        if (win && win->m_Kind == "StageSelect" && !win->IsClosed()) ++open;
    }
    EXPECT_EQ(open, 1);
}

}  // namespace
