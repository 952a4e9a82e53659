// The end of a stage on the board: the clear zoom's fade, the coin bonus, the point display and the
// result count's order and timing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_test_support.h"
#include "board/get_prefab_control.h"

namespace {

using board_test::BoardTest;
using board_test::E;
using board_test::kFrame;
using eRESULT_STATE = scr_02_00_PnlManager::eRESULT_STATE;

class BoardResult : public BoardTest {
protected:
    static float FaceAlpha(const scr_02_00_OrnamentControl* orn) {
        return orn ? orn->m_PnlSpriteRender->material.get_color("_Color").a : -1.0f;
    }
};

TEST_F(BoardResult, CoinBonusIsScoreAndPanelsOverTenAndThePointDisplayHidesLeadingZeros) {
    // Score 1000 and panels of levels 1, 1, 2, 3, 4: (1000 + 2 + 2 + 4 + 8 + 16) / 10.
    Place({1, E, E, E, 1, 2, E, E, 3, E, E, E, 4});
    mng->SetScore(1000);
    EXPECT_EQ(mng->GetCoinBonus(), 103);

    const struct {
        int start;
        int add;
        std::string shown;
    } cases[] = {
        {0, 0, "0"}, {1000, 32, "1032"}, {9999990, 100, "9999999"}, {5, 0, "5"}, {1000000, 0, "1000000"},
    };
    for (const auto& c : cases) {
        mng->m_PointScore = c.start;
        mng->AddPointScore(c.add);
        EXPECT_EQ(mng->PointText(), c.shown) << c.start << " + " << c.add;
    }
}

TEST_F(BoardResult, CountGoesLowestFirstOnItsTimetableAndEndsOnce) {
    Place({1, E, E, E, 1, 2, E, E, 3, E, E, E, 4});
    mng->SetScore(1000);
    int ended = 0;
    mng->m_GetEffEndEvent = [&ended] { ++ended; };
    mng->SetResult(0.16666667f, {});
    mng->SetPnlDelOrder();

    // Time of each event since SetResult, and the level of each counted panel in order.
    float t = 0.0f;
    float released = -1.0f, counting = -1.0f, stopped = -1.0f, end = -1.0f;
    std::vector<float> counts;
    std::vector<int> levels;
    std::size_t left = mng->m_OrnList.size();
    ASSERT_EQ(left, 5u);
    while (t < 12.0f && mng->m_ResState != eRESULT_STATE::End) {
        // The panel counted next, before the frame takes it.
        const scr_02_00_OrnamentControl* next = mng->m_OrnList.empty() ? nullptr : mng->m_OrnList.back().get();
        const eRESULT_STATE before = mng->m_ResState;
        world.step(kFrame);
        t += kFrame;
        if (released < 0 && mng->PointText() == "1000") released = t;
        if (before != eRESULT_STATE::Liquidation_After && mng->m_ResState == eRESULT_STATE::Liquidation_After)
            counting = t;
        if (before != eRESULT_STATE::Counter_Stop && mng->m_ResState == eRESULT_STATE::Counter_Stop) stopped = t;
        if (ended == 1 && end < 0) end = t;
        if (mng->m_OrnList.size() < left) {
            counts.push_back(t);
            levels.push_back(next ? ToInt(next->m_PanelLevel) : -1);
            left = mng->m_OrnList.size();
        }
    }
    const float frame = kFrame + 1e-4f;
    EXPECT_NEAR(released, 1.3333334f, frame);
    EXPECT_NEAR(counting, 2.8666666f, frame);
    ASSERT_EQ(counts.size(), 5u);
    EXPECT_EQ(levels, (std::vector<int>{1, 1, 2, 3, 4})) << "the lowest levels are counted first";
    // Three slow steps, then the quick ones; each step may take one frame more than its time.
    const float expected[] = {0.23333333f, 0.46666667f, 0.7f, 0.8f, 0.9f};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        EXPECT_NEAR(counts[i] - counting, expected[i], frame * static_cast<float>(i + 1)) << "count " << i;
    }
    // The last count is past the least wait of the count, so the coins come with it.
    EXPECT_NEAR(stopped, counts.back(), frame);
    EXPECT_NEAR(end - stopped, 4.0f, frame);
    EXPECT_EQ(mng->PointText(), "1032");
    ASSERT_NE(mng->m_GetPref.get(), nullptr);
    EXPECT_EQ(mng->m_GetPref->ShownNumber(), 103);

    for (int i = 0; i < 60; ++i)
        world.step(kFrame);
    EXPECT_EQ(ended, 1) << "the end event fires once";
}

TEST_F(BoardResult, AnEmptyBoardCountsNothingAndStillEnds) {
    int ended = 0;
    mng->m_GetEffEndEvent = [&ended] { ++ended; };
    mng->SetResult(0.16666667f, {});
    mng->SetPnlDelOrder();
    mng->PnlResult();  // nothing to count: nothing happens
    float t = 0.0f;
    float stopped = -1.0f;
    while (t < 10.0f && !ended) {
        world.step(kFrame);
        t += kFrame;
        if (stopped < 0 && mng->m_ResState == eRESULT_STATE::Counter_Stop) stopped = t;
    }
    EXPECT_EQ(ended, 1);
    // With nothing to count the coins wait for the least time of the count.
    EXPECT_NEAR(stopped, 2.8666666f + 0.36666667f, 2 * kFrame);
    EXPECT_EQ(mng->m_GetPref->ShownNumber(), 0);
}

TEST_F(BoardResult, ClearZoomKeepsTheCatsCellAndFadesEveryOtherPanel) {
    // Column 0 holds two RANK4 (1-1 clears at RANK5) with the cat on the upper one; a swipe Up makes
    // the RANK5 on cell 0, where the cat lands. The panels of cells 5 and 10 slide to 4 and 8 and fade.
    Place({4, 4, E, E, E, 2, E, E, E, E, 3}, 0);
    mng->m_Model.m_MaxObjType = ePANEL_LEVEL::RANK4;
    int cleared = 0;
    mng->m_ClearCallBack = [&cleared] { ++cleared; };
    ASSERT_TRUE(mng->MovePosition(scr_02_00_PnlControl::eDIR_LIST::Up));
    ASSERT_TRUE(mng->m_IsClear);
    mng->ResettingCat();
    ASSERT_EQ(mng->GetOnTheCatNum(), 0);
    mng->ClearSetting();

    float t = 0.0f;
    while (t < 0.75f - kFrame / 2) {
        world.step(kFrame);
        t += kFrame;
    }
    EXPECT_NEAR(FaceAlpha(Cell(4)->Orn()), 0.5f, 0.05f) << "half way through the zoom";
    EXPECT_NEAR(FaceAlpha(Cell(8)->Orn()), 0.5f, 0.05f);
    while (t < 1.7f) {
        world.step(kFrame);
        t += kFrame;
    }
    EXPECT_FLOAT_EQ(FaceAlpha(Cell(4)->Orn()), 0.0f);
    EXPECT_FLOAT_EQ(FaceAlpha(Cell(8)->Orn()), 0.0f);
    // The clear panel was made when the merge ended, on the cat's cell, and can be seen.
    EXPECT_EQ(Cell(0)->GetObjType(), ePANEL_LEVEL::RANK5);
    EXPECT_FLOAT_EQ(FaceAlpha(Cell(0)->Orn()), 1.0f);
    EXPECT_EQ(CatCell(), 0);
    EXPECT_EQ(cleared, 1);
}

TEST(GetPrefab, DigitsOfANumber) {
    const struct {
        int num;
        int digits;
    } cases[] = {{0, 1}, {9, 1}, {10, 2}, {103, 3}, {9999999, 7}, {-42, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(scr_02_00_GetPrefabControl::Digit(c.num), c.digits) << c.num;
}

}  // namespace
