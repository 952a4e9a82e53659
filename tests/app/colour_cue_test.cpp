// States the player tells apart are not shown by a colour alone: each has a second cue, a mark or a
// picture that is there in one state and gone in the other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/in_process_game.h"
#include "runtime/object.h"

namespace {

using test_support::InProcessGame;

bool Shown(InProcessGame& game, const std::string& path) {
    const rt::Object* o = game.world().find(path);
    return o && o->active_in_hierarchy();
}

TEST(ColourCue, StageSelectMarksTheChosenDifficultyAndTheClosedLevels) {
    app::Options o;
    o.lang = "en";
    o.seed = 3;
    o.stage = app::StageChoice{};
    // Hard is open once 5-5 has been cleared; of stage 1 only 1-1 is open.
    InProcessGame game({360, 640}, o, [](rt::PreferenceStore& s) {
        s.set_int("Stage4_SubStage4_CrearCount", 1);
        s.set_int("Stage0_SubStage0_StageOpen", 1);
    });
    game.send("frames 10");
    ASSERT_EQ(game.send("window StageSelect").value("ok", false), true);
    game.send("frames 30");
    const std::string panel = "PupMsg_StageSelect/Panel/";
    const std::string normal = panel + "Difficulty/NormalGroup/NormalBtn/Selected";
    const std::string hard = panel + "Difficulty/HardGroup/HardBtn/Selected";
    struct Cue {
        std::string path;
        bool shown;
    };
    const auto expect = [&](const std::vector<Cue>& cues, const char* when) {
        for (const Cue& c : cues)
            EXPECT_EQ(Shown(game, c.path), c.shown) << c.path << " " << when;
    };
    const rt::Object* levels = game.world().find(panel);
    ASSERT_NE(levels, nullptr);
    const rt::Object* open = levels->find_deep("LevelBtn1");
    const rt::Object* closed = levels->find_deep("LevelBtn2");
    ASSERT_TRUE(open && closed);
    expect({{normal, true}, {hard, false}, {open->path() + "/Lock", false}, {closed->path() + "/Lock", true}},
           "on Normal");
    EXPECT_EQ(game.send("tap " + panel + "Difficulty/HardGroup/HardBtn").value("ok", false), true);
    game.send("frames 20");
    expect({{normal, false}, {hard, true}}, "after choosing Hard");
}

TEST(ColourCue, AWindowButtonThatCannotBeUsedCarriesAMark) {
    // The shop's buy window: its OK is off while the coins do not cover the price.
    const struct {
        int coins;
        bool marked;
    } cases[] = {{0, true}, {50000, false}};
    for (const auto& c : cases) {
        app::Options o;
        o.lang = "en";
        o.seed = 3;
        o.stage = app::StageChoice{};
        InProcessGame game({360, 640}, o, [&](rt::PreferenceStore& s) { s.set_int("CoinPoint", c.coins); });
        game.send("frames 10");
        ASSERT_EQ(game.send("window ShopBuySkill").value("ok", false), true);
        game.send("frames 20");
        const std::string ok = "PupMsg_ShopBuySkill/Panel/Buttons/BtnOKGroup/BtnOK";
        ASSERT_NE(game.world().find(ok), nullptr) << game.send("windows").dump();
        EXPECT_EQ(Shown(game, ok + "/Unavailable"), c.marked) << c.coins << " coins";
        EXPECT_EQ(Shown(game, "PupMsg_ShopBuySkill/Panel/Buttons/BtnCancelGroup/BtnCancel/Unavailable"), false);
    }
}

}  // namespace
