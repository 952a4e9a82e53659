/*
 * Drives a video control through preparing, playing, pausing, stopping and failing, and records
 * its callbacks as an ordered list of words. Play returns the control, the test installs its
 * handlers on it, and stepping the world then moves the movie on and fires them. Because handlers
 * are set only after Play returns, no event may fire from inside that call. A failed movie reports
 * just its end, so code waiting for the end is released in that case too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/video_control.h"
#include "runtime/video.h"
#include "runtime/video_player.h"
#include "runtime/world.h"

namespace {

// Holds one playable clip of a second and one of zero length, which serves as the broken movie.
// The event list is not cleared by Play, so a test that plays more than once has to empty it
// itself.
class VideoControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto clip = std::make_shared<rt::VideoClip>();
        clip->name = "movie";
        clip->duration = 1.0;
        clip->add_fill(rt::Color{1, 1, 1, 1});
        world.videos().add("movie", clip);
        auto broken = std::make_shared<rt::VideoClip>();
        broken->name = "broken";
        broken->duration = 0.0;
        world.videos().add("broken", broken);

        vc = world.create("Video")->add<VideoControl>();
        // A step of zero length lets the new component start up without moving time.
        world.step(0.0f);
    }
    void Frames(int n) {
        // At 0.125 s a step the one-second clip lasts eight steps, plus those spent on preparing
        // and starting.
        for (int i = 0; i < n; ++i) world.step(0.125f);
    }
    // Installs handlers that write what happened, in order.
    void Listen(VideoControl* v) {
        v->m_VideoPrepareEventHandler = [this] { events.push_back("prepared"); };
        v->m_VideoStartEventHandler = [this] { events.push_back("started"); };
        v->m_VideoEndEventHandler = [this] { events.push_back("ended"); };
    }

    rt::World world;
    VideoControl* vc = nullptr;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(VideoControlTest, PlaysThroughWithEachEventOnce) {
    // With false as the third argument the movie starts by itself once prepared; the next test
    // passes true and has to call Play() to start it.
    VideoControl* v = vc->Play("movie", std::nullopt, false, false, 1.0f);
    ASSERT_EQ(v, vc);
    Listen(v);
    Frames(2);
    EXPECT_EQ(events, (Events{"prepared", "started"}));
    EXPECT_TRUE(vc->IsPlaying());
    EXPECT_TRUE(vc->m_VideoPlayer->visible);
    EXPECT_EQ(vc->m_VideoPlayer->target, rt::VideoTarget::FullScreen);
    EXPECT_TRUE(vc->m_VideoPlayer->mute);

    // 14 steps in total, 1.75 s, which is well past the end of the clip.
    Frames(12);
    EXPECT_EQ(events, (Events{"prepared", "started", "ended"}));
    EXPECT_FALSE(vc->m_VideoPlayer->visible);
    EXPECT_FALSE(vc->IsFailed());
    // The handlers were one-shot.
    vc->Stop();
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(VideoControlTest, WaitsForPlayAndDrawsIntoTheRectangle) {
    Listen(vc->Play("movie", rt::Rect{-100, 50, 200, 300}, true, false, 1.0f));
    Frames(4);
    EXPECT_EQ(events, (Events{"prepared"}));
    EXPECT_TRUE(vc->IsPrepared());
    EXPECT_EQ(vc->m_VideoPlayer->target, rt::VideoTarget::Rect);
    // The target takes the rectangle's size, 200 x 300, while the image is placed at its centre:
    // -100 + 200 / 2 = 0 and 50 + 300 / 2 = 200.
    EXPECT_FLOAT_EQ(vc->m_VideoPlayer->target_rect.x, 200.0f);
    EXPECT_FLOAT_EQ(vc->m_VideoPlayer->target_rect.y, 300.0f);
    EXPECT_FLOAT_EQ(vc->m_RawImage->local_position().x, 0.0f);
    EXPECT_FLOAT_EQ(vc->m_RawImage->local_position().y, 200.0f);

    vc->Play();
    Frames(1);
    EXPECT_EQ(events, (Events{"prepared", "started"}));

    // Pausing holds the movie; stopping ends it at once.
    vc->Pause();
    // 2.5 s, longer than the whole clip: had the pause not held, "ended" would be in the list by
    // now.
    Frames(20);
    EXPECT_EQ(events.size(), 2u);
    vc->Resume();
    EXPECT_TRUE(vc->IsPlaying());
    // No step follows, so the end event has to come from inside Stop() itself.
    vc->Stop();
    EXPECT_EQ(events, (Events{"prepared", "started", "ended"}));
}

TEST_F(VideoControlTest, AMovieThatCannotPlayEndsExactlyOnce) {
    struct Case {
        const char* what;
        std::string clip;
        bool dropPlayer;
    };
    // The cases share one control, so each also shows that Play works again after a failure.
    // Dropping the player comes last because nothing puts it back.
    for (const Case& c : {Case{"unknown clip", "no such movie", false}, Case{"broken clip", "broken", false},
                          Case{"no video player", "movie", true}}) {
        SCOPED_TRACE(c.what);
        events.clear();
        if (c.dropPlayer) vc->m_VideoPlayer.reset();
        Listen(vc->Play(c.clip, std::nullopt, true, false, 1.0f));
        EXPECT_TRUE(events.empty());  // never from inside Play(): the handlers are set after it
        Frames(10);
        EXPECT_EQ(events, (Events{"ended"}));
        EXPECT_TRUE(vc->IsFailed());
        EXPECT_FALSE(vc->GetError().empty());
    }
}

}  // namespace
