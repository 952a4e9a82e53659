/*
 * Renders sound by hand, with no audio device, and checks the samples that come out of rt::Limiter
 * and rt::Mixer. Clips are built from plain numbers, so a level or a position can be read straight
 * off the output. Mixer time passes only as frames are rendered, which makes the results exact and
 * the order of start, update, stop and render calls part of each test. Output runs late by the
 * limiter's latency, so checks either skip that stretch or allow for it. Two tests add threads:
 * one renders while voices change, the other builds a clip in the background.
 */
#include "runtime/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/clip_library.h"

namespace {

constexpr int kRate = 44100;

// One channel of samples. A rate of 0 or an empty list is passed on as it is, which the test of
// bad requests relies on.
rt::ClipRef Clip(std::vector<float> samples, int rate = kRate) {
    auto c = std::make_shared<rt::AudioClip>();
    c->name = "clip";
    c->sample_rate = rate;
    c->samples = std::move(samples);
    return c;
}

// A constant signal, so the output level shows the volume directly. Half a second at 44100 gives
// 22050 samples.
rt::ClipRef Level(float level, double seconds, int rate = kRate) {
    return Clip(std::vector<float>(static_cast<std::size_t>(seconds * rate), level), rate);
}

// Left channel of `frames` rendered frames.
std::vector<float> Render(rt::Mixer& mixer, std::size_t frames) {
    // Frames are interleaved left, right, so the buffer holds two floats a frame. Each call
    // carries on where the last one stopped.
    std::vector<float> stereo(2 * frames);
    mixer.render(stereo.data(), frames);
    std::vector<float> left(frames);
    for (std::size_t i = 0; i < frames; ++i)
        left[i] = stereo[2 * i];
    return left;
}

// ---- the limiter ----

struct LimiterCase {
    std::string name;
    // The left sample at a given frame index; the right channel gets its negative.
    std::function<float(std::size_t)> signal;
    bool loud;  // goes above the ceiling somewhere
};

TEST(Limiter, KeepsEverySignalUnderTheCeilingWithoutJumpsAndLeavesQuietOnesAlone) {
    const std::vector<LimiterCase> cases = {
        {"quiet sine", [](std::size_t i) { return 0.8f * static_cast<float>(std::sin(i * 0.03)); }, false},
        {"loud square burst", [](std::size_t i) { return i > 3000 && i < 9000 ? ((i / 50) % 2 ? 4.0f : -4.0f) : 0.1f; },
         true},
        {"lone spike", [](std::size_t i) { return i == 5000 ? 3.0f : 0.2f; }, true},
        {"swelling sine",
         [](std::size_t i) { return static_cast<float>(i) / 6000.0f * static_cast<float>(std::sin(i * 0.05)); }, true},
        {"spikes closer than the look-ahead", [](std::size_t i) { return i % 97 == 0 ? -2.5f : 0.5f; }, true},
    };
    for (const LimiterCase& c : cases) {
        SCOPED_TRACE(c.name);
        rt::Limiter lim(kRate);
        const std::size_t delay = lim.latency();
        const std::size_t n = 20000;
        float previous_gain = 1.0f;
        float largest_step = 0.0f;
        float peak = 0.0f;
        bool unchanged = true;
        // One frame at a time, so that the gain can be read after each and its largest step found.
        for (std::size_t i = 0; i < n; ++i) {
            float frame[2] = {c.signal(i), -c.signal(i)};
            lim.process(frame, 1);
            peak = std::max({peak, std::fabs(frame[0]), std::fabs(frame[1])});
            largest_step = std::max(largest_step, std::fabs(lim.gain() - previous_gain));
            previous_gain = lim.gain();
            // The output is the input of `delay` frames ago, with silence until then. The
            // comparison is exact, so a quiet signal passes only if its gain stays at exactly 1.
            const float expected = i >= delay ? c.signal(i - delay) : 0.0f;
            if (frame[0] != expected) unchanged = false;
        }
        EXPECT_LE(peak, lim.ceiling() + 1e-6f);
        // A smooth gain: the look-ahead spreads every change over its whole window.
        EXPECT_LE(largest_step, 1.0f / static_cast<float>(delay) + 1e-6f);
        EXPECT_EQ(unchanged, !c.loud);
    }
}

TEST(Limiter, RecoversAfterAPeakAndIgnoresBrokenSamples) {
    rt::Limiter lim(kRate);
    std::vector<float> loud(2 * 2000, 5.0f);
    lim.process(loud.data(), 2000);
    // An input of 5.0 at a gain of 0.2 would still reach 1.0, full scale.
    EXPECT_LT(lim.gain(), 0.2f);
    std::vector<float> quiet(2 * kRate, 0.1f);
    // Samples 10 and 11 are the left and right of frame 5. Neither may reach the output, nor spoil
    // the gain for the rest of the second in which it climbs back.
    quiet[10] = std::nanf("");
    quiet[11] = INFINITY;
    lim.process(quiet.data(), kRate);
    EXPECT_GT(lim.gain(), 0.99f);
    for (float v : quiet)
        EXPECT_TRUE(std::isfinite(v));
}

// ---- the mixer ----

TEST(Mixer, SumsVoicesAtTheirVolumesAndSpeeds) {
    rt::Mixer mixer(kRate);
    const std::size_t delay = rt::Limiter(kRate).latency();
    ASSERT_NE(mixer.start(Level(0.25f, 1.0), false, 1.0f, 1.0f, 0.0), 0);
    ASSERT_NE(mixer.start(Level(0.5f, 1.0), false, 0.5f, 1.0f, 0.0), 0);
    auto out = Render(mixer, 1000);
    // 0.25 at full volume plus 0.5 at half volume makes 0.5. Reading starts past the limiter's
    // delay, as the frames before it are silent.
    EXPECT_FLOAT_EQ(out[delay + 10], 0.5f);

    // Twice the pitch ends in half the time; a clip at half the rate lasts twice as long.
    struct Speed {
        int clip_rate;
        float pitch;
        std::size_t frames;
    };
    // Each clip lasts 0.1 seconds at its own rate. At pitch 2 its 4410 samples take 2205 output
    // frames; at half the rate 2205 samples take 4410; at pitch 0.5 it takes 8820.
    for (const Speed& s : {Speed{kRate, 2.0f, 2205}, Speed{kRate / 2, 1.0f, 4410}, Speed{kRate, 0.5f, 8820}}) {
        rt::Mixer m(kRate);
        m.start(Level(0.1f, 0.1, s.clip_rate), false, 1.0f, s.pitch, 0.0);
        // Stops 20 frames short of the end, and the next call goes 20 past it, so the voice must
        // end within that window.
        Render(m, s.frames - 20);
        EXPECT_EQ(m.live_voices(), 1) << s.clip_rate << " " << s.pitch;
        Render(m, 40);
        EXPECT_EQ(m.live_voices(), 0) << s.clip_rate << " " << s.pitch;
    }
}

TEST(Mixer, APileOfLoudVoicesStaysBelowFullScale) {
    rt::Mixer mixer(kRate);
    for (int i = 0; i < 12; ++i) {
        std::vector<float> tone(kRate);
        for (std::size_t k = 0; k < tone.size(); ++k)
            tone[k] = 0.95f * static_cast<float>(std::sin(k * 0.02 * (i + 1)));
        mixer.start(Clip(std::move(tone)), true, 1.0f, 1.0f, 0.0);
    }
    std::vector<std::int16_t> pcm(2 * kRate);
    mixer.render(pcm.data(), kRate);
    int peak = 0;
    for (std::int16_t s : pcm)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    // The twelve tones could add up to 11.4. This lower bound makes sure the limiter holds the mix
    // down without making it faint.
    EXPECT_GT(peak, 20000);
    EXPECT_LE(peak, static_cast<int>(std::lround(mixer.ceiling() * 32767.0f)));
    EXPECT_LT(peak, 32767);
}

TEST(Mixer, HeldVoicesWaitWhereTheyAreAndStoppedOnesFadeOut) {
    rt::Mixer mixer(kRate);
    std::vector<float> ramp(kRate);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / kRate;
    // The ramp's value is its time in seconds, so an output sample tells how far the voice has
    // played.
    const auto v = mixer.start(Clip(ramp), false, 1.0f, 1.0f, 0.0);
    Render(mixer, 4410);
    mixer.update(v, 1.0f, 0.0f, false);  // pitch 0 holds
    auto held = Render(mixer, 4410);
    EXPECT_EQ(held.back(), 0.0f);
    mixer.update(v, 1.0f, 1.0f, false);
    auto resumed = Render(mixer, 4410);
    // It goes on from about a tenth of a second in (plus the few frames of its fade).
    EXPECT_NEAR(resumed.back(), 0.2f, 0.01f);
    mixer.update(v, 1.0f, 1.0f, true);  // paused
    Render(mixer, 1000);
    mixer.suspend_all(true);
    // The voice's own pause is lifted, but the suspension of the whole mixer still keeps it silent
    // until that is lifted too.
    mixer.update(v, 1.0f, 1.0f, false);
    EXPECT_EQ(Render(mixer, 1000).back(), 0.0f);
    mixer.suspend_all(false);
    EXPECT_GT(Render(mixer, 1000).back(), 0.2f);

    mixer.stop(v);
    mixer.stop(v);                       // twice is harmless
    mixer.update(v, 1.0f, 1.0f, false);  // and so is a stopped voice
    mixer.stop(12345);
    // A stopped voice leaves the count at once, though its fade is still to be rendered.
    EXPECT_EQ(mixer.live_voices(), 0);
    auto tail = Render(mixer, 1000);
    EXPECT_GT(tail[10], 0.0f);   // a fade, not a cut
    EXPECT_EQ(tail[400], 0.0f);  // gone within a few milliseconds
    // The tail may only fall. The slack covers the ramp's own rise of 1/44100, about 0.00002 a
    // frame.
    for (std::size_t i = 1; i < tail.size(); ++i)
        EXPECT_LE(tail[i], tail[i - 1] + 1e-4f) << i;
}

TEST(Mixer, BadRequestsStartNothingAndLoopsWrap) {
    rt::Mixer mixer(kRate);
    // A result of 0 means no voice was started: here for no clip, then for no samples, a rate of 0
    // and a start past the end.
    EXPECT_EQ(mixer.start(nullptr, false, 1, 1, 0), 0);
    EXPECT_EQ(mixer.start(Clip({}), false, 1, 1, 0), 0);
    EXPECT_EQ(mixer.start(Clip(std::vector<float>(100, 0.1f), 0), false, 1, 1, 0), 0);
    EXPECT_EQ(mixer.start(Level(0.1f, 0.5), false, 1, 1, 3.0), 0);  // past the end
    // 3.2 seconds into a loop of 0.5 lands at 0.2.
    EXPECT_NE(mixer.start(Level(0.1f, 0.5), true, 1, 1, 3.2), 0);   // a loop wraps around
    EXPECT_NE(mixer.start(Level(0.1f, 0.5), true, std::nanf(""), std::nanf(""), std::nan("")), 0);
    EXPECT_EQ(mixer.live_voices(), 2);
    // Six times round the half-second loops, and both voices are still live, the one started with
    // NaN values included.
    Render(mixer, 3 * kRate);
    EXPECT_EQ(mixer.live_voices(), 2);
}

TEST(Mixer, RendersOnOneThreadWhileAnotherStartsAndStops) {
    rt::Mixer mixer(kRate);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<std::int16_t> pcm(2 * 256);
        while (!done)
            mixer.render(pcm.data(), 256);
    });
    std::vector<rt::AudioDevice::Voice> voices;
    for (int i = 0; i < 2000; ++i) {
        // Clips of 0.01 to 0.07 seconds, one in three looping, at pitches from 1.0 to 2.5, so
        // voices also end by themselves while this thread changes others.
        voices.push_back(mixer.start(Level(0.1f, 0.01 * (i % 7 + 1)), i % 3 == 0, 0.5f, 1.0f + (i % 4) * 0.5f, 0.0));
        // By the time a voice is the oldest of nine it may already have ended, so update and stop
        // must accept voices that are gone.
        if (voices.size() > 8) {
            mixer.update(voices.front(), 0.2f, 0.0f, false);
            mixer.stop(voices.front());
            voices.erase(voices.begin());
        }
    }
    // Must come before the join, or the audio thread would never leave its loop.
    done = true;
    audio.join();
    // All but the last eight were stopped. Fewer may be left, as short ones run out.
    EXPECT_LE(mixer.live_voices(), 8);
}

// Voices of a clip still being made wait, silent, and begin where they were asked to once it is ready.
TEST(Mixer, VoicesOfAClipStillBeingMadeBeginWhenItIsReady) {
    std::mutex m;
    std::condition_variable cv;
    bool made = false;
    rt::ClipLibrary lib;
    // Lets the builder go on. Declared after the library, it is destroyed first, so a failed
    // ASSERT that returns early does not leave the builder waiting. Running twice does no harm.
    struct LetGo {
        std::mutex& m;
        std::condition_variable& cv;
        bool& made;
        void operator()() {
            std::lock_guard lock(m);
            made = true;
            cv.notify_all();
        }
        ~LetGo() { (*this)(); }
    } let_go{m, cv, made};
    // Half a second that rises from 0 to 0.5.
    lib.add_builder("ramp", [&] {
        std::unique_lock lock(m);
        // The flag is checked under the lock, so a let_go that comes before the wait is not
        // missed.
        cv.wait(lock, [&] { return made; });
        std::vector<float> ramp(kRate / 2);
        for (std::size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = static_cast<float>(i) / kRate;
        return Clip(ramp);
    });
    // The builder waits for let_go, which this thread calls further down; built on this thread,
    // the clip would never be finished.
    lib.set_background(true);
    const rt::ClipRef ramp = lib.get("ramp");
    ASSERT_FALSE(ramp->ready());

    rt::Mixer from_start(kRate), from_a_tenth(kRate), past_the_end(kRate), stopped(kRate);
    from_start.start(ramp, false, 1.0f, 1.0f, 0.0);
    from_a_tenth.start(ramp, false, 1.0f, 1.0f, 0.1);
    // Accepted although it lies past the end, as the clip is not made yet. The voice is dropped on
    // the first render after it is ready.
    past_the_end.start(ramp, false, 1.0f, 1.0f, 2.0);
    stopped.stop(stopped.start(ramp, false, 1.0f, 1.0f, 0.0));
    for (rt::Mixer* mixer : {&from_start, &from_a_tenth, &past_the_end}) {
        const auto quiet = Render(*mixer, 4410);
        EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](float v) { return v == 0.0f; }));
        EXPECT_EQ(mixer->live_voices(), 1);
    }
    EXPECT_EQ(stopped.live_voices(), 0);

    let_go();
    // Waits at most 500 times 10 milliseconds, five seconds, before the assert gives up.
    for (int i = 0; i < 500 && !ramp->ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(ramp->ready());
    // Exactly as a voice of the made clip started now would sound (after the same silence): at once and
    // at full level from the start, faded in from a tenth of a second in.
    rt::Mixer start_now(kRate), tenth_now(kRate);
    // Gives these mixers the same silent 4410 frames as the waiting ones, so that the outputs can
    // be compared sample for sample.
    Render(start_now, 4410);
    Render(tenth_now, 4410);
    start_now.start(ramp, false, 1.0f, 1.0f, 0.0);
    tenth_now.start(ramp, false, 1.0f, 1.0f, 0.1);
    const auto start = Render(from_start, 4410);
    EXPECT_EQ(start, Render(start_now, 4410));
    EXPECT_NEAR(start.back(), 0.1f, 0.01f);
    const auto tenth = Render(from_a_tenth, 4410);
    EXPECT_EQ(tenth, Render(tenth_now, 4410));
    // A start at 0.1 plus 4410 frames, another tenth of a second, reaches 0.2 on the ramp.
    EXPECT_NEAR(tenth.back(), 0.2f, 0.01f);
    Render(past_the_end, 100);
    EXPECT_EQ(past_the_end.live_voices(), 0);
    Render(stopped, 100);
    // A voice stopped while its clip was being made does not come back once it is ready.
    EXPECT_EQ(stopped.live_voices(), 0);
}

}  // namespace
