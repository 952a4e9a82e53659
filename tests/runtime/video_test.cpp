/*
 * Drives a video player through a world stepped at a fixed rate and checks its events, its clock,
 * what it draws and the audio voices it holds. The fixture registers a one-second clip and puts a
 * player for it on a canvas. A test then sets the player up, advances frames and reads the event
 * counters, a freshly built draw list or the log of a fake audio device. Player calls are mostly
 * answered during a later step, so the number of steps before each check matters. The last test
 * samples a keyframe track directly, without a world.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/clip_library.h"
#include "runtime/object.h"
#include "runtime/video.h"
#include "runtime/video_player.h"
#include "runtime/world.h"

namespace {

// The one-second clip lasts 30 of these steps; the step counts in the tests are worked out from
// this.
constexpr float kDt = 1.0f / 30.0f;

// Plays nothing: it logs each start and keeps the voices not yet stopped. A voice leaves live only
// through stop(), so an empty set proves that the player released what it started.
class VoiceCounter : public rt::AudioDevice {
public:
    // std::to_string writes six decimals, giving entries such as "theme 0.500000 @0.000000". The
    // music test cuts this text at a fixed position, so the format must not change.
    Voice start(const rt::ClipRef& clip, bool, float volume, float, double offset) override {
        starts.push_back(clip->name + " " + std::to_string(volume) + " @" + std::to_string(offset));
        live.insert(next_);
        return next_++;
    }
    void stop(Voice v) override { live.erase(v); }
    std::vector<std::string> starts;
    std::set<Voice> live;

private:
    Voice next_ = 1;
};

// Runs a function in its step (to call the player from inside a frame).
class Hook : public rt::Component {
public:
    std::function<void()> fn;
    int step_group() const override { return -1; }  // before the player
    void on_step(float) override {
        // An empty std::function throws when called, and the hook may step before a test has set
        // fn.
        if (fn) fn();
    }
};

// Filled by the handlers that watch() installs; error keeps just the latest message.
struct Events {
    int prepared = 0, started = 0, ended = 0, loops = 0, errors = 0;
    std::string error;
};

class VideoPlayerTest : public ::testing::Test {
protected:
    VideoPlayerTest() {
        world.set_audio(&audio);
        auto clip = std::make_shared<rt::VideoClip>();
        clip->name = "intro";
        clip->duration = 1.0;
        clip->background = rt::Color{0.1f, 0.2f, 0.3f, 1.0f};
        auto& sky = clip->add_image("movie_sky", {414.0f, 200.0f});
        // Alpha rises in a straight line over one second, so it equals the playback time: 0.5 at t
        // = 0.5.
        sky.alpha.key(0.0, 0.0f).key(1.0, 1.0f);
        sky.position.key(0.0, {0.0f, -100.0f}).key(1.0, {0.0f, 100.0f}, rt::Ease::Smooth);
        auto& caption = clip->add_text("Hello", 40.0f, rt::Color::white());
        // The caption's window leaves out both ends of the clip, so tests can find it at 0.5 and
        // miss it at 0 and 0.9.
        caption.start = 0.25;
        caption.end = 0.75;
        world.videos().add("intro", clip);

        canvas = world.create("Canvas");
        canvas->add<rt::Canvas>();
        player = canvas->create_child("Movie")->add<rt::VideoPlayer>();
        player->clip_name = "intro";
        player->music_library = &music;
        watch(player, events);
    }
    // The handlers hold a reference to e, so e must outlive any event they can still receive.
    // Calling this again replaces all five, which lets a test count from zero with a fresh Events.
    static void watch(rt::VideoPlayer* p, Events& e) {
        p->on_prepared = [&e] { ++e.prepared; };
        p->on_started = [&e] { ++e.started; };
        p->on_ended = [&e] { ++e.ended; };
        p->on_loop_point = [&e] { ++e.loops; };
        p->on_error = [&e](const std::string& m) {
            ++e.errors;
            e.error = m;
        };
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
    // Returns the first match in draw order, or null. The image name is compared for Image items
    // only. The result points into the list, so look it up again after rebuilding the list.
    const rt::DrawItem* find_item(const rt::DrawList& list, rt::DrawKind kind, const std::string& image = "") {
        for (const auto& it : list.items) {
            if (it.kind != kind) continue;
            if (kind == rt::DrawKind::Image && world.images().name(it.image) != image) continue;
            return &it;
        }
        return nullptr;
    }

    // The world and the player are given pointers to audio and music. Members are destroyed in
    // reverse order, so declaring these two before world keeps them alive until it is gone.
    VoiceCounter audio;
    rt::ClipLibrary music;
    rt::World world;
    rt::Object* canvas = nullptr;
    rt::VideoPlayer* player = nullptr;
    Events events;
};

TEST_F(VideoPlayerTest, PrepareAnswersOnceOnALaterFrame) {
    player->prepare();
    EXPECT_EQ(events.prepared, 0);
    EXPECT_FALSE(player->is_prepared());
    steps(1);
    EXPECT_EQ(events.prepared, 1);
    EXPECT_TRUE(player->is_prepared());
    EXPECT_FALSE(player->is_playing());
    steps(5);
    EXPECT_EQ(events.prepared, 1);
    EXPECT_EQ(events.started, 0);

    // Asked from inside a frame by a component that steps first: still the next frame.
    auto* hook = world.create("hook")->add<Hook>();
    int asked_on = -1;
    hook->fn = [&] {
        // The hook runs in each of the three steps; without this guard it would ask again and move
        // asked_on.
        if (asked_on >= 0) return;
        asked_on = static_cast<int>(world.time().frame);
        player->prepare();
    };
    std::uint64_t answered_on = 0;
    player->on_prepared = [&] { answered_on = world.time().frame; };
    steps(3);
    // The hook steps ahead of the player, so the player could have answered within the asking
    // frame N; the answer must come in N + 1.
    EXPECT_EQ(answered_on, static_cast<std::uint64_t>(asked_on + 1));
}

TEST_F(VideoPlayerTest, UnknownOrBrokenClipsReportOneError) {
    auto broken = std::make_shared<rt::VideoClip>();
    broken->name = "broken";
    broken->duration = 2.0;
    // An image without a name makes this clip invalid, although its duration is fine.
    broken->add_image("", {10, 10});
    world.videos().add("broken", broken);
    auto endless = std::make_shared<rt::VideoClip>();
    endless->duration = 0.0;
    world.videos().add("endless", endless);
    auto tangled = std::make_shared<rt::VideoClip>();
    tangled->duration = 1.0;
    // The keys are out of time order: 1.0 comes before 0.5.
    tangled->add_fill(rt::Color::black()).alpha.key(1.0, 0.0f).key(0.5, 1.0f);
    world.videos().add("tangled", tangled);

    for (const char* name : {"nope", "", "broken", "endless", "tangled"}) {
        SCOPED_TRACE(name);
        Events e;
        watch(player, e);
        player->clip_name = name;
        player->play();
        // More steps than the failure needs, so an error reported again on each frame would be
        // counted.
        steps(4);
        EXPECT_EQ(e.errors, 1);
        EXPECT_FALSE(e.error.empty());
        EXPECT_EQ(e.prepared + e.started + e.ended, 0);
        EXPECT_EQ(player->state(), rt::VideoPlayer::State::Failed);
        if (std::string(name) == "nope") {
            EXPECT_NE(e.error.find("nope"), std::string::npos);
        }
    }
    player->on_error = nullptr;
}

TEST_F(VideoPlayerTest, EndsOnceAfterDurationOverSpeed) {
    // Frames are 30 / speed: at speed 2 the one-second clip takes 15 steps, at 0.5 it takes 60.
    const std::pair<float, int> cases[] = {{1.0f, 30}, {2.0f, 15}, {0.5f, 60}};
    for (const auto& [speed, frames] : cases) {
        SCOPED_TRACE(speed);
        Events e;
        watch(player, e);
        player->playback_speed = speed;
        player->play();
        steps(1);  // prepared and started in the same frame
        ASSERT_EQ(e.prepared, 1);
        ASSERT_EQ(e.started, 1);
        EXPECT_EQ(player->time(), 0.0);
        steps(frames - 1);
        EXPECT_EQ(e.ended, 0);
        EXPECT_TRUE(player->is_playing());
        steps(1);
        EXPECT_EQ(e.ended, 1);
        EXPECT_FALSE(player->is_playing());
        steps(10);
        EXPECT_EQ(e.ended, 1);
        EXPECT_EQ(e.started, 1);
        player->stop();
    }
}

TEST_F(VideoPlayerTest, LoopFiresLoopPointsInsteadOfEnding) {
    player->loop = true;
    player->play();
    // The first step only starts playback at time 0. The other 95 cover 95/30 s, which is three
    // full loops and 5/30 s of the fourth.
    steps(1 + 95);
    EXPECT_EQ(events.loops, 3);
    EXPECT_EQ(events.ended, 0);
    EXPECT_TRUE(player->is_playing());
    EXPECT_NEAR(player->time(), 5.0 / 30.0, 1e-4);
}

TEST_F(VideoPlayerTest, PauseHoldsTimeAndPlayResumesWithoutRestarting) {
    player->play();
    steps(1 + 9);
    player->pause();
    EXPECT_FALSE(player->is_playing());
    steps(20);
    // Nine steps after the start give 0.3; the 20 paused steps add nothing, and three more after
    // resuming give 0.4.
    EXPECT_NEAR(player->time(), 0.3, 1e-4);
    player->play();
    steps(3);
    EXPECT_NEAR(player->time(), 0.4, 1e-4);
    EXPECT_EQ(events.started, 1);
    // Stopped: idle again, nothing drawn and no end event.
    player->stop();
    steps(40);
    EXPECT_EQ(events.ended, 0);
    EXPECT_FALSE(player->is_prepared());
}

TEST_F(VideoPlayerTest, HandlersMayDestroyThePlayer) {
    // Each event in turn destroys the player's object from inside its handler.
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        auto* p = canvas->create_child("Doomed")->add<rt::VideoPlayer>();
        // An unknown clip name is what brings up the error event for case 3.
        p->clip_name = which == 3 ? "nope" : "intro";
        p->loop = which == 2;
        p->music_library = &music;
        rt::Handle<rt::VideoPlayer> h(p);
        bool doomed = false;
        int late = 0;
        // Captures p by value and clears on_started last: in case 1 that replaces the handler
        // being run, so nothing captured may be used afterwards.
        const std::function<void()> doom = [p, &doomed] {
            doomed = true;
            p->object()->destroy();
            p->on_started = nullptr;  // the handler may even replace itself
        };
        // Counts only events that arrive after the destruction, so late must stay 0.
        const std::function<void()> note = [&] { late += doomed ? 1 : 0; };
        p->on_prepared = which == 0 ? doom : note;
        p->on_started = which == 1 ? doom : note;
        p->on_loop_point = which == 2 ? doom : note;
        p->on_ended = note;
        p->on_error = [&](const std::string&) { which == 3 ? doom() : note(); };
        p->play();
        steps(40);
        EXPECT_TRUE(doomed);
        EXPECT_FALSE(h);
        EXPECT_EQ(late, 0);
    }
    EXPECT_TRUE(audio.live.empty());
}

TEST_F(VideoPlayerTest, HandlerMayStopOrRestartThePlayer) {
    // play() has to prepare first, so this stop() lands between the two events and must cancel the
    // pending start.
    player->on_prepared = [&] { player->stop(); };
    player->play();
    steps(5);
    EXPECT_EQ(events.started, 0);
    EXPECT_EQ(player->state(), rt::VideoPlayer::State::Idle);

    // Started from the prepared handler: starts in the same frame.
    player->on_prepared = [&] { player->play(); };
    player->prepare();
    steps(1);
    EXPECT_EQ(events.started, 1);
}

TEST_F(VideoPlayerTest, DrawsTheFrameAtItsTime) {
    // A half-size screen: the canvas scale is 0.5 and the frame fills the screen.
    world.device().set_screen_size({414, 896});
    player->play();
    steps(1 + 15);  // t = 0.5
    rt::DrawList list;
    // Building replaces the old contents, so the same list can be reused below.
    rt::build_draw_list(world, list);

    const auto* back = find_item(list, rt::DrawKind::Solid);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->color, (rt::Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_NEAR(back->quad[0].x, 0.0f, 1e-3);
    EXPECT_NEAR(back->quad[2].y, 896.0f, 1e-3);

    const auto* sky = find_item(list, rt::DrawKind::Image, "movie_sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_NEAR(sky->color.a, 0.5f, 1e-3);
    // Half the frame wide, centred (smooth easing is halfway at the midpoint).
    EXPECT_NEAR(sky->quad[0].x, 103.5f, 1e-2);
    // The sky is 414 of the frame's 828 units wide, so 207 pixels at scale 0.5, centred on x =
    // 207: from 103.5 to 310.5.
    EXPECT_NEAR(sky->quad[1].x, 310.5f, 1e-2);
    // Draw list y points down. The sky is 100 pixels high around the screen's middle, 448, so its
    // top is at 398.
    EXPECT_NEAR(sky->quad[0].y, 448.0f - 50.0f, 1e-2);
    EXPECT_TRUE(sky->clipped);

    const auto* caption = find_item(list, rt::DrawKind::Text);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, "Hello");
    EXPECT_NEAR(caption->font_px, 20.0f, 1e-3);

    // Later the caption is gone and the sky is fully faded in and has risen.
    steps(12);  // t = 0.9
    rt::build_draw_list(world, list);
    EXPECT_EQ(find_item(list, rt::DrawKind::Text), nullptr);
    sky = find_item(list, rt::DrawKind::Image, "movie_sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_NEAR(sky->color.a, 0.9f, 1e-3);
    // At t = 0.9 smooth easing gives 0.972, so the sky sits 94.4 units up, or 47.2 pixels. Its top
    // is near 351, well below the 378 limit.
    EXPECT_LT(sky->quad[0].y, 448.0f - 50.0f - 20.0f);

    player->visible = false;
    rt::build_draw_list(world, list);
    EXPECT_TRUE(list.items.empty());
}

TEST_F(VideoPlayerTest, LetterboxesIntoATargetRect) {
    player->target = rt::VideoTarget::Rect;
    player->target_rect = {400.0f, 400.0f};
    player->prepare();
    steps(1);
    rt::DrawList list;
    rt::build_draw_list(world, list);
    EXPECT_TRUE(list.items.empty());  // prepared but not started: nothing shows yet
    player->play();
    steps(1);
    rt::build_draw_list(world, list);
    // At time 0 the sky is still transparent and the caption not yet shown.
    ASSERT_EQ(list.items.size(), 2u);
    // Bars over the whole rect, then the frame: 400 high, 828 x 400/1792 wide.
    const rt::DrawItem& bars = list.items[0];
    EXPECT_EQ(bars.color, rt::Color::black());
    EXPECT_NEAR(bars.quad[1].x - bars.quad[0].x, 400.0f, 1e-3);
    const rt::DrawItem& frame = list.items[1];
    // Height is the tighter limit: 400/1792 scales the 828-wide frame to about 184.8.
    EXPECT_NEAR(frame.quad[1].x - frame.quad[0].x, 828.0f * 400.0f / 1792.0f, 1e-2);
    EXPECT_NEAR(frame.quad[2].y - frame.quad[1].y, 400.0f, 1e-3);
}

TEST_F(VideoPlayerTest, PlaysItsMusicAlongAndStopsIt) {
    auto theme = std::make_shared<rt::AudioClip>();
    theme->name = "theme";
    theme->samples.assign(44100 * 3, 0.0f);
    music.add("theme", theme);
    // A copy, so that adding music leaves the registered "intro" silent.
    auto clip = std::make_shared<rt::VideoClip>(*world.videos().find("intro"));
    clip->music = "theme";
    world.videos().add("scored", clip);

    player->clip_name = "scored";
    player->volume = 0.5f;
    player->play();
    steps(1);
    EXPECT_TRUE(player->has_music());
    ASSERT_EQ(audio.starts.size(), 1u);
    EXPECT_EQ(audio.starts[0], "theme 0.500000 @0.000000");
    steps(9);
    player->pause();
    EXPECT_TRUE(audio.live.empty());
    player->play();
    // Resuming opens a new voice inside play() itself, with no step between.
    ASSERT_EQ(audio.starts.size(), 2u);
    EXPECT_EQ(audio.starts[1].substr(0, 16), "theme 0.500000 @");
    // The first 16 characters are "theme 0.500000 @"; the rest is the offset, 0.3 s after nine
    // steps.
    EXPECT_NEAR(std::stod(audio.starts[1].substr(16)), 0.3, 1e-4);
    steps(30);
    EXPECT_EQ(events.ended, 1);
    EXPECT_TRUE(audio.live.empty());

    // Music plays on until the player's object goes away.
    player->play();
    steps(3);
    EXPECT_EQ(audio.live.size(), 1u);
    player->object()->destroy();
    // The voice is checked after a step, which lets the destruction take effect.
    steps(1);
    EXPECT_TRUE(audio.live.empty());
}

TEST(VideoTrack, SamplesKeyframes) {
    rt::Track<float> t;
    // A track without keys returns the fallback passed in.
    EXPECT_EQ(t.sample(1.0, 7.0f), 7.0f);
    // A key's easing shapes the stretch leading up to it. At 2.25 the smooth stretch from 10 to 20
    // is a quarter done, giving 10 + 10 x 0.15625 = 11.5625. Hold keeps 20 until 4.0, then jumps
    // to 0. Times outside the keys take the nearest key's value.
    t.key(1.0, 0.0f).key(2.0, 10.0f).key(3.0, 20.0f, rt::Ease::Smooth).key(4.0, 0.0f, rt::Ease::Hold);
    const std::pair<double, float> cases[] = {
        {0.0, 0.0f}, {1.0, 0.0f}, {1.5, 5.0f}, {2.0, 10.0f}, {2.25, 11.5625f}, {2.5, 15.0f},
        {3.5, 20.0f}, {4.0, 0.0f}, {9.0, 0.0f},
    };
    for (const auto& [time, value] : cases) EXPECT_NEAR(t.sample(time, -1.0f), value, 1e-4) << time;
}

}  // namespace
