// When the save reaches the disk: the saves of one moment go as one commit (a play's start, a move
// with the level it unlocked), the store is synced at the moments a phone syncs, and the file holds
// after every move exactly what it held when every save was written and flushed on its own.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/stage_launch.h"
#include "board/pnl_manager.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "data_test_support.h"
#include "platform/sqlite_prefs.h"
#include "runtime/prefs.h"
#include "runtime/time.h"
#include "runtime/world.h"
#include "base/utils_control.h"
#include "stage/field_base_control.h"
#include "stage/stage_scenes.h"

using data_test::Row;
using data_test::SaveRow;
using data_test::StoreScope;
using data_test::TrackedPrefs;

namespace {

using Rows = std::vector<Row>;
using eSTATE_LIST = scr_02_00_FieldBaseControl::eSTATE_LIST;

// The tests recognise a sync by comparing whole rows with this one, so it has to match field for
// field what the tracked store logs when it is synced.
Row SyncRow() {
    return {"<sync>", "", ""};
}

// ---- Batches ----------------------------------------------------------------------------------------

int Count(const Rows& log, const Row& row) {
    return static_cast<int>(std::count(log.begin(), log.end(), row));
}

// The cases run in order on one hub and one store, so each starts from what the last one left.
// Each case that saves sets a coin count the previous one did not use, and the checks after the
// loop rely on the last value set, 8.
TEST(SaveBatch, TheSavesOfOneMomentFlushOnceWhenTheLastBatchGoes) {
    TrackedPrefs store;
    StoreScope scope(&store);
    scr_GameDataControl hub;
    hub.StartUpDataSet();
    hub.Load();
    const struct {
        const char* what;
        std::function<void()> run;
        int saves;
        int syncs;
    } cases[] = {
        {"no batch: each composite flushes",
         [&hub] {
             // Setting the coins only changes the hub's record. The two flushes expected here come
             // from ShopSave and StageSave, one each.
             hub.SetCoinPoint(5);
             hub.ShopSave();
             hub.StageSave(0, 0, 1);
         },
         2, 0},
        {"a batch: one flush at its end",
         [&hub, &store] {
             SaveDataControl::Batch batch;
             hub.SetCoinPoint(6);
             // Inside a batch a composite save already answers true although nothing has been
             // flushed yet, so true here does not mean that the data is on disk.
             EXPECT_TRUE(hub.ShopSave());
             hub.SetUnLockPanel(0, 3, true);
             hub.UnLockPanelSave(0, 3);
             hub.StageSave(0, 0, 1);
             EXPECT_EQ(Count(store.log, SaveRow()), 0) << "nothing flushed while the batch lives";
         },
         1, 0},
        {"nested batches: the outer one flushes",
         [&hub] {
             SaveDataControl::Batch outer;
             {
                 // The inner batch ends at its closing brace, before StageSave runs. If its end
                 // flushed, the case would count two saves instead of one.
                 SaveDataControl::Batch inner;
                 hub.SetCoinPoint(7);
                 hub.ShopSave();
             }
             hub.StageSave(0, 0, 1);
         },
         1, 0},
        {"a sync asked for in a batch: one flush, then the sync",
         [&hub] {
             SaveDataControl::Batch batch;
             hub.SetCoinPoint(8);
             hub.ShopSave();
             // The request is made while the batch is still open. It has to wait for the flush at
             // the batch's end, otherwise the sync would run before the coins were written out.
             SaveDataControl::Sync();
         },
         1, 1},
        {"a batch that asks for nothing", [] { SaveDataControl::Batch batch; }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the rows of the first-run save and of the previous case, so that the counts belong
        // to this case alone.
        store.log.clear();
        c.run();
        EXPECT_EQ(Count(store.log, SaveRow()), c.saves);
        EXPECT_EQ(Count(store.log, SyncRow()), c.syncs);
        if (c.syncs > 0) {
            EXPECT_EQ(store.log.back(), SyncRow()) << "the sync comes after the flush";
        }
        EXPECT_FALSE(store.has_pending_changes());
    }
    EXPECT_EQ(store.get_int("CoinPoint"), 8);
    // The unlock was made for stage index 0 and level 3: this key numbers the stage from 1 but
    // uses the level as it is.
    EXPECT_EQ(store.get_int("UnLockPanel_Stage1_RANK3"), 1);
}

// ---- Sync moments -----------------------------------------------------------------------------------

TEST(SyncMoments, TheFirstFrameOfEverySceneAndLeavingForTheBackgroundSync) {
    TrackedPrefs store;
    StoreScope scope(&store);
    rt::World world;
    world.set_prefs(&store);
    rt::Object* root = world.create("GameDataControl");
    // The hub has to outlive the scene loads below, since the later syncs are expected from the
    // same world without adding it again.
    root->set_persistent(true);
    root->add<scr_GameDataControl>();
    for (const char* scene : {"scn_a", "scn_b"})
        world.scenes().add(scene, [](rt::World&) {});
    auto frames = [&world](int n) {
        for (int i = 0; i < n; ++i)
            world.step(rt::kFrameSeconds);
    };

    frames(3);
    // The log is not cleared in this test, so the expected counts are running totals: 0 before a
    // scene, 1 and 2 after the two loads, 3 after the pause.
    EXPECT_EQ(Count(store.log, SyncRow()), 0) << "no scene yet";
    world.scenes().load("scn_a");
    frames(3);
    EXPECT_EQ(Count(store.log, SyncRow()), 1);
    world.scenes().load("scn_b");
    frames(1);
    EXPECT_EQ(Count(store.log, SyncRow()), 2) << "in the frame that builds the scene";
    frames(3);
    EXPECT_EQ(Count(store.log, SyncRow()), 2);
    // The sync must come from the pause call itself: no frame is stepped before the count is
    // checked, as an app sent to the background may get no further frame.
    world.notify_pause(true);
    EXPECT_EQ(Count(store.log, SyncRow()), 3);
    world.notify_pause(false);
    frames(3);
    EXPECT_EQ(Count(store.log, SyncRow()), 3);
}

// ---- The stage's commits ----------------------------------------------------------------------------

constexpr float kLeft = 225.0f;

// One panel of a layout. Cells 4 apart, such as 0 and 4, lie in line with the kLeft swipe and can
// merge; cells 0 and 1 both already lie at the edge it pushes towards.
struct Square {
    int cell;
    int level;
};

// The rows of the prefs table of the file at path, read with plain SQLite beside the game.
Rows FileRows(const std::string& path) {
    Rows rows;
    sqlite3* db = nullptr;
    // A second, read-only connection sees only committed rows, so a change still waiting in the
    // game's own connection is missing here and makes the comparison fail.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
    sqlite3_stmt* stmt = nullptr;
    // Row lists are compared in order, so the keys must come out in the same order as the store's
    // keys() gives them to StoreRows.
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const int kind = sqlite3_column_int(stmt, 1);
            if (kind == 0) {
                rows.push_back(data_test::IntRow(key, sqlite3_column_int(stmt, 2)));
            } else if (kind == 1) {
                // SQLite keeps reals as doubles. Narrowing one that was written from a float gives
                // back the same float, so exact comparison works.
                rows.push_back(data_test::FloatRow(key, static_cast<float>(sqlite3_column_double(stmt, 2))));
            } else {
                const unsigned char* text = sqlite3_column_text(stmt, 2);
                rows.push_back(data_test::StringRow(key, text ? reinterpret_cast<const char*>(text) : ""));
            }
        }
    }
    // Finalizing a null statement does nothing, which covers a failed prepare. It has to come
    // before the close, because SQLite refuses to close a connection that still has open
    // statements.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// Builds the same kind of rows as FileRows, but through the store's interface, so the memory
// store's content can be compared directly with the file's.
Rows StoreRows(const rt::PreferenceStore& store) {
    Rows rows;
    for (const std::string& key : store.keys()) {
        switch (store.kind_of(key)) {
            case rt::PrefKind::Int:
                rows.push_back(data_test::IntRow(key, store.get_int(key)));
                break;
            case rt::PrefKind::Float:
                rows.push_back(data_test::FloatRow(key, store.get_float(key)));
                break;
            default:
                rows.push_back(data_test::StringRow(key, store.get_string(key)));
                break;
        }
    }
    return rows;
}

// One play of 1-1 on a given store, step by step: after each step, what the store holds and how
// many commits the on-disk store has made.
class StagePlay {
public:
    explicit StagePlay(rt::PreferenceStore& store) : store_(store) {}
    ~StagePlay() { Close(); }

    void Open() {
        // A second Open is a restart of the game: the old world goes completely, while the store
        // and what it holds stay.
        Close();
        world_ = std::make_unique<rt::World>();
        world_->set_prefs(&store_);
        // Both runs of the play need the same seed. With different random panels the memory store
        // and the file would hold different boards.
        UtilsControl::SetSeed(7);
        app::LaunchStage(*world_, 1, 1, 1);
    }
    void Close() {
        // The world goes first, so that nothing in it outlives the store it saves to. The global
        // store pointer is cleared next, because the caller's store may be destroyed right after
        // this object.
        world_.reset();
        SaveDataControl::SetStore(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world_->input().begin_frame();
            world_->step(rt::kFrameSeconds);
        }
    }
    void Swipe(float deg) {
        world_->input().queue_swipe({414, 896}, deg, 200.0f);
        Frames(8);
        // Waits until the board takes a move again. The limit of 90 frames ends the wait for a
        // play that does not return to MOVE, such as one that has been cleared.
        for (int i = 0; i < 90 && Control()->m_State != eSTATE_LIST::MOVE; ++i)
            Frames(1);
    }
    // Replaces the board by a layout and saves it, as if the play had reached it.
    void Layout(const std::vector<Square>& squares, int catCell) {
        scr_02_00_PnlManager* board = Control()->Board();
        board->DeleteAllPanels();
        int highest = 0;
        for (const Square& sq : squares) {
            board->MakeObj(static_cast<ePANEL_LEVEL>(sq.level), sq.cell, sq.cell == catCell);
            highest = std::max(highest, sq.level);
        }
        // Tells the board which levels count as already made. With levels 1, 1 and 2 the highest
        // is 2, so merging the 1s unlocks nothing; with 2, 2 and 1 the merge makes a 3, which is
        // new.
        board->m_Model.m_MaxObjType = static_cast<ePANEL_LEVEL>(highest);
        board->SavePnlData(false);
        board->SavePnlData(false);
        Frames(1);
    }
    scr_02_00_FieldBaseControl* Control() const { return FindStageControl(*world_); }

private:
    rt::PreferenceStore& store_;
    std::unique_ptr<rt::World> world_;
};

struct Step {
    const char* what;
    std::function<void(StagePlay&)> run;
    // A negative number means that the step's commits are not checked; its file content still is.
    int commits;  // on the on-disk store
};

const std::vector<Step>& PlaySteps() {
    static const std::vector<Step> steps = {
        {"the game starts on an empty store (its first-run save)", [](StagePlay& p) { p.Open(); }, -1},
        {"a fresh play starts", [](StagePlay& p) { p.Frames(3); }, 1},
        {"the layout for a plain move",
         [](StagePlay& p) {
             p.Layout({{0, 1}, {4, 1}, {15, 2}}, 15);
         },
         -1},
        {"a move that merges into a level already made", [](StagePlay& p) { p.Swipe(kLeft); }, 1},
        {"the layout for a new level",
         [](StagePlay& p) {
             p.Layout({{0, 2}, {4, 2}, {15, 1}}, 15);
         },
         -1},
        {"a move that makes a new level, unlocked in the same commit", [](StagePlay& p) { p.Swipe(kLeft); }, 1},
        {"the layout for a swipe that moves nothing",
         [](StagePlay& p) {
             p.Layout({{0, 2}, {1, 1}}, 0);
         },
         -1},
        {"a swipe that moves nothing", [](StagePlay& p) { p.Swipe(kLeft); }, 0},
        {"the game starts again", [](StagePlay& p) { p.Open(); }, 0},
        {"the play goes on where it was", [](StagePlay& p) { p.Frames(3); }, 0},
        {"a move of the resumed play", [](StagePlay& p) { p.Swipe(kLeft + 90.0f); }, 1},
        {"the layout for the clear",
         [](StagePlay& p) {
             // The two level 4 panels merge into a level 5, which both unlocks that level and
             // clears the stage.
             p.Layout({{0, 4}, {4, 4}}, 0);
         },
         -1},
        // Its new level has no board save after it, so the unlock is committed on its own; then the
        // clear is saved once, with the substages it opens.
        {"the clearing move, and the clear",
         [](StagePlay& p) {
             p.Swipe(kLeft);
             p.Frames(40);
         },
         2},
    };
    return steps;
}

TEST(StageCommits, OnePerMoveOneAtAPlaysStartAndTheFileAsEverySaveOnItsOwnWouldLeaveIt) {
    // The same play on a store without a revision, where every save writes every key of its
    // composite and flushes on its own: what the file must hold after each step.
    std::vector<Rows> expected;
    {
        rt::MemoryPrefs every;
        StagePlay play(every);
        for (const Step& step : PlaySteps()) {
            step.run(play);
            // Taken after every step, so that entry i here is what the file must hold after step i
            // of the second run.
            expected.push_back(StoreRows(every));
        }
    }

    // Declared before the store, so the folder still exists when the database in it is closed.
    const data_test::TempFolder dir("quillory-stage-commits");
    const std::string path = dir.file("save.db");
    rt::PrefsOpenReport report;
    auto disk = rt::SqlitePrefs::open(path, report);
    ASSERT_TRUE(disk) << report.message;
    {
        StagePlay play(*disk);
        const std::vector<Step>& steps = PlaySteps();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(steps[i].what);
            // The store counts commits over its whole life, so a step's own number is the
            // difference.
            const int before = disk->commits();
            steps[i].run(play);
            if (steps[i].commits >= 0) {
                EXPECT_EQ(disk->commits() - before, steps[i].commits);
            }
            EXPECT_FALSE(disk->has_pending_changes());
            EXPECT_EQ(FileRows(path), expected[i]);
        }
        EXPECT_EQ(play.Control()->m_State, eSTATE_LIST::END);
    }
    EXPECT_EQ(disk->get_int("UnLockPanel_Stage1_RANK3"), 1);
    EXPECT_EQ(disk->get_int("UnLockPanel_Stage1_RANK5"), 1);
}

}  // namespace
