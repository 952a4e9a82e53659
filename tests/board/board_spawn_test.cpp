// Panel creation: the panel added after a move, the cat's landing, the snapshot generations,
// resume, and the plain, boosted and tutorial start layouts.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "board/field_setteing_pnl_data.h"
#include "board_test_support.h"

namespace {

using board_test::BoardTest;
using board_test::E;
using board_test::kFrame;
using eDIR_LIST = scr_02_00_PnlControl::eDIR_LIST;

using BoardSpawn = BoardTest;

// Replays the expected draws from a seed, then sets the same seed again and lets the board draw.
// The test therefore pins the order and number of draws, not just the odds: one more draw in
// MakeFieldObj would shift every value after it and move the panel.
TEST_F(BoardSpawn, AddedPanelTakesItsLevelThenItsCellFromTheSharedGenerator) {
    struct Case {
        eDIFFICULT_LEVEL dif;
        bool levelDrawn;
    };
    for (const Case& c : {Case{eDIFFICULT_LEVEL::Normal, false}, Case{eDIFFICULT_LEVEL::Easy, true},
                          Case{eDIFFICULT_LEVEL::Hard, true}}) {
        // The difficulty has to be in the hub before MakeFieldObj runs, since it decides whether a
        // level is drawn at all.
        SetPlay(0, 0, c.dif);
        std::set<int> levelsSeen;
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "difficulty " << ToInt(c.dif) << " seed " << seed);
            mng->DeleteAllPanels();
            world.step(kFrame);
            // Cells 0 .. 7 are taken, so some draws are rejected.
            Place({1, 2, 1, 2, 2, 1, 2, 1, E, E, E, E, E, E, E, E});

            // The draws the board must make: the level (except on Normal), then (column, row)
            // pairs until an empty cell comes up.
            UtilsControl::SetSeed(seed);
            int level = 1;
            // Six of the ten values 0 to 9 give a RANK1 and the other four a RANK2. On Normal this
            // draw is skipped altogether, so the first value goes to the column.
            if (c.levelDrawn) level = UtilsControl::RandomRange(0, 10) < 6 ? 1 : 2;
            int cell = -1;
            // Cells below 8 are taken, so a draw landing there is thrown away and a whole new pair
            // is drawn. Column 1 and row 3 give cell 7, which is rejected; column 2 and row 1 give
            // cell 9, which is kept.
            while (cell < 8) {
                const int column = UtilsControl::RandomRange(0, 4);
                const int row = UtilsControl::RandomRange(0, 4);
                cell = column * 4 + row;
            }

            // Winds the generator back, so the board meets the same numbers as the replay above.
            UtilsControl::SetSeed(seed);
            mng->MakeFieldObj();
            EXPECT_EQ(ToInt(Cell(cell)->GetObjType()), level);
            levelsSeen.insert(level);
            // MakeFieldObj also saves the board, so the newest generation must already hold the
            // added panel.
            EXPECT_EQ(Snapshot(ePREV_STATE::Prev0)[static_cast<std::size_t>(cell)], level);
        }
        // Makes sure the forty seeds reached both levels where a level is drawn; otherwise the
        // loop could pass without ever trying a RANK2.
        EXPECT_EQ(levelsSeen, (c.levelDrawn ? std::set<int>{1, 2} : std::set<int>{1}));
    }
}

// Each case swipes Up, merging pairs of RANK3 into RANK4 while the highest level so far is RANK3.
// The cat must then choose among the new RANK4 panels by their distance from the cell it last
// landed on.
TEST_F(BoardSpawn, CatLandsOnTheNewHighestPanelNearestItsLastLanding) {
    struct Case {
        const char* name;
        std::vector<int> board;
        int catPanel;  // the cell of the panel carrying the cat
        // Column and row of the last landing, which need not be where the cat's panel stands now.
        scr_02_00_PnlBaseMng::CatCell catVec;
        eDIR_LIST dir;
        int landing;
    };
    // Four successive cells form a column and Up slides towards the lower index, so RANK3 on cells
    // 0 and 1 become a RANK4 on cell 0. Distances are squared: from (1, 1), cell 0 at (0, 0) and
    // cell 8 at (2, 0) both give 1 + 1 = 2.
    const std::vector<Case> cases = {
        {"one new highest", {3, 3, E, E, E, 2, E, E, E, E, E, E, E, E, E, E}, 5, {1, 1}, eDIR_LIST::Up, 0},
        // RANK4 at 0 and at 12; the cat last landed on 12 (distance 0 against 9).
        {"two, the nearer wins", {3, 3, E, E, E, E, E, E, E, E, E, E, 3, 3, E, E}, 12, {3, 0}, eDIR_LIST::Up, 12},
        // RANK4 at 0 and at 8, both at distance 2 from (1, 1): the lower index wins.
        {"a tie goes to the lower cell", {3, 3, E, E, E, E, 3, E, E, E, 3, 3, E, E, E, E}, 6, {1, 1}, eDIR_LIST::Up, 0},
    };
    SetPlay(0, 2, eDIFFICULT_LEVEL::Normal);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mng->DeleteAllPanels();
        world.step(kFrame);
        Place(c.board, c.catPanel);
        // Set by hand to the level the cases start from, so that the RANK4 counts as a new highest
        // level. The last landing is set the same way, because it decides the two cases with a
        // choice.
        mng->m_Model.m_MaxObjType = ePANEL_LEVEL::RANK3;
        mng->m_Model.m_CatVec = c.catVec;
        std::vector<std::pair<int, bool>> reached;
        mng->m_NewMaxObjCallBack = [&](ePANEL_LEVEL level, bool isNotFirst) {
            reached.emplace_back(ToInt(level), isNotFirst);
        };
        // Drops whatever was recorded while the panels were placed, so the count below covers only
        // this move.
        audio.started.clear();

        ASSERT_TRUE(mng->MovePosition(c.dir));
        // Comes after the swipe has worked out its merges and before the frames run, because it
        // decides from those merges whether the cat leaves its panel.
        mng->ResettingCat();
        ASSERT_GT(RunMove(), 0);
        world.step(kFrame);

        EXPECT_EQ(CatCell(), c.landing);
        EXPECT_EQ(mng->m_NowCatOrn.get(), Cell(c.landing)->Orn());
        EXPECT_EQ(mng->m_Model.m_MaxObjType, ePANEL_LEVEL::RANK4);
        // The landing becomes the starting point for the next choice: cell 12 is stored as column
        // 3, row 0.
        EXPECT_EQ(mng->m_Model.m_CatVec, (scr_02_00_PnlBaseMng::CatCell{c.landing / 4, c.landing % 4}));
        // One call per move, even when two panels reach RANK4 together. The flag is true here, in
        // contrast to the false reported when a new board is set up.
        EXPECT_EQ(reached, (std::vector<std::pair<int, bool>>{{4, true}}));
        EXPECT_EQ(audio.count("se_cat_2"), 1);  // the voice of the substage
        EXPECT_EQ(mng->CatPositionType(), c.landing);
    }
}

// Two swipes on one column. The first makes a panel equal to the cat's, the second one above it,
// and only the second may send the cat away.
TEST_F(BoardSpawn, CatLeavesAtTheSwipeOnlyWhenOutgrown) {
    Place({2, 1, 1, E, E, E, E, E, E, E, E, E, E, E, E, E}, 0);
    mng->m_Model.m_MaxObjType = ePANEL_LEVEL::RANK2;
    rt::Animator* cat = Cell(0)->Orn()->m_CatAnim.get();
    ASSERT_NE(cat, nullptr);
    // The two RANK1 merge into a RANK2: nothing outgrows the cat, which slides along.
    ASSERT_TRUE(mng->MovePosition(eDIR_LIST::Down));
    // After Down the cat's RANK2 is on its way to cell 2 and the merged RANK2 to cell 3. An equal
    // level is not a higher one, so the list of outgrowing cells stays empty and no OUT trigger is
    // set.
    mng->ResettingCat();
    EXPECT_TRUE(mng->m_Model.m_OverMaxObjListNum.empty());
    EXPECT_FALSE(cat->get_trigger("OUT"));
    ASSERT_GT(RunMove(), 0);
    EXPECT_EQ(CatCell(), 2);
    EXPECT_EQ(mng->CatPositionType(), 2);

    // Now the pair of RANK2 makes a RANK3: the cat jumps off at the swipe.
    ASSERT_TRUE(mng->MovePosition(eDIR_LIST::Up));
    // Fetched before ResettingCat, so the trigger is read from the cat that leaves and not from
    // the one that lands later.
    rt::Animator* catNow = mng->GetNowCatAnim();
    ASSERT_NE(catNow, nullptr);
    mng->ResettingCat();
    // The list holds the target cells of merges above the highest level: the two RANK2 from cells
    // 2 and 3 meet on cell 0.
    EXPECT_EQ(mng->m_Model.m_OverMaxObjListNum, std::vector<int>{0});
    EXPECT_TRUE(catNow->get_trigger("OUT"));
    ASSERT_GT(RunMove(), 0);
    EXPECT_EQ(CatCell(), 0);
}

// A normal write moves the newest generation into the older one and stores the board as the
// newest. A back write copies the older one over the newest and leaves the older one as it is. The
// score takes no part in this shifting.
TEST_F(BoardSpawn, NormalWriteShiftsTheGenerationsAndBackWriteRestoresTheOlderOne) {
    Place({2, E, E, E, 2, E, E, E, E, E, E, E, E, 1, E, E}, 0);
    mng->m_Model.m_MaxObjType = ePANEL_LEVEL::RANK2;
    mng->SetScore(40);
    mng->SavePnlData(false);
    const std::vector<int> first = Snapshot(ePREV_STATE::Prev0);
    EXPECT_EQ(first, (std::vector<int>{2, E, E, E, 2, E, E, E, E, E, E, E, E, 1, E, E}));
    EXPECT_EQ(SnapshotCat(ePREV_STATE::Prev0), 0);

    // Cells 0 and 4 are the same row of neighbouring columns, so the two RANK2 merge on cell 0 and
    // the cat stays there.
    ASSERT_TRUE(mng->MovePosition(eDIR_LIST::Left));
    mng->ResettingCat();
    ASSERT_GT(RunMove(), 0);
    mng->SetScore(48);
    // This call does the normal write: the board saved before the swipe moves to Prev1, and the
    // board with its added panel becomes Prev0.
    mng->MakeFieldObj();

    EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), first);
    EXPECT_EQ(SnapshotCat(ePREV_STATE::Prev1), 0);
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev0), Levels());
    EXPECT_EQ(SnapshotCat(ePREV_STATE::Prev0), 0);
    // Both generations carry the running score of the latest normal write.
    EXPECT_EQ(hub->GetScore(S(), U(), D(), ToInt(ePREV_STATE::Prev0)), 48);
    EXPECT_EQ(hub->GetScore(S(), U(), D(), ToInt(ePREV_STATE::Prev1)), 48);

    // Both generations now hold the first board, yet the score stays 48 and does not return to the
    // 40 it had then.
    mng->SavePnlData(true);
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev0), first);
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), first);
    EXPECT_EQ(SnapshotCat(ePREV_STATE::Prev0), 0);
    EXPECT_EQ(hub->GetScore(S(), U(), D(), ToInt(ePREV_STATE::Prev0)), 48);
    EXPECT_EQ(mng->m_Model.m_MaxObjType, ePANEL_LEVEL::RANK1);  // the highest restored level minus one
}

// Saves a board, drops the hub and builds a second world over the same store, so whatever the new
// board shows must have passed through the saved data.
TEST_F(BoardSpawn, ResumeAfterARestartRebuildsGenerationZeroWithTheCatAndTheScore) {
    SetPlay(1, 3, eDIFFICULT_LEVEL::Hard);
    Place({3, E, E, E, 1, 2, E, E, E, E, 5, E, E, E, E, 4}, 10);
    mng->m_Model.m_MaxObjType = ePANEL_LEVEL::RANK5;
    mng->SetScore(1234);
    mng->SavePnlData(false);
    // The stage and substage are saved by calls of their own. The new hub needs them to find the
    // snapshot, which is filed under stage, substage and difficulty.
    hub->SaveLastPlayStage();
    hub->SaveLastPlaySubStage();
    const std::vector<int> saved = Levels();

    // A new process: a fresh world and hub over the same store.
    world.destroy(hub->object());
    world.step(kFrame);
    hub = nullptr;
    rt::World next;
    next.set_prefs(&prefs);
    auto* hub2 = next.create("GameData")->add<scr_GameDataControl>();
    // Starting data comes first and Load then brings in the saved values over it.
    hub2->StartUpDataSet();
    hub2->Load();
    ASSERT_EQ(hub2->GetLastPlayStage(), 1);
    scr_02_00_PnlManager* board = BuildStageBoard(next, nullptr);
    board->SetMargeEvent();
    // The first argument asks for a boosted start, the second for a resume from the snapshot.
    board->FieldObjSetUp(false, true);
    next.step(kFrame);

    // Read straight from the new board, because the fixture's Levels and CatCell still look at the
    // old one.
    std::vector<int> rebuilt;
    int cat = -1;
    for (int i = 0; i < kSquareCount; ++i) {
        const scr_02_00_PnlControl* cell = board->m_PnlCtrls[static_cast<std::size_t>(i)].get();
        rebuilt.push_back(ToInt(cell->GetObjType()));
        if (cell->Orn() && cell->Orn()->GetActiveCatObj()) cat = i;
    }
    EXPECT_EQ(rebuilt, saved);
    EXPECT_EQ(cat, 10);
    EXPECT_EQ(board->m_Model.m_MaxObjType, ePANEL_LEVEL::RANK5);
    // Cell 10 is column 2, row 2.
    EXPECT_EQ(board->m_Model.m_CatVec, (scr_02_00_PnlBaseMng::CatCell{2, 2}));
    // The running score carries on: a move without a merge keeps it in the snapshot.
    EXPECT_EQ(board->GetScore(), 1234);
    // Up slides the RANK5 to cell 8 and the RANK4 to cell 12 with no equal neighbours, so no
    // points are added. A score lost on resume would be overwritten in the snapshot by the save
    // that follows.
    ASSERT_TRUE(board->MovePosition(eDIR_LIST::Up));
    for (int f = 0; f < 30 && !board->IsMoveEnd(); ++f)
        next.step(kFrame);
    board->MakeFieldObj();
    EXPECT_EQ(hub2->GetScore(1, 3, ToInt(eDIFFICULT_LEVEL::Hard), ToInt(ePREV_STATE::Prev0)), 1234);
}

// The cells are random, so the test counts levels and follows the cat instead of expecting fixed
// places.
TEST_F(BoardSpawn, PlainStartPutsTheCatOnTheRank2AndSavesBothGenerations) {
    for (std::uint32_t seed : {3u, 17u, 99u}) {
        SCOPED_TRACE(seed);
        UtilsControl::SetSeed(seed);
        std::vector<std::pair<int, bool>> reached;
        mng->m_NewMaxObjCallBack = [&](ePANEL_LEVEL level, bool isNotFirst) {
            reached.emplace_back(ToInt(level), isNotFirst);
        };
        mng->FieldObjSetUp(false, false);
        world.step(kFrame);
        const std::vector<int> board = Levels();
        EXPECT_EQ(std::count(board.begin(), board.end(), 1), 1);
        EXPECT_EQ(std::count(board.begin(), board.end(), 2), 1);
        EXPECT_EQ(std::count(board.begin(), board.end(), E), 14);
        ASSERT_GE(CatCell(), 0);
        EXPECT_EQ(board[static_cast<std::size_t>(CatCell())], 2);
        EXPECT_EQ(mng->m_Model.m_MaxObjType, ePANEL_LEVEL::RANK2);
        // Both generations start out equal, so an older snapshot exists before any move has been
        // made.
        EXPECT_EQ(Snapshot(ePREV_STATE::Prev0), board);
        EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), board);
        EXPECT_EQ(SnapshotCat(ePREV_STATE::Prev1), CatCell());
        // Setting up the board reports RANK2 with the flag false, so a listener can tell it from a
        // level reached by a merge.
        EXPECT_EQ(reached, (std::vector<std::pair<int, bool>>{{2, false}}));
        EXPECT_TRUE(world.find("Board/CatEffect")->active_self());
    }
}

// A boosted board has fixed places, so whole layouts can be compared; only the levels depend on
// the boost, the clear level and what has been unlocked.
TEST_F(BoardSpawn, BoostedStartsFollowTheUnlockedLevelsAndAreSavedAtOnce) {
    struct Case {
        const char* name;
        eBOOST_TYPE boost;
        int stage, substage;  // clear level = 5 + stage + substage
        std::vector<int> unlocked;
        std::vector<int> board;
    };
    // With nothing unlocked, the max boost at clear level 5 + 1 + 0 = 6 gives a RANK5, one below
    // the goal. With RANK1 and RANK2 unlocked it goes no higher than RANK2, although the goal is
    // 8. In the last case RANK7 is unlocked too, but the four panels are RANK3.
    const std::vector<Case> cases = {
        {"max, nothing above RANK2 made",
         eBOOST_TYPE::MaxPanel,
         0,
         3,
         {1, 2},
         {E, E, E, E, E, E, E, E, E, 1, E, E, 2, E, E, E}},
        {"max, RANK6 made, target 8",
         eBOOST_TYPE::MaxPanel,
         0,
         3,
         {1, 2, 6},
         {E, E, E, E, E, E, E, E, E, 1, E, E, 6, E, E, E}},
        {"max, nothing made", eBOOST_TYPE::MaxPanel, 1, 0, {}, {E, E, E, E, E, E, E, E, E, 1, E, E, 5, E, E, E}},
        {"four, target 5, nothing made",
         eBOOST_TYPE::PrevPanel,
         0,
         0,
         {},
         {E, E, E, E, E, E, E, E, 1, 1, E, E, 1, 1, E, E}},
        {"four, target 9, RANK3 made",
         eBOOST_TYPE::PrevPanel,
         2,
         2,
         {1, 2, 3, 7},
         {E, E, E, E, E, E, E, E, 3, 3, E, E, 3, 3, E, E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from fresh data so that unlocks don't carry over: the fourth case expects nothing
        // made on stage 0, where earlier cases unlocked levels. The stage, the unlocks and the
        // boost must therefore be set after this call.
        hub->StartUpDataSet();
        SetPlay(c.stage, c.substage, eDIFFICULT_LEVEL::Normal);
        for (int level : c.unlocked)
            hub->SetUnLockPanel(c.stage, level, true);
        hub->SetBoostType(ToInt(c.boost));
        mng->m_Model.m_MaxObjType = ePANEL_LEVEL::NONE;  // as on a newly built board

        mng->FieldObjSetUp(true, false);
        world.step(kFrame);

        EXPECT_EQ(Levels(), c.board);
        // The cat sits on cell 12 in both layouts, even where all four panels have the same level.
        EXPECT_EQ(CatCell(), 12);
        EXPECT_EQ(ToInt(mng->m_Model.m_MaxObjType), c.board[12]);
        // Setting up the board uses the boost up, so the next start is a plain one unless it is
        // chosen again.
        EXPECT_EQ(hub->GetBoostType(), ToInt(eBOOST_TYPE::None));
        // Leaving before the first move, or Back after it, finds the boosted board.
        EXPECT_EQ(Snapshot(ePREV_STATE::Prev0), c.board);
        EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), c.board);
        EXPECT_EQ(SnapshotCat(ePREV_STATE::Prev1), 12);
    }
}

// Builds one tutorial board for real, tries the touch masks on it, and then checks the Clean
// layout as plain data without building it.
TEST_F(BoardSpawn, TutorialLayoutsAndTouchMasks) {
    using Data = scr_02_00_FieldSetteingPnlData;
    mng->FieldObjSkillTutoSetUp(Data::GetLvUpTutoData());
    world.step(kFrame);
    EXPECT_EQ(Levels(), (std::vector<int>{E, E, E, 3, E, E, E, E, E, 4, E, E, 6, E, E, 3}));
    EXPECT_EQ(CatCell(), 12);
    EXPECT_EQ(mng->m_Model.m_MaxObjType, ePANEL_LEVEL::RANK6);
    EXPECT_EQ(Snapshot(ePREV_STATE::Prev1), Levels());

    const std::vector<int> enabled = Data::GetChangeSetEnabelData();
    // The list names the cells that stay open to touch, here 9 and 13; the others get their mask
    // switched on. A null pointer means no restriction and clears every mask.
    mng->SetTutoTouchEnableObj(&enabled);
    for (int i = 0; i < kSquareCount; ++i) {
        const bool blocked = i != 9 && i != 13;
        EXPECT_EQ(Cell(i)->m_TutoDummyMask->active_self(), blocked) << "cell " << i;
    }
    mng->SetTutoTouchEnableObj(nullptr);
    for (int i = 0; i < kSquareCount; ++i)
        EXPECT_FALSE(Cell(i)->m_TutoDummyMask->active_self());

    // The board is full and the RANK4 on cell 12 is its only one, with the cat on it; the rest are
    // RANK1 to RANK3.
    const Data::Layout clean = Data::GetCleanTutoData();
    const std::vector<int> cleanLevels = {2, 3, 2, 1, 1, 2, 1, 2, 2, 3, 2, 1, 4, 2, 1, 2};
    for (int i = 0; i < kSquareCount; ++i) {
        EXPECT_EQ(ToInt(clean[static_cast<std::size_t>(i)].GetPnl()), cleanLevels[static_cast<std::size_t>(i)]);
        EXPECT_EQ(clean[static_cast<std::size_t>(i)].GetIsCat(), i == 12);
    }
}

}  // namespace
