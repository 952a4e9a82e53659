// A save writes what changed: with a store that keeps a revision the hub writes only the keys whose
// value the store does not hold yet, in the order the composite writes its keys, and the store ends
// up holding exactly what writing every key would have left in it.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/game_data_control.h"
#include "data/save_schema.h"
#include "data_test_support.h"
#include "platform/sqlite_prefs.h"
#include "runtime/world.h"

using data_test::BoolRow;
using data_test::IntRow;
using data_test::Row;
using data_test::SaveRow;
using data_test::StoreScope;
using data_test::TrackedPrefs;

namespace {

using Rows = std::vector<Row>;

std::string N(int i) {
    return std::to_string(i);
}

// The board of substage 3-5 on Easy, where the moves below are played.
constexpr int kS = 2, kU = 4, kD = 0;

std::string PlayKey(const std::string& rest) {
    return "Stage" + N(kS) + "_SubStage" + N(kU) + "_Difficult" + N(kD) + "_" + rest;
}
std::string SquareKey(int prev, int square, const char* what) {
    return PlayKey("Prev" + N(prev) + "_PanelNo" + N(square) + "_" + what);
}

BoardSquares Board(std::initializer_list<std::pair<int, int>> levels, int cat) {
    BoardSquares b{};
    for (auto [square, level] : levels)
        b[static_cast<std::size_t>(square)].m_ObjType = level;
    b[static_cast<std::size_t>(cat)].m_IsCat = true;
    return b;
}

class ChangedKeys : public ::testing::Test {
protected:
    void SetUp() override {
        hub.StartUpDataSet();
        hub.Load();
        hub.StageSave(kS, kU, kD);  // the record is in the store from here on
        store.log.clear();
    }
    void Move(const BoardSquares& live, int score, int cooldown) {
        for (int type = 1; type <= 4; ++type)
            hub.SetSkillCTCount(kS, kU, kD, cooldown, type);
        hub.SaveMoveSnapshot(kS, kU, kD, live, score);
        hub.StageSave(kS, kU, kD);
    }

    TrackedPrefs store;
    StoreScope scope{&store};
    scr_GameDataControl hub;
};

TEST_F(ChangedKeys, AMoveWritesTheKeysItChangedInTheRecordsOrder) {
    // The start: both generations take the layout; the cooldowns start at 4.
    for (int type = 1; type <= 4; ++type)
        hub.SetSkillCTCount(kS, kU, kD, 4, type);
    hub.SaveStartSnapshot(kS, kU, kD, Board({{0, 1}, {5, 2}}, 5), 0);
    hub.StageSave(kS, kU, kD);
    EXPECT_EQ(store.log, (Rows{IntRow(SquareKey(0, 0, "ObjType"), 1), IntRow(SquareKey(0, 5, "ObjType"), 2),
                               BoolRow(SquareKey(0, 5, "IsCat"), true), IntRow(SquareKey(1, 0, "ObjType"), 1),
                               IntRow(SquareKey(1, 5, "ObjType"), 2), BoolRow(SquareKey(1, 5, "IsCat"), true),
                               IntRow(PlayKey("ChangeCT"), 4), IntRow(PlayKey("CleanCT"), 4),
                               IntRow(PlayKey("LvUpCT"), 4), IntRow(PlayKey("BackCT"), 4), SaveRow()}));

    // A move: the RANK1 slides from square 0 to 4, a RANK1 is added on 9, the score is 4, a coin
    // is earned; one move back is the start layout, with the score of the move.
    store.log.clear();
    hub.AddCoinPoint(1);
    Move(Board({{4, 1}, {5, 2}, {9, 1}}, 5), 4, 3);
    EXPECT_EQ(store.log,
              (Rows{IntRow(SquareKey(0, 0, "ObjType"), 0), IntRow(SquareKey(0, 4, "ObjType"), 1),
                    IntRow(SquareKey(0, 9, "ObjType"), 1), IntRow(PlayKey("Prev0_Score"), 4),
                    IntRow(PlayKey("Prev1_Score"), 4), IntRow(PlayKey("ChangeCT"), 3), IntRow(PlayKey("CleanCT"), 3),
                    IntRow(PlayKey("LvUpCT"), 3), IntRow(PlayKey("BackCT"), 3), IntRow("CoinPoint", 1), SaveRow()}));

    // A save with nothing changed writes nothing but still flushes.
    store.log.clear();
    hub.StageSave(kS, kU, kD);
    hub.Save();
    EXPECT_EQ(store.log, (Rows{SaveRow(), SaveRow()}));
}

// Whenever the store may hold something else than the hub wrote, the next save writes every key.
TEST_F(ChangedKeys, AnythingElseTouchingTheStoreMakesTheNextSaveWriteEveryKey) {
    TrackedPrefs other;
    const struct {
        const char* what;
        std::function<void()> touch;
    } cases[] = {
        {"another key written straight to the store", [this] { store.set_int("ADS_GDPR", 3); }},
        {"one of the record's keys written behind the hub's back",
         [this] { store.set_int(SquareKey(0, 3, "ObjType"), 7); }},
        {"the store emptied", [] { SaveDataControl::DeleteAll(); }},
        {"another store", [&other] { SaveDataControl::SetStore(&other); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hub.StageSave(kS, kU, kD);
        c.touch();
        TrackedPrefs& now = SaveDataControl::GetStore() == &other ? other : store;
        now.log.clear();
        hub.StageSave(kS, kU, kD);
        EXPECT_EQ(now.log.size(), 110u + 1u);
        EXPECT_EQ(now.get_int(SquareKey(0, 3, "ObjType"), -1), 0);
        SaveDataControl::SetStore(&store);
    }
}

// A new start knows nothing of what the store holds: the first save of each record after it writes
// every key (the store itself skips those that hold their value), among them what loading had to
// bring into range; from then on only what changed.
TEST_F(ChangedKeys, AfterAStartTheFirstSaveOfARecordWritesItWhole) {
    hub.SetCoinPoint(777);
    hub.AllSave();
    store.set_int(SquareKey(1, 2, "ObjType"), 99);  // out of range: loads as 0
    scr_GameDataControl next;
    next.StartUpDataSet();
    next.Load();
    EXPECT_EQ(next.GetCoinPoint(), 777);
    store.log.clear();
    next.StageSave(kS, kU, kD);
    EXPECT_EQ(store.log.size(), 110u + 1u);
    EXPECT_EQ(store.get_int(SquareKey(1, 2, "ObjType"), -1), 0);
    store.log.clear();
    next.SetCoinPoint(778);
    next.StageSave(kS, kU, kD);
    EXPECT_EQ(store.log, (Rows{IntRow("CoinPoint", 778), SaveRow()}));
}

// ---- The same file either way ---------------------------------------------------------------------

// Every stored field of the record, found through the key tables.
struct Field {
    const save_schema::KeyNode* node;
    save_schema::KeyIndex at;
};

void CollectFields(const std::vector<save_schema::KeyNode>& nodes, save_schema::KeyIndex& at, std::vector<Field>& out) {
    for (const save_schema::KeyNode& node : nodes) {
        if (!node.is_loop()) {
            out.push_back({&node, at});
            continue;
        }
        int& slot = at.at(node.dim);
        const int saved = slot;
        for (int i = node.first; i <= node.last; ++i) {
            slot = i;
            CollectFields(node.body, at, out);
        }
        slot = saved;
    }
}

std::vector<Field> AllFields() {
    std::vector<Field> out;
    for (save_schema::Group g : {save_schema::Group::StageAll, save_schema::Group::AdventStage}) {
        save_schema::KeyIndex at;
        at.t = 1;
        CollectFields(save_schema::Keys(g), at, out);
    }
    for (const save_schema::GroupAt& g : save_schema::Groups(save_schema::Composite::SetSaveData)) {
        save_schema::KeyIndex at = g.index;
        CollectFields(save_schema::Keys(g.group), at, out);
    }
    save_schema::KeyIndex at;
    CollectFields(save_schema::Keys(save_schema::Group::LastStage), at, out);
    return out;
}

// Gives a field a value drawn from v, out of range now and then.
void SetField(UserSaveDataI& data, const Field& f, int v) {
    const save_schema::FieldRef ref = f.node->bind(data, f.at);
    if (auto* i = std::get_if<int*>(&ref)) {
        **i = v % 7 == 0 ? v * 1000 : v % 17 - 2;
    } else if (auto* b = std::get_if<bool*>(&ref)) {
        **b = !**b;
    } else if (auto* x = std::get_if<float*>(&ref)) {
        const float values[] = {0.0f, -0.0f, 0.25f, 0.8f, 1.0f};
        **x = values[v % 5];
    } else if (auto* s = std::get_if<std::string*>(&ref)) {
        const char* values[] = {"", "12/24/2026 09:30:00", "2026/01/02 03:04:05"};
        **s = values[v % 3];
    }
}

// What a store holds, as comparable rows (floats by their bits).
Rows Contents(const rt::PreferenceStore& store) {
    Rows out;
    for (const std::string& key : store.keys()) {
        switch (store.kind_of(key)) {
            case rt::PrefKind::Int:
                out.push_back({key, "int", N(store.get_int(key))});
                break;
            case rt::PrefKind::Float:
                out.push_back({key, "float", N(static_cast<int>(std::bit_cast<std::uint32_t>(store.get_float(key))))});
                break;
            default:
                out.push_back({key, "string", store.get_string(key)});
                break;
        }
    }
    return out;
}

// Two players do the same things: one on a store without a revision (every save writes every key of
// its composite), one on the on-disk store (only what changed). After every step both stores hold the
// same keys, kinds and values, and so does the file when it is opened again.
TEST(ChangedKeysFile, HoldsWhatWritingEveryKeyWouldHaveLeft) {
    rt::World world;  // both players' stores are handed to it in turn
    const data_test::TempFolder dir("quillory-changed-keys");
    const std::string path = dir.file("save.db");
    rt::MemoryPrefs every;
    rt::PrefsOpenReport report;
    auto disk = rt::SqlitePrefs::open(path, report);
    ASSERT_TRUE(disk) << report.message;

    const std::vector<Field> fields = AllFields();
    std::mt19937 rng(20261224);
    auto draw = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    struct Player {
        rt::PreferenceStore* store;
        std::unique_ptr<scr_GameDataControl> hub;
    };
    Player players[] = {{&every, nullptr}, {disk.get(), nullptr}};
    auto start = [](Player& p) {
        SaveDataControl::SetStore(p.store);
        p.hub = std::make_unique<scr_GameDataControl>();
        p.hub->StartUpDataSet();
        p.hub->Load();
    };
    for (Player& p : players)
        start(p);

    using Save = std::function<void(scr_GameDataControl&, int)>;
    const std::vector<Save> saves = {
        [](scr_GameDataControl& h, int) { h.Save(); },
        [](scr_GameDataControl& h, int) { h.AllSave(); },
        [](scr_GameDataControl& h, int v) { h.StageSave(v % 5, v / 5 % 5, v / 25 % 4); },
        [](scr_GameDataControl& h, int) { h.ShopSave(); },
        [](scr_GameDataControl& h, int) { h.DailySave(); },
        [](scr_GameDataControl& h, int) { h.RefileStageSave(); },
        [](scr_GameDataControl& h, int v) { h.AdventSave(v % 2); },
        [](scr_GameDataControl& h, int v) { h.UnLockPanelSave(v % 6, v / 6 % 15); },
        [](scr_GameDataControl& h, int) { h.SkillTutoSave(); },
        [](scr_GameDataControl& h, int) { h.OpenDifPopSave(); },
        [](scr_GameDataControl& h, int v) {
            BoardSquares live{};
            live[static_cast<std::size_t>(v % 16)].m_ObjType = v % 14 + 1;
            h.SaveMoveSnapshot(1, 2, 1, live, v);
            h.StageSave(1, 2, 1);
        },
    };
    for (int step = 0; step < 80; ++step) {
        SCOPED_TRACE("step " + N(step));
        const int kind = draw(20);
        const int a = draw(1 << 20);
        std::vector<int> changes(static_cast<std::size_t>(draw(6)));
        for (int& c : changes)
            c = draw(static_cast<int>(fields.size()));
        for (Player& p : players) {
            SaveDataControl::SetStore(p.store);
            if (kind == 0) {
                start(p);  // the game starts again on the same store
            } else if (kind == 1) {
                // Someone else writes one of the game's keys, possibly as another kind, and flushes it.
                const std::string foreign[] = {SquareKey(0, a % 16, "ObjType"), "CoinPoint", "BgmVolume",
                                               "Stage1_LastStageDif"};
                p.store->set_int(foreign[a % 4], a % 9);
                p.store->save();
            } else {
                for (int c : changes)
                    SetField(p.hub->m_UserSaveData, fields[static_cast<std::size_t>(c)], a + c);
                saves[static_cast<std::size_t>(kind) % saves.size()](*p.hub, a);
            }
        }
        // A key left out stays wrong until the hub writes it again: a look every few steps finds it.
        if (step % 4 == 3) {
            ASSERT_FALSE(disk->has_pending_changes());
            ASSERT_EQ(Contents(*disk), Contents(every));
        }
    }
    SaveDataControl::SetStore(nullptr);
    for (Player& p : players)
        p.hub.reset();
    disk.reset();
    auto reopened = rt::SqlitePrefs::open(path, report);
    ASSERT_TRUE(reopened) << report.message;
    EXPECT_EQ(Contents(*reopened), Contents(every));
    EXPECT_GT(every.keys().size(), 6000u);
}

}  // namespace
