#include "stage/stage_movies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/world.h"
#include "sound/sound_bank.h"

namespace {

// How much of the frame a plain white fill covers, seen at time t (0 when none is).
float WhiteCover(const rt::VideoClip& clip, double t) {
    float cover = 0.0f;
    for (const rt::VideoLayer& l : clip.layers) {
        if (l.kind != rt::VideoLayerKind::Solid || !l.visible_at(t, clip.duration)) continue;
        if (!(l.color.r == 1.0f && l.color.g == 1.0f && l.color.b == 1.0f)) continue;
        const rt::VideoPose p = rt::sample_pose(l, t);
        const bool covers = l.size.x * p.scale >= rt::VideoClip::kFrameWidth &&
                            l.size.y * p.scale >= rt::VideoClip::kFrameHeight && std::abs(p.position.x) < 0.5f &&
                            std::abs(p.position.y) < 0.5f;
        if (covers) cover = std::max(cover, l.color.a * p.alpha);
    }
    return cover;
}

// The largest alpha of any layer seen at time t.
float MostSeen(const rt::VideoClip& clip, double t) {
    float most = 0.0f;
    for (const rt::VideoLayer& l : clip.layers) {
        if (!l.visible_at(t, clip.duration)) continue;
        const rt::VideoPose p = rt::sample_pose(l, t);
        if (p.scale != 0.0f) most = std::max(most, l.color.a * p.alpha);
    }
    return most;
}

std::multiset<std::string> Pictures(const rt::VideoClip& clip) {
    std::multiset<std::string> out;
    for (const rt::VideoLayer& l : clip.layers) {
        if (l.kind == rt::VideoLayerKind::Image) out.insert(l.image);
    }
    return out;
}

TEST(StageMovies, EveryMovieIsRegisteredWhole) {
    rt::World world;
    RegisterStageMovies(world);
    std::map<std::string, bool> music;
    for (const ShellSoundInfo& s : ShellSounds())
        music[std::string(s.name)] = s.loop;

    ASSERT_EQ(StageMovies().size(), 12u);
    for (const StageMovieInfo& info : StageMovies()) {
        SCOPED_TRACE(std::string(info.name));
        auto clip = world.videos().find(std::string(info.name));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->problem(), "");
        EXPECT_EQ(clip->name, info.name);
        EXPECT_DOUBLE_EQ(clip->duration, info.seconds);
        EXPECT_EQ(clip->music, info.music);
        ASSERT_TRUE(music.count(std::string(info.music))) << "no clip " << info.music;
        EXPECT_EQ(music[std::string(info.music)], info.music_loops);
        EXPECT_FALSE(clip->layers.empty());
        for (const rt::VideoLayer& l : clip->layers) {
            // Words would have to come from the text table; the movies tell their story without.
            EXPECT_NE(l.kind, rt::VideoLayerKind::Text);
            if (l.kind != rt::VideoLayerKind::Image) continue;
            const auto path = std::filesystem::path(QUILLORY_ASSET_DIR) / "art" / (l.image + ".svg");
            EXPECT_TRUE(std::filesystem::exists(path)) << l.image;
        }
    }
}

TEST(StageMovies, NamesByStageAndSubstage) {
    EXPECT_EQ(ClearMovieName(0), "mov_clear_1");
    EXPECT_EQ(ClearMovieName(4), "mov_clear_5");
    EXPECT_EQ(ClosingMovieName(0), "mov_ed_1");
    EXPECT_EQ(ClosingMovieName(4), "mov_ed_5");
    for (int outside : {-1, 5}) {
        EXPECT_EQ(ClearMovieName(outside), "");
        EXPECT_EQ(ClosingMovieName(outside), "");
    }
    EXPECT_EQ(BuildStageMovie("mov_unknown"), nullptr);
}

// The flows that play the movies move on at fixed moments; each movie must still be showing
// then and must look right as it is left.
TEST(StageMovies, FitTheFlowsThatPlayThem) {
    // The clear movies: laid over the stage, see-through, gone by their end; the tutorial's
    // white-out has covered the screen 4.5 s after the start.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(ClearMovieName(i));
        auto clip = BuildStageMovie(ClearMovieName(i));
        EXPECT_EQ(clip->background.a, 0.0f);
        EXPECT_GE(clip->duration, 4.5);
        EXPECT_GT(MostSeen(*clip, 2.5), 0.9f);
        EXPECT_EQ(MostSeen(*clip, clip->duration), 0.0f);
    }
    // The tutorial goes home 13.33 s into the opening: it is still playing.
    EXPECT_GT(BuildStageMovie(kOpeningMovie)->duration, 13.34);

    // The closing movies: the stage's own 2 s white fade home starts at these times; each
    // movie is white by the time that fade has covered it, and not long before.
    const struct {
        const char* name;
        double fade_home;
    } closings[] = {{"mov_ed_1", 12.933333}, {"mov_ed_2", 12.933333}, {"mov_ed_3", 12.933333},
                    {"mov_ed_4", 12.933333}, {"mov_ed_5", 33.333332}, {"mov_true_ed", 32.333332}};
    for (const auto& c : closings) {
        SCOPED_TRACE(c.name);
        auto clip = BuildStageMovie(c.name);
        EXPECT_GE(clip->duration, c.fade_home + 2.0);
        EXPECT_EQ(WhiteCover(*clip, c.fade_home + 2.0), 1.0f);
        EXPECT_LT(WhiteCover(*clip, c.fade_home - 0.5), 0.1f);
        // They open under the white that the stage faded out to.
        EXPECT_EQ(WhiteCover(*clip, 0.0), 1.0f);
    }
}

TEST(StageMovies, EachMovieLooksItsOwn) {
    std::vector<std::multiset<std::string>> seen;
    for (const StageMovieInfo& info : StageMovies()) {
        const auto pictures = Pictures(*BuildStageMovie(info.name));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), pictures), 0) << info.name << " repeats another movie";
        seen.push_back(pictures);
    }
}

}  // namespace
