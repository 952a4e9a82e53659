// Slides and merges: the line rules in all four directions, what a move reports and when it ends,
// merge completion, the clear test at the swipe, whether any move is left, and the align.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "board_test_support.h"
#include "sound/sound_manager.h"

namespace {

using board_test::BoardTest;
using board_test::E;
using board_test::kFrame;
using eDIR_LIST = scr_02_00_PnlControl::eDIR_LIST;

// The cells of line k, from the wall a move toward `dir` packs against.
std::array<int, 4> LineFromWall(eDIR_LIST dir, int k) {
    std::array<int, 4> cells{};
    for (int n = 0; n < 4; ++n) {
        switch (dir) {
            case eDIR_LIST::Left:
                cells[n] = n * 4 + k;
                break;
            case eDIR_LIST::Right:
                cells[n] = (3 - n) * 4 + k;
                break;
            case eDIR_LIST::Up:
                cells[n] = k * 4 + n;
                break;
            default:
                cells[n] = k * 4 + (3 - n);
                break;
        }
    }
    return cells;
}

const char* Name(eDIR_LIST dir) {
    switch (dir) {
        case eDIR_LIST::Up:
            return "Up";
        case eDIR_LIST::Down:
            return "Down";
        case eDIR_LIST::Left:
            return "Left";
        case eDIR_LIST::Right:
            return "Right";
        default:
            return "None";
    }
}

using BoardSlide = BoardTest;

TEST_F(BoardSlide, LinesSlideAndMergeTowardEachWall) {
    struct Case {
        std::array<int, 4> in;   // from the wall outward
        std::array<int, 4> out;  // likewise
    };
    const std::vector<Case> cases = {
        {{2, 2, 2, 2}, {3, 3, E, E}},                                // two merges, one per pair
        {{2, 2, 3, 3}, {3, 4, E, E}}, {{1, 1, 2, E}, {2, 2, E, E}},  // the new 2 does not merge again in the same move
        {{4, 2, 2, E}, {4, 3, E, E}},                                // the survivor stays in the second cell
        {{E, 2, 2, 3}, {3, 3, E, E}}, {{2, E, 2, E}, {3, E, E, E}},
        {{3, 3, 3, E}, {4, 3, E, E}},  // the pair nearer the wall merges
        {{2, 4, 4, 2}, {2, 5, 2, E}}, {{E, E, E, 5}, {5, E, E, E}},
        {{1, 2, 1, 2}, {1, 2, 1, 2}},  // nothing moves
    };
    for (eDIR_LIST dir : {eDIR_LIST::Left, eDIR_LIST::Right, eDIR_LIST::Up, eDIR_LIST::Down}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << Name(dir) << " [" << c.in[0] << c.in[1] << c.in[2] << c.in[3] << "]");
            mng->DeleteAllPanels();
            world.step(kFrame);
            const std::array<int, 4> line = LineFromWall(dir, 1);
            std::vector<int> board(16, E);
            for (int n = 0; n < 4; ++n)
                board[line[n]] = c.in[n];
            Place(board);
            int merges = 0;
            mng->m_ScoreCallBack = [&](ePANEL_LEVEL) { ++merges; };

            const bool changed = mng->MovePosition(dir);

            std::vector<int> expected(16, E);
            for (int n = 0; n < 4; ++n)
                expected[line[n]] = c.out[n];
            EXPECT_EQ(changed, c.in != c.out);
            // The model changes at once; the panels then travel.
            EXPECT_EQ(Levels(), expected);
            if (changed) {
                ASSERT_GT(RunMove(), 0);
            }
            EXPECT_EQ(Levels(), expected);

            const int panelsIn =
                static_cast<int>(std::count_if(c.in.begin(), c.in.end(), [](int v) { return v != E; }));
            const int panelsOut =
                static_cast<int>(std::count_if(c.out.begin(), c.out.end(), [](int v) { return v != E; }));
            EXPECT_EQ(merges, panelsIn - panelsOut);
            world.step(kFrame);
            // Every panel left stands on its cell, and merged-away panels are gone.
            EXPECT_EQ(static_cast<int>(world.find("Board/PnlField")->child_count()), panelsOut);
            for (int i = 0; i < 16; ++i) {
                const scr_02_00_OrnamentControl* orn = Cell(i)->Orn();
                if (!orn) continue;
                const rt::Vec3 d = orn->object()->world_position() - Cell(i)->object()->world_position();
                EXPECT_LT(std::abs(d.x) + std::abs(d.y), 1e-4f) << "cell " << i;
            }
        }
    }
}

TEST_F(BoardSlide, SwipeThatChangesNothingLeavesNoTrace) {
    // Every line packed against the Left and the Up wall, with no equal neighbours.
    Place({1, 2, 3, 4, 2, 1, E, E, 3, E, E, E, E, E, E, E});
    EXPECT_FALSE(mng->MovePosition(eDIR_LIST::Left));
    EXPECT_FALSE(mng->MovePosition(eDIR_LIST::Up));
    EXPECT_TRUE(audio.started.empty());
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(Cell(i)->IsMove()) << "cell " << i;
    EXPECT_TRUE(mng->IsMoveEnd());
    EXPECT_TRUE(audio.started.empty());
}

TEST_F(BoardSlide, MoveEndsAfterTheLastTravelAndSoundsTheMergeOnlyAfterAMerge) {
    // A slow panel (a template may travel longer) keeps the move open until it arrives.
    Place({E, E, 2, E, E, E, E, E, E, E, E, E, E, E, E, 3});
    Cell(15)->Orn()->m_SetMoveWaitTime = 0.3f;
    ASSERT_TRUE(mng->MovePosition(eDIR_LIST::Left));
    EXPECT_EQ(audio.count("se_slide"), 1);
    EXPECT_FALSE(mng->IsMoveEnd());
    const int frames = RunMove();
    EXPECT_GE(frames * kFrame, 0.3f - 1e-4f);
    EXPECT_LE(frames * kFrame, 0.3f + kFrame + 1e-4f);
    EXPECT_EQ(audio.count("se_marge"), 0);

    Place({E, 2, E, 2, E, E, E, E, E, E, E, E, E, E, E, E});
    ASSERT_TRUE(mng->MovePosition(eDIR_LIST::Up));
    ASSERT_GT(RunMove(), 0);
    EXPECT_EQ(audio.count("se_marge"), 1);
    // Later end-of-move tests do not repeat it.
    EXPECT_TRUE(mng->IsMoveEnd());
    EXPECT_EQ(audio.count("se_marge"), 1);
}

TEST_F(BoardSlide, SoundsFollowThePlayersEffectVolume) {
    auto* sound = world.create("SoundManager")->add<SoundManager>();
    for (float volume : {0.0f, 0.35f, 1.0f}) {
        SCOPED_TRACE(volume);
        hub->SetSeVolume(volume);
        sound->OptChangeVolume();
        audio.started.clear();
        audio.volumes.clear();
        Place({E, 2, E, 2, E, E, E, E, E, E, E, E, E, E, E, E});
        ASSERT_TRUE(mng->MovePosition(eDIR_LIST::Up));
        ASSERT_GT(RunMove(), 0);
        ASSERT_EQ(audio.count("se_slide"), 1);
        ASSERT_EQ(audio.count("se_marge"), 1);
        for (float v : audio.volumes)
            EXPECT_FLOAT_EQ(v, volume);
    }
}

TEST_F(BoardSlide, MergeCompletesWhenTheSurvivorsTravelEnds) {
    // The survivor stays put in cell 0 but still runs out its own (longer) travel time.
    Place({2, E, E, E, 2, E, E, E, E, E, E, E, E, E, E, E});
    rt::Handle<scr_02_00_OrnamentControl> survivor = Cell(0)->Orn();
    survivor->m_SetMoveWaitTime = 0.2f;
    std::vector<ePANEL_LEVEL> scored;
    mng->m_ScoreCallBack = [&](ePANEL_LEVEL level) { scored.push_back(level); };

    ASSERT_TRUE(mng->MovePosition(eDIR_LIST::Left));
    EXPECT_EQ(Cell(0)->GetObjType(), ePANEL_LEVEL::RANK3);
    EXPECT_EQ(Cell(0)->m_DeleteOrn.get() != nullptr, true);
    for (int f = 0; f < 4; ++f)
        world.step(kFrame);  // the mover has arrived, the survivor not yet
    EXPECT_TRUE(scored.empty());
    EXPECT_EQ(Cell(0)->Orn(), survivor.get());

    ASSERT_GT(RunMove(), 0);
    EXPECT_EQ(scored, std::vector<ePANEL_LEVEL>{ePANEL_LEVEL::RANK3});
    ASSERT_NE(Cell(0)->Orn(), nullptr);
    EXPECT_NE(Cell(0)->Orn(), survivor.get());  // a fresh panel of the merged level
    EXPECT_EQ(Cell(0)->GetObjType(), ePANEL_LEVEL::RANK3);
    EXPECT_EQ(Cell(0)->m_DeleteOrn.get(), nullptr);
    world.step(kFrame);
    EXPECT_FALSE(survivor);
}

TEST_F(BoardSlide, ClearIsSeenAtTheSwipeAndReportedOnceWhenThePanelIsMade) {
    // Stage 1, substage 1 clears at RANK5; this move makes two of them.
    Place({4, 4, 4, 4, E, E, E, E, E, E, E, E, E, E, E, E}, 0);
    mng->m_Model.m_MaxObjType = ePANEL_LEVEL::RANK4;
    // The cat will land on the second RANK5 (cell 1), which is completed after the first (cell 0).
    mng->m_Model.m_CatVec = {0, 3};
    int clears = 0;
    mng->m_ClearCallBack = [&] { ++clears; };

    ASSERT_TRUE(mng->MovePosition(eDIR_LIST::Up));
    EXPECT_TRUE(mng->m_IsClear);  // before any panel has travelled
    EXPECT_EQ(clears, 0);
    mng->ResettingCat();
    ASSERT_GT(RunMove(), 0);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(audio.count("se_marge_finish"), 1);
}

TEST_F(BoardSlide, ReachSoundsWhenANewHighestPanelIsOneBelowTheClearLevel) {
    Place({3, 3, E, E, E, E, E, E, E, E, E, E, E, E, E, E}, 0);
    mng->m_Model.m_MaxObjType = ePANEL_LEVEL::RANK3;
    ASSERT_TRUE(mng->MovePosition(eDIR_LIST::Up));
    mng->ResettingCat();
    ASSERT_GT(RunMove(), 0);
    EXPECT_EQ(audio.count("se_reach"), 1);
    EXPECT_FALSE(mng->m_IsClear);
}

TEST_F(BoardSlide, PossibleMoveNeedsAnEmptyCellOrEqualNeighbours) {
    struct Case {
        const char* name;
        std::vector<int> board;
        bool possible;
    };
    const std::vector<Case> cases = {
        {"checkerboard", {2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 2, 1, 2}, false},
        {"one equal pair in a row", {2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 2, 1, 2, 2, 1, 2}, true},
        {"one equal pair in a column", {2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 2, 2, 2}, true},
        {"one empty cell", {2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 2, 1, E}, true},
        {"a single panel in a corner", {5, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E}, true},
        {"no panel", std::vector<int>(16, E), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mng->DeleteAllPanels();
        world.step(kFrame);
        Place(c.board);
        EXPECT_EQ(mng->IsPossibleMove(), c.possible);
        EXPECT_EQ(Levels(), c.board);  // the test changes nothing
    }
}

TEST_F(BoardSlide, FailedTestLayoutIsStuckWithTheCatBottomRight) {
    mng->FailedTest();
    world.step(kFrame);
    EXPECT_EQ(Levels(), (std::vector<int>{2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 2, 1, 2}));
    EXPECT_EQ(CatCell(), 15);
    EXPECT_FALSE(mng->IsPossibleMove());
}

TEST_F(BoardSlide, AlignPutsTheHighestInCell12WithTheCatAndFillsRowsRightToLeft) {
    Place({5, 1, 2, 3, 4, 6, 1, 2, 3, 7, 2, 1, 8, 1, 2, 3}, 9);
    mng->OrderPnlAlign();
    world.step(kFrame);
    // Sorted 8 7 6 5 | 4 3 3 3 | 2 2 2 2 | 1 1 1 1 into rows, each from the right column to the left.
    std::vector<int> expected(16, E);
    const std::vector<int> sorted = {8, 7, 6, 5, 4, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1};
    const std::vector<int> order = {12, 8, 4, 0, 13, 9, 5, 1, 14, 10, 6, 2, 15, 11, 7, 3};
    for (std::size_t n = 0; n < order.size(); ++n)
        expected[static_cast<std::size_t>(order[n])] = sorted[n];
    EXPECT_EQ(Levels(), expected);
    EXPECT_EQ(CatCell(), 12);
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev0), expected);
    EXPECT_EQ(SnapshotCat(ePREV_STATE::Prev0), 12);
    EXPECT_TRUE(mng->IsPossibleMove());
    // Re-creating panels is not a merge: the next move's end plays no merge sound.
    EXPECT_TRUE(mng->IsMoveEnd());
    EXPECT_EQ(audio.count("se_marge"), 0);
}

TEST_F(BoardSlide, ClearLevelsByStageAndSubstage) {
    const scr_02_00_FieldClearData table;
    EXPECT_EQ(table.GetClearPanel(0, 0), ePANEL_LEVEL::RANK5);
    EXPECT_EQ(table.GetClearPanel(2, 3), ePANEL_LEVEL::RANK10);
    EXPECT_EQ(table.GetClearPanel(4, 4), ePANEL_LEVEL::RANK13);
    EXPECT_EQ(table.GetClearPanel(ToInt(eSTAGE_ID::StageEX), 0), ePANEL_LEVEL::NONE);
    EXPECT_EQ(table.GetClearTutoPanel(eSTAGE_TYPE::TUTO), ePANEL_LEVEL::RANK4);
    EXPECT_EQ(table.GetClearTutoPanel(eSTAGE_TYPE::NONE), ePANEL_LEVEL::NONE);
    // A daily board asks the quest its table was given; a table without one has m_ClearDailyPanel.
    EXPECT_EQ(table.GetClearTutoPanel(eSTAGE_TYPE::DAILY), ePANEL_LEVEL::RANK8);
    struct Quest : DailyClearLevel {
        ePANEL_LEVEL GetClearPanel() const override { return ePANEL_LEVEL::RANK6; }
    };
    scr_02_00_FieldClearData daily;
    daily.m_DailyQuest = std::make_unique<Quest>();
    EXPECT_EQ(daily.GetClearTutoPanel(eSTAGE_TYPE::DAILY), ePANEL_LEVEL::RANK6);
    EXPECT_EQ(daily.GetClearTutoPanel(eSTAGE_TYPE::TUTO), ePANEL_LEVEL::RANK4);
}

}  // namespace
