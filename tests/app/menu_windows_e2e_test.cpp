// The menu's windows through the real game binary on a seeded save: a skill bought in the shop,
// a present collected in the gallery, and both volumes changed in the options and kept.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_process.h"

namespace {

using Json = nlohmann::json;

// The save.db in the test's folder ties the steps together: a game run writes it and ends, Seed or
// Stored then opens it directly, and the next run starts from it. The game is not running while
// the test has the database open.
class MenuWindowsE2E : public testing::Test {
protected:
    void SetUp() override {
        dir = test_support::fresh_dir("menu_windows_e2e");
        // A first run writes a whole save to seed.
        ASSERT_EQ(test_support::run_game(dir, "--lang en", "frames 5\nquit\n").exit_code, 0);
    }
    // GoogleTest calls this after a failed assertion too, so the folder goes even when SetUp or
    // the test stops early.
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A whole number under a key, as the game keeps one.
    void Seed(const std::string& key, const std::string& value) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "save.db").c_str(), &db), SQLITE_OK);
        // Key and value are pasted into the statement as they stand, so the key must hold no
        // single quote and the value must be a number. A row the first run saved under the same
        // key is replaced.
        const std::string sql =
            "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES('" + key + "', 0, " + value + ")";
        // Expected, not asserted, so that the database is still closed after a failure.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_changes(db), 1) << key;
        sqlite3_close(db);
    }
    std::string Stored(const std::string& key) {
        sqlite3* db = nullptr;
        // This text comes back when the database cannot be opened or the key has no row, so a
        // comparison fails with something readable.
        std::string out = "<none>";
        if (sqlite3_open((dir / "save.db").c_str(), &db) != SQLITE_OK) return out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key=?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // SQLite gives a number as decimal text here, so callers compare with strings such as
        // "200". The text belongs to the statement and has to be copied before sqlite3_finalize.
        if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    // The script must end with a newline, or quit would join its last command. Successive calls
    // use the same folder, so a later run starts from the save an earlier one left.
    test_support::GameProcess Run(const std::string& script) {
        // A seed whose first play brings no boost offer.
        return test_support::run_game(dir, "--lang en --seed 3 --stage 1-1", "frames 10\n" + script + "quit\n");
    }

    std::filesystem::path dir;
};

TEST_F(MenuWindowsE2E, ASkillBoughtInTheShopIsInTheSaveFile) {
    // At 500 coins a skill, 1200 pays for two but not for three. Two leave 1200 - 2 x 500 = 200
    // coins, which is what CoinPoint must hold at the end, with BackHaveNum at 2.
    Seed("CoinPoint", "1200");
    const auto run =
        Run("window MenuShop\nframes 20\n"
            "tap PupMsg_Shop/Panel/SkillBack/BtnBuyGroup/BtnBuy\nframes 20\n"
            "tap PupMsg_ShopBuySkill/Panel/Quantity/BtnUp\nframes 5\n"
            // Three would cost 1500: the button does not take it.
            "tap PupMsg_ShopBuySkill/Panel/Quantity/BtnUp\nframes 5\n"
            "tap PupMsg_ShopBuySkill/Panel/Buttons/BtnOKGroup/BtnOK\nframes 20\n"
            "tap PupMsg_ShopBuySkill/Panel/Quantity/BtnDown\nframes 5\n"
            "tap PupMsg_ShopBuySkill/Panel/Buttons/BtnOKGroup/BtnOK\nframes 20\n"
            "key escape\nframes 20\nwindows\n");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_TRUE(run.of("windows").at(0)["windows"].empty()) << "the back key closes the shop";
    EXPECT_EQ(Stored("CoinPoint"), "200");
    EXPECT_EQ(Stored("BackHaveNum"), "2");
}

TEST_F(MenuWindowsE2E, APresentIsCollectedInTheGalleryAfterAClear) {
    Seed("CoinPoint", "50");
    // The indexes in this key count from zero: it records one clear of stage 1-5.
    Seed("Stage0_SubStage4_CrearCount", "1");
    Seed("UnLockPanel_Stage1_RANK3", "1");  // a piece of 100 coins
    Seed("EndGalleryFirst", "1");
    const auto run =
        Run("window MenuGallery\nframes 20\n"
            "tap PupMsg_Gallery/Panel/PiecePage/PieceScroll/Content/Piece3/StarBtn\nframes 20\n"
            "windows\n"
            "tap PupMsg_GalleryGetItem/Panel/Buttons/BtnOKGroup/BtnOK\nframes 20\n"
            "tap PupMsg_Gallery/Panel/BatsuButton\nframes 20\nwindows\n");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto listed = run.of("windows");
    // One answer for each windows command, in script order: the first while the present is shown,
    // the second after both windows are closed.
    ASSERT_EQ(listed.size(), 2u) << run.output;
    EXPECT_EQ(listed[0]["windows"].at(0)["kind"], "GalleryGetItem") << run.output;
    EXPECT_TRUE(listed[1]["windows"].empty()) << run.output;
    // The 50 coins seeded and the piece's 100.
    EXPECT_EQ(Stored("CoinPoint"), "150");
    EXPECT_EQ(Stored("IsPresent_Stage1_RANK3"), "1");
}

TEST_F(MenuWindowsE2E, BothVolumesActAtOnceAndAreKept) {
    const std::string music = "PupMsg_Option/Panel/OptionPage/Music/Slider";
    const std::string sound = "PupMsg_Option/Panel/OptionPage/Sound/Slider";
    // The dump comes before the window is closed, so it shows the music volume acting at once and
    // not on closing.
    const auto first = Run("window MenuOption\nframes 20\nslide " + music + " 0.25\nslide " + sound +
                           " 0.5\nframes 2\ndump SoundManager\ntap PupMsg_Option/Panel/BatsuButton\nframes 20\n");
    ASSERT_EQ(first.exit_code, 0) << first.output;
    const auto before = first.of("dump").at(0).dump();
    EXPECT_NE(before.find("\"volume_bgm\":0.25"), std::string::npos) << before;

    // The sound is dumped before the options open in this new process, so the volumes come from
    // what was kept and not from the window.
    const auto second = Run("frames 20\ndump SoundManager\nwindow MenuOption\nframes 20\nwindows\n");
    ASSERT_EQ(second.exit_code, 0) << second.output;
    const Json tree = second.of("dump").at(0)["tree"];
    const Json comps = tree.is_array() ? tree.at(0)["components"] : tree["components"];
    ASSERT_GE(comps.size(), 2u) << tree.dump();
    EXPECT_FLOAT_EQ(comps[0]["volume_bgm"].get<float>(), 0.25f);
    EXPECT_FLOAT_EQ(comps[0]["volume_se"].get<float>(), 0.5f);
    // The stage's music plays at that volume.
    EXPECT_TRUE(comps[1]["playing"].get<bool>()) << comps.dump();
    EXPECT_NEAR(comps[1]["volume"].get<float>(), 0.25f, 1e-4) << comps.dump();
    const Json fields = second.of("windows").at(0)["windows"].at(0)["fields"];
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_FLOAT_EQ(fields[0]["value"].get<float>(), 0.25f);
    EXPECT_FLOAT_EQ(fields[1]["value"].get<float>(), 0.5f);
}

TEST_F(MenuWindowsE2E, ReducedMotionIsChosenWithTheMouseAndKeptForTheNextRun) {
    const std::string page = "PupMsg_Option/Panel/OptionPage/";
    const auto first = Run("window MenuOption\nframes 20\ndump PupMsg_Option\ntap " + page +
                           "MotionOnGroup/MotionOn\nframes 5\ntap PupMsg_Option/Panel/BatsuButton\nframes 20\n");
    ASSERT_EQ(first.exit_code, 0) << first.output;
    EXPECT_NE(first.of("dump").at(0).dump().find("\"motion\":0"), std::string::npos) << "Auto until a choice";
    // The stored choice is 1 for On and 2 for Off; the dump above shows 0 for Auto.
    EXPECT_EQ(Stored("qy.access.reduced_motion"), "1");

    const auto second = Run("window MenuOption\nframes 20\ndump PupMsg_Option\ndump " + page +
                            "MotionOnGroup/MotionOn/Tick\ndump " + page + "MotionSystemGroup/MotionSystem/Tick\n");
    ASSERT_EQ(second.exit_code, 0) << second.output;
    const auto dumps = second.of("dump");
    ASSERT_EQ(dumps.size(), 3u) << second.output;
    EXPECT_NE(dumps[0].dump().find("\"motion\":1"), std::string::npos) << dumps[0].dump();
    EXPECT_NE(dumps[1].dump().find("\"active\":true"), std::string::npos) << "the chosen one is ticked";
    EXPECT_NE(dumps[2].dump().find("\"active\":false"), std::string::npos) << dumps[2].dump();
}

TEST_F(MenuWindowsE2E, TheDevicesWishForLessMotionIsFollowedUntilTheyChoose) {
    // Each call starts a new game process, which meets the save and the environment as they are at
    // that moment.
    const auto calm = [this] {
        const auto run = Run("window RouLatte\nframes 50\ndump PupMsg_Roulatte/Panel/Wheel\n");
        EXPECT_EQ(run.exit_code, 0) << run.output;
        const auto dumps = run.of("dump");
        return !dumps.empty() && dumps[0].dump().find("\"calm\":true") != std::string::npos;
    };
    // The game's stand-in for the desktop's answer, taken away again whatever happens.
    struct Wish {
        Wish() { setenv("QUILLORY_REDUCED_MOTION", "1", 1); }
        ~Wish() { unsetenv("QUILLORY_REDUCED_MOTION"); }
    };
    // Held by pointer so that the wish can be ended halfway through the test.
    auto wish = std::make_unique<Wish>();
    EXPECT_TRUE(calm()) << "Auto follows the device";
    Seed("qy.access.reduced_motion", "2");
    EXPECT_FALSE(calm()) << "Off whatever the device wishes";
    wish.reset();
    // Each choice is tried against the opposite wish: Off while the device asks for less motion,
    // On once it no longer does.
    Seed("qy.access.reduced_motion", "1");
    EXPECT_TRUE(calm()) << "On whatever the device wishes";
}

}  // namespace
