/*
 * Feeds movie commands to an automation driver on a world in memory, then checks the JSON answers,
 * the video player and the clip on the BGM2 channel. The fixture registers the stage movies, adds
 * a SoundManager and steps the world once before a script runs. Each script gets a new driver but
 * the same world, so a movie begun by one script is still there for the next to run out or stop.
 */
#include "app/movie_commands.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "runtime/world.h"
#include "sound/sound_manager.h"
#include "base/video_control.h"
#include "stage/stage_movies.h"

namespace {

// At 30 frames a second, a movie of 15 seconds lasts 450 frames.
constexpr float kDt = 1.0f / 30.0f;
using BGM = SoundManager::BGM_TYPE;

class MovieCommands : public ::testing::Test {
protected:
    MovieCommands() {
        RegisterStageMovies(world);
        sound = world.create("SoundManager")->add<SoundManager>();
        world.step(kDt);
    }
    // Runs a script the way the front end does; answers, one per command.
    std::vector<app::Json> Run(const std::string& script, int max_frames = 2000) {
        std::istringstream in(script);
        std::ostringstream out;
        app::AutomationDriver d(world, in, out, [](const std::string&, std::string&) { return true; });
        app::AddMovieCommands(world, d);
        // The loop ends when the driver has no further frame to prepare; max_frames keeps a script
        // that never finishes from hanging the test.
        for (int i = 0; i < max_frames; ++i) {
            world.input().begin_frame();
            if (!d.prepare_frame()) break;
            world.step(kDt);
            d.frame_done();
        }
        std::vector<app::Json> answers;
        std::istringstream lines(out.str());
        std::string line;
        while (std::getline(lines, line))
            answers.push_back(app::Json::parse(line));
        return answers;
    }
    // An empty name means that the channel has no clip.
    std::string MusicOn(BGM channel) {
        const rt::ClipRef clip = sound->GetBGMClip(channel);
        return clip ? clip->name : "";
    }

    rt::World world;
    SoundManager* sound = nullptr;
};

TEST_F(MovieCommands, PlaysAMovieWithItsMusicUntilItEnds) {
    auto answers = Run("movie mov_ed_2\nframes 30\n");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]["movie"], "mov_ed_2");
    EXPECT_EQ(answers[0]["seconds"], 15.0);
    EXPECT_EQ(answers[0]["music"], "bgm_op");
    ASSERT_NE(VideoControl::Instance(), nullptr);
    EXPECT_TRUE(VideoControl::Instance()->IsPlaying());
    EXPECT_EQ(VideoControl::Instance()->m_VideoPlayer->clip_name, "mov_ed_2");
    EXPECT_EQ(MusicOn(BGM::BGM2), "bgm_op");

    // Past its end, the movie is gone and so is its music.
    Run("frames 450\n");
    // The two scripts together ran 30 + 450 = 480 frames, 30 more than the movie's 450.
    EXPECT_FALSE(VideoControl::Instance()->IsPlaying());
    EXPECT_EQ(MusicOn(BGM::BGM2), "");
}

TEST_F(MovieCommands, StopEndsTheMovieAndItsMusic) {
    Run("movie mov_true_ed\nframes 10\n");
    EXPECT_EQ(MusicOn(BGM::BGM2), "bgm_true_ed");
    const auto answers = Run("movie stop\nframes 30\n");
    EXPECT_EQ(answers[0]["movie"], "stopped");
    EXPECT_FALSE(VideoControl::Instance()->IsPlaying());
    EXPECT_EQ(MusicOn(BGM::BGM2), "");
}

TEST_F(MovieCommands, UnknownMoviesAreErrors) {
    const auto answers = Run("movie\nmovie mov_nothing\n");
    // The bare command and the unknown name are answered separately, so the first error does not
    // end the script.
    ASSERT_EQ(answers.size(), 2u);
    for (const auto& a : answers)
        EXPECT_EQ(a["ok"], false);
}

}  // namespace
