// A contact sheet of the board's art, for looking at it: set
// QUILLORY_ART_PREVIEW=<file.png> and run the BoardVisualsPreview tests. Without
// the variable the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board/board_anim.h"
#include "board/board_visuals.h"
#include "platform/sdl/offscreen_renderer.h"
#include "runtime/sprite.h"
#include "runtime/world.h"

namespace {

// Lays out on a 828 x 1792 screen (one world unit = 128 px): the background, a
// turned board of all 14 panels at the game's size, a row of small ones, the cat
// both ways, the effects and the tray pieces.
void build_sheet(rt::World& world, int stage) {
    rt::Object* cam = world.create("Camera");
    cam->add<rt::Camera>()->size = 1792.0f / 128.0f / 2.0f;

    rt::Object* bg = world.create("Background");
    bg->set_local_position({0, 0, 5});
    bg->add<rt::SpriteRenderer>(board_visuals::StageBackgroundArt(stage), rt::Vec2{828.0f / 128, 1792.0f / 128});

    // The board as the stage shows it: turned 45 degrees, panels on cells.
    rt::Object* board = world.create("Board");
    board->set_local_position({0, 2.2f, 0});
    board->set_local_rotation(45.0f);
    board->create_child("Frame")->add<rt::SpriteRenderer>(
        "board/frame", rt::Vec2{board_visuals::kFrameSize, board_visuals::kFrameSize});
    for (int i = 0; i < 16; ++i) {
        const int column = i / 4;
        const int row = i % 4;
        rt::Object* cell = board->create_child("Cell" + std::to_string(i));
        cell->set_local_position(
            {(column - 1.5f) * board_visuals::kCellPitch, (1.5f - row) * board_visuals::kCellPitch, -0.1f});
        cell->add<rt::SpriteRenderer>("board/cell", rt::Vec2{board_visuals::kCellSize, board_visuals::kCellSize});
        if (i >= 14) continue;
        rt::Object* panel = cell->create_child("Panel");
        panel->set_local_position({0, 0, -0.1f});
        const PanelVisual v = BuildPanelVisual(world, panel, i + 1);
        if (i == 13) {
            v.cat->set_active(true);
            v.cat_anim->set_trigger("IN_L");
        }
    }

    // Small panels, the size of a small window.
    for (int level = 1; level <= 14; ++level) {
        rt::Object* p = world.create("Small" + std::to_string(level));
        const int col = (level - 1) % 7;
        const int line = (level - 1) / 7;
        p->set_local_position({-2.7f + col * 0.9f, -2.3f - line * 0.6f, 0});
        p->set_local_scale({0.34f, 0.34f, 1});  // about 60 px across
        BuildPanelVisual(world, p, level);
    }

    // The cat both ways on a panel, the jump poses, and the effects on panels.
    const struct {
        float x, y;
        int level;
        const char* what;
    } shows[] = {{-2.5f, -4.4f, 5, "IN_L"},  {-0.85f, -4.4f, 9, "IN_R"}, {0.85f, -4.4f, 2, "jump_l"},
                 {2.5f, -4.4f, 3, "jump_r"}, {-2.5f, -6.1f, 4, "clean"}, {-0.85f, -6.1f, 6, "change"},
                 {0.85f, -6.1f, 10, "lvup"}, {2.5f, -6.1f, 12, "result"}};
    for (const auto& s : shows) {
        rt::Object* p = world.create(s.what);
        p->set_local_position({s.x, s.y, 0});
        const PanelVisual v = BuildPanelVisual(world, p, s.level);
        const std::string what = s.what;
        if (what == "IN_L" || what == "IN_R") {
            v.cat->set_active(true);
            v.cat_anim->set_trigger(s.what);
            rt::Object* glow = world.create("CatGlow");
            glow->set_local_position({s.x, s.y, -0.1f});
            BuildCatEffectVisual(glow);
        } else if (what.rfind("jump", 0) == 0) {
            v.cat->set_active(true);
            v.cat_anim->set_trigger(what == "jump_l" ? "IN_L" : "IN_R");
        } else if (what == "clean") {
            v.clean->set_active(true);
        } else if (what == "change") {
            v.change->set_active(true);
        } else if (what == "lvup") {
            v.lvup->set_active(true);
        } else {
            v.result->set_active(true);
        }
    }
}

TEST(BoardVisualsPreview, WritesContactSheet) {
    const char* out = std::getenv("QUILLORY_ART_PREVIEW");
    if (!out || !*out) GTEST_SKIP() << "set QUILLORY_ART_PREVIEW=<file.png> to write the contact sheet";
    const char* stage_env = std::getenv("QUILLORY_ART_PREVIEW_STAGE");
    const int stage = stage_env ? std::atoi(stage_env) : 0;
    rt::World world;
    build_sheet(world, stage);
    // Settle the entry animations; the jump poses are caught in the air.
    for (int i = 0; i < 30; ++i)
        world.step(1.0f / 30.0f);
    for (const char* name : {"jump_l", "jump_r"}) {
        rt::Object* o = world.find(name);
        ASSERT_NE(o, nullptr);
        auto* cat = o->find("View/Cat");
        auto* anim = cat->get<rt::Animator>();
        anim->play(std::string(name) == "jump_l" ? board_anim::kCatInL : board_anim::kCatInR, 0, 0.35f);
    }
    // The clean burst is over in half a second: show it half-way.
    world.find("clean")->find("View/FxClean")->get<rt::Animator>()->play("ani_fx", 0, 0.4f);
    rt::DrawList list;
    rt::build_draw_list(world, list);
    rt::OffscreenRenderer renderer(world.images(), std::string(QUILLORY_ASSET_DIR) + "/");
    std::string error;
    ASSERT_TRUE(renderer.save_png(list, out, error)) << error;
}

}  // namespace
