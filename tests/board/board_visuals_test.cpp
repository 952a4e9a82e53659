/*
 * Checks the board's look and sound in three ways: SVG art is read from disk and rasterised, panel
 * parts are built in a small world and stepped frame by frame, and sounds are measured sample by
 * sample. The panel tests share a fixture with a field object and a panel root below it. They set
 * a trigger on an animator, step the world and then read the state, scale, rotation or picture
 * that results; the step in between is needed for the trigger to act. Art and sounds are taken
 * from the board's own name lists, so a name added there is tested without a change here.
 */
#include "board/board_visuals.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_anim.h"
#include "board/board_sounds.h"
#include "runtime/synth.h"
#include "runtime/world.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

// The asset folder comes from a macro that the build has to define as a string literal.
std::string art_path(const std::string& name) {
    return std::string(QUILLORY_ASSET_DIR) + "/art/" + name + ".svg";
}

// A file that can't be opened gives an empty string and no error, which is what the art test's
// check for missing files relies on.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// ---- art ----

// Every art name the code draws exists, keeps to what the rasteriser draws,
// and rasterises to a picture with something in it.
TEST(BoardVisualsArt, EveryNamedArtRasterises) {
    for (const std::string& name : board_visuals::BoardArtNames()) {
        SCOPED_TRACE(name);
        const std::string text = read(art_path(name));
        ASSERT_FALSE(text.empty()) << "missing " << art_path(name);
        // A search limited to position 0 tests the prefix: the file must open with the svg tag,
        // with no XML declaration or comment before it.
        EXPECT_EQ(text.rfind("<svg", 0), 0u);
        EXPECT_NE(text.find("</svg>"), std::string::npos);
        for (const char* unsupported : {"<text", "<use", "<filter", "<clipPath", "<image", "href="})
            EXPECT_EQ(text.find(unsupported), std::string::npos) << unsupported;
        // The rasteriser reads bare gradient numbers as user units, which flattens
        // a bounding-box gradient to one colour: they must be percentages.
        static const std::regex gradient_number(R"re(<(?:linearGradient|radialGradient|stop)\b[^>]*?)re"
                                                R"re(\b(?:x1|y1|x2|y2|cx|cy|r|fx|fy|offset)="[-0-9.]+")re");
        // The pattern wants the closing quote right after the digits, so cx="0.5" is caught and
        // cx="50%" passes.
        EXPECT_FALSE(std::regex_search(text, gradient_number));

        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, 64, 64);
        ASSERT_NE(raw, nullptr) << IMG_GetError();
        // Brings each picture to four bytes a pixel with alpha in the top byte, as the count below
        // reads it. The first surface is freed before the check, so a failed conversion doesn't
        // leak it.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        ASSERT_NE(s, nullptr);
        int opaque = 0;
        for (int y = 0; y < s->h; ++y) {
            // Rows are stepped in bytes by the pitch, which may be larger than four times the
            // width.
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                opaque += (row[x] >> 24) > 128 ? 1 : 0;
        }
        // At 64 by 64 this asks for more than 4096 / 50 = 81 pixels that are over half opaque, so
        // a blank or almost blank picture fails.
        EXPECT_GT(opaque, s->w * s->h / 50);
        SDL_FreeSurface(s);
    }
}

// Levels count from 1 and stages from 0, so level 1 gives face 01 while stage 0 gives background
// 1. Values beyond either range take the nearest picture that exists and don't form the name of a
// missing file.
TEST(BoardVisualsArt, NamesClampToTheirRanges) {
    EXPECT_EQ(board_visuals::PanelFaceArt(1), "board/pnl_face_01");
    EXPECT_EQ(board_visuals::PanelFaceArt(14), "board/pnl_face_14");
    EXPECT_EQ(board_visuals::PanelFaceArt(0), "board/pnl_face_01");
    EXPECT_EQ(board_visuals::PanelFaceArt(15), "board/pnl_face_14");
    EXPECT_EQ(board_visuals::StageBackgroundArt(0), "board/bg_stage1");
    EXPECT_EQ(board_visuals::StageBackgroundArt(4), "board/bg_stage5");
    EXPECT_EQ(board_visuals::StageBackgroundArt(9), "board/bg_stage5");
}

// ---- panel parts ----

struct BoardVisualsPanel : ::testing::Test {
    // The order of these members matters: field is created in world and root below field, and
    // members are initialised in the order they are declared.
    rt::World world;
    rt::Object* field = world.create("Field");
    rt::Object* root = world.create("Panel", field);

    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kDt);
    }
};

// Builds one panel per level in the same world and checks that its parts exist, what starts
// hidden, who owns them and how they are stacked.
TEST_F(BoardVisualsPanel, EveryLevelGetsItsPartsWithTheCatAndEffectsHidden) {
    for (int level = board_visuals::kMinLevel; level <= board_visuals::kMaxLevel; ++level) {
        SCOPED_TRACE(level);
        rt::Object* panel = world.create("Panel" + std::to_string(level), field);
        const PanelVisual v = BuildPanelVisual(world, panel, level);
        ASSERT_TRUE(v.face && v.face_sprite && v.face_anim);
        ASSERT_TRUE(v.base && v.base_sprite && v.base_anim);
        ASSERT_TRUE(v.cat && v.cat_sprite && v.cat_anim);
        EXPECT_EQ(v.face_sprite->image(), board_visuals::PanelFaceArt(level));
        EXPECT_FALSE(v.cat->active_self());
        for (const auto& fx : {v.clean, v.change, v.lvup, v.result}) {
            ASSERT_TRUE(fx);
            EXPECT_FALSE(fx->active_self());
        }
        // Everything hangs below the panel root, so destroying the panel takes it all.
        for (rt::Object* part : {v.face.get(), v.base.get(), v.cat.get(), v.result.get()}) {
            // Climbs the parents until it meets the panel or runs out. A part attached elsewhere
            // ends at null and fails the comparison.
            const rt::Object* up = part;
            while (up && up != panel)
                up = up->parent();
            EXPECT_EQ(up, panel);
        }
        // Base behind face behind cat behind the effects (smaller z is nearer).
        EXPECT_GT(v.base->world_position().z, v.face->world_position().z);
        EXPECT_GT(v.face->world_position().z, v.cat->world_position().z);
        EXPECT_GT(v.cat->world_position().z, v.clean->world_position().z);
    }
}

// Covers both moments: a panel built on a board already turned, and a board that turns under a
// finished panel.
TEST_F(BoardVisualsPanel, PartsStayUprightOnATurnedBoard) {
    field->set_local_rotation(45.0f);
    const PanelVisual v = BuildPanelVisual(world, root, 3);
    EXPECT_NEAR(v.face->world_rotation(), 0.0f, 1e-3f);
    field->set_local_rotation(-30.0f);
    // The parts catch up with the new angle during a frame, so it can't be checked right after the
    // rotation is set.
    steps(1);
    EXPECT_NEAR(v.face->world_rotation(), 0.0f, 1e-3f);
    EXPECT_NEAR(v.base->world_rotation(), 0.0f, 1e-3f);
}

// A new cat faces left. The blink is a separate sprite below the body, so both pictures must
// change together or the closed eyes would be drawn for the wrong side.
TEST_F(BoardVisualsPanel, CatFacingHelperSwitchesBodyAndBlink) {
    const PanelVisual v = BuildPanelVisual(world, root, 5);
    EXPECT_FALSE(CatFacesRight(v));
    SetCatFacing(v, true);
    EXPECT_TRUE(CatFacesRight(v));
    EXPECT_EQ(v.cat->find(board_anim::kCatBlink)->get<rt::SpriteRenderer>()->image(), "board/cat_blink_r");
    SetCatFacing(v, false);
    EXPECT_EQ(v.cat_sprite->image(), "board/cat_l");
}

// ---- controllers ----

std::string base_state(const rt::Animator& a) {
    return a.current_state(a.layer_index("Base Layer")).full_name;
}
// Counts passes through the state: 1.0 is the end of the first one, and the value goes on rising
// in a state that holds.
float base_time(const rt::Animator& a) {
    return a.current_state(a.layer_index("Base Layer")).normalized_time;
}

TEST_F(BoardVisualsPanel, EntryPopsInThenIdlesAndNeverStartsIdle) {
    const PanelVisual v = BuildPanelVisual(world, root, 2);
    for (rt::Animator* a : {v.face_anim.get(), v.base_anim.get()}) {
        ASSERT_GE(a->layer_index("Tex Layer"), 0);
        // A panel that began in the idle loop would show at full size before its entry had played.
        EXPECT_NE(base_state(*a), "Base Layer.ani_pnl_LP");
        a->set_trigger("IN");
    }
    steps(1);
    EXPECT_EQ(base_state(*v.face_anim), "Base Layer.ani_pnl_IN");
    EXPECT_LT(v.face->local_scale().x, 1.0f);
    // Thirteen frames in all, about 0.43 s, are enough for the entry to finish and hand over to
    // the loop without another trigger.
    steps(12);
    EXPECT_EQ(base_state(*v.face_anim), "Base Layer.ani_pnl_LP");
    EXPECT_EQ(base_state(*v.base_anim), "Base Layer.ani_pnl_LP");
    EXPECT_NEAR(v.face->local_scale().x, 1.0f, 1e-3f);
}

// Fires the triggers one after another on the same panel, so each must return to the idle loop
// before the next can be tried.
TEST_F(BoardVisualsPanel, OneShotTriggersReturnToTheIdleLoop) {
    const PanelVisual v = BuildPanelVisual(world, root, 4);
    for (const char* trigger : {"Marge", "skill_lup_in", "Result"}) {
        SCOPED_TRACE(trigger);
        v.face_anim->set_trigger(trigger);
        steps(1);
        EXPECT_NE(base_state(*v.face_anim), "Base Layer.ani_pnl_LP");
        steps(30);
        EXPECT_EQ(base_state(*v.face_anim), "Base Layer.ani_pnl_LP");
        // Being back in the idle state is not enough: a scale or turn left over from the one-shot
        // would stay visible on the panel.
        EXPECT_NEAR(v.face->local_scale().x, 1.0f, 1e-3f);
        EXPECT_NEAR(v.face->local_rotation(), 0.0f, 1e-3f);
    }
}

// Unlike the one-shots, these states must not fall back to the idle loop, which would bring a
// removed panel back into view.
TEST_F(BoardVisualsPanel, SkillOutStatesHoldAndRunPastTheirEnd) {
    const struct {
        const char* trigger;
        const char* state;
    } cases[] = {
        {"skill_bac_out", "Base Layer.ani_pnl_skl_bac_OUT"},
        {"skill_cng", "Base Layer.ani_pnl_skl_cng_OUT"},
        {"skill_blm", "Base Layer.ani_pnl_skl_blm"},
        {"skill_lup_out", "Base Layer.ani_pnl_skl_lup_OUT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        rt::Object* panel = world.create(c.trigger, field);
        const PanelVisual v = BuildPanelVisual(world, panel, 6);
        // Plays the entry first, a third of a second, so the skill trigger comes to a panel
        // already in place.
        v.face_anim->set_trigger("IN");
        v.base_anim->set_trigger("IN");
        steps(10);
        v.face_anim->set_trigger(c.trigger);
        v.base_anim->set_trigger(c.trigger);
        steps(1);
        EXPECT_EQ(base_state(*v.base_anim), c.state);
        // One frame in, the state is still in its first pass; after thirty more it has passed 1.0
        // and is still current. Code waiting for the end can therefore compare the time with 1.
        EXPECT_LT(base_time(*v.base_anim), 1.0f);
        steps(30);
        EXPECT_EQ(base_state(*v.base_anim), c.state);
        EXPECT_EQ(base_state(*v.face_anim), c.state);
        EXPECT_GT(base_time(*v.base_anim), 1.0f);
    }
}

// A panel is built for each trigger, so no case inherits the state or facing left by the one
// before.
TEST_F(BoardVisualsPanel, CatTriggersReachTheirStatesAndFacing) {
    const struct {
        const char* trigger;
        const char* state;
        const char* settles;  // state after the one-shot, or the same when it holds
        const char* image;    // body art once settled; empty: unchanged
    } cases[] = {
        {"IN_L", "Base Layer.ani_cat_IN_L", "Base Layer.ani_cat_LP_L", "board/cat_l"},
        {"IN_R", "Base Layer.ani_cat_IN_R", "Base Layer.ani_cat_LP_R", "board/cat_r"},
        {"L", "Base Layer.ani_cat_SW_L", "Base Layer.ani_cat_LP_L", "board/cat_l"},
        {"R", "Base Layer.ani_cat_SW_R", "Base Layer.ani_cat_LP_R", "board/cat_r"},
        {"OUT", "Base Layer.ani_cat_OUT", "Base Layer.ani_cat_OUT", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        rt::Object* panel = world.create(c.trigger, field);
        const PanelVisual v = BuildPanelVisual(world, panel, 7);
        if (std::string(c.trigger) == "R") SetCatFacing(v, false);  // the sway turns it round
        // The cat is built hidden and has to be shown before its trigger is set.
        v.cat->set_active(true);
        v.cat_anim->set_trigger(c.trigger);
        steps(1);
        EXPECT_EQ(base_state(*v.cat_anim), c.state);
        steps(30);
        EXPECT_EQ(base_state(*v.cat_anim), c.settles);
        // OUT names no picture, so the body art is not checked for it.
        if (*c.image) {
            EXPECT_EQ(v.cat_sprite->image(), c.image);
        }
        // After OUT the cat is invisible through its alpha alone; the other triggers must leave it
        // fully opaque.
        EXPECT_NEAR(v.cat_sprite->color.a, std::string(c.trigger) == "OUT" ? 0.0f : 1.0f, 1e-3f);
    }
}

TEST_F(BoardVisualsPanel, TexLayersShareThePhaseLength) {
    // A separate animator serves as the reference for the phase that the panel's parts are meant
    // to share.
    rt::Animator* phase = BuildDummyAnimator(world.create("Phase"));
    const PanelVisual v = BuildPanelVisual(world, root, 8);
    v.cat->set_active(true);
    const int tex = phase->layer_index("Tex Layer");
    ASSERT_GE(tex, 0);
    steps(45);  // 1.5 s
    const rt::AnimatorStateInfo p = phase->current_state(tex);
    EXPECT_TRUE(p.loop);
    // Taking off the whole passes leaves the position within the current loop. The expected value
    // is itself below 1 only while the phase lasts longer than 1.5 s.
    EXPECT_NEAR(p.normalized_time - std::floor(p.normalized_time), 1.5f / board_anim::kPhaseSeconds, 0.02f);
    // Equal lengths keep the loops from drifting apart, however long the board stays up.
    for (rt::Animator* a : {v.face_anim.get(), v.base_anim.get(), v.cat_anim.get()}) {
        const rt::AnimatorStateInfo s = a->current_state(a->layer_index("Tex Layer"));
        EXPECT_TRUE(s.loop);
        EXPECT_NEAR(s.length, board_anim::kPhaseSeconds, 1e-4f);
    }
}

TEST(BoardVisualsDance, EveryDanceDrivesTheSameProperties) {
    // Swapping dances through clip overrides must not leave a property of the
    // previous one behind.
    auto signature = [](const rt::AnimationClip& c) {
        std::vector<std::string> s;
        for (const auto& t : c.tracks())
            s.push_back(t.path + ":" + rt::anim_property_name(t.property));
        // Sorted, so two dances may list their tracks in a different order and still count as
        // alike.
        std::sort(s.begin(), s.end());
        return s;
    };
    const auto calm = signature(*CatDanceClip(0));
    EXPECT_EQ(CatDanceClip(0)->name(), board_anim::kCatDance0);
    // The names must differ, or a swap could not be told from no swap, and the length must match
    // the phase so that a new dance keeps time with the panels.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(signature(*CatDanceClip(i)), calm) << i;
        EXPECT_NE(CatDanceClip(i)->name(), CatDanceClip(0)->name());
        EXPECT_NEAR(CatDanceClip(i)->length(), board_anim::kPhaseSeconds, 1e-4f);
    }
}

// ---- sounds ----

TEST(BoardVisualsSounds, EveryClipIsShortAudibleCleanAndInBounds) {
    // A library of the test's own, so the result doesn't depend on what has been registered in the
    // shared one.
    rt::ClipLibrary library;
    RegisterBoardSounds(library);
    std::vector<rt::ClipRef> cats;
    for (const std::string& name : BoardSoundNames()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(library.contains(name));
        const rt::ClipRef clip = library.get(name);
        ASSERT_NE(clip, nullptr);
        const auto& s = clip->samples;
        // This also guards the checks at both ends, which read the first and last eight samples
        // without testing the size.
        ASSERT_GT(s.size(), 1000u);
        EXPECT_LT(clip->length_seconds(), 2.0);
        EXPECT_LE(rt::synth::peak_of(s), 0.9f);
        // The root mean square measures loudness over the whole clip, so one loud spike in a
        // nearly silent clip does not pass. The sum is kept in double because it adds up thousands
        // of small squares.
        double energy = 0.0;
        for (float x : s)
            energy += static_cast<double>(x) * x;
        EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.05);
        // No click at either end.
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_LT(std::abs(s[i]), 0.02f);
            EXPECT_LT(std::abs(s[s.size() - 1 - i]), 0.02f);
        }
        if (name.rfind("se_cat_", 0) == 0) cats.push_back(clip);
    }
    // Six voices make 15 pairs, and each pair is compared over all its samples; two names that
    // share one sound would fail.
    ASSERT_EQ(cats.size(), 6u);
    for (std::size_t i = 0; i < cats.size(); ++i)
        for (std::size_t j = i + 1; j < cats.size(); ++j)
            EXPECT_NE(cats[i]->samples, cats[j]->samples) << i << " and " << j << " sound the same";
}

}  // namespace
