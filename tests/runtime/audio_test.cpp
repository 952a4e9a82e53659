#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/audio_source.h"
#include "runtime/clip_library.h"
#include "runtime/object.h"
#include "runtime/synth.h"
#include "runtime/world.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

rt::ClipRef silent_clip(const std::string& name, double seconds) {
    auto c = std::make_shared<rt::AudioClip>();
    c->name = name;
    c->samples.assign(static_cast<std::size_t>(seconds * c->sample_rate), 0.0f);
    return c;
}

// Logs every call as text and tracks which voices are alive.
class RecordingDevice : public rt::AudioDevice {
public:
    bool available() const override { return true; }
    Voice start(const rt::ClipRef& clip, bool loop, float volume, float pitch, double offset) override {
        const Voice v = next_++;
        live.insert(v);
        char buf[160];
        std::snprintf(buf, sizeof buf, "start %s%s v%.2f p%.2f at %.2f", clip ? clip->name.c_str() : "-",
                      loop ? " loop" : "", volume, pitch, offset);
        log.emplace_back(buf);
        return v;
    }
    void update(Voice v, float volume, float pitch, bool paused) override {
        char buf[96];
        std::snprintf(buf, sizeof buf, "update %d v%.2f p%.2f%s", v, volume, pitch, paused ? " paused" : "");
        log.emplace_back(buf);
    }
    void stop(Voice v) override {
        live.erase(v);
        log.push_back("stop " + std::to_string(v));
    }
    void suspend_all(bool s) override { log.push_back(s ? "suspend" : "resume"); }

    std::vector<std::string> log;
    std::set<Voice> live;

private:
    Voice next_ = 1;
};

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() { world.set_audio(&device); }
    rt::AudioSource* make_source(rt::ClipRef clip, bool loop = false) {
        return world.create("speaker")->add<rt::AudioSource>(std::move(clip), loop);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }

    RecordingDevice device;  // declared first: outlives the world
    rt::World world;
    rt::ClipRef one_second = silent_clip("tone", 1.0);
};

struct TimingCase {
    float pitch;
    bool loop;
    int frames;
    double time;
    bool playing;
};

TEST_F(AudioSourceTest, PositionAdvancesByDtTimesPitch) {
    const TimingCase cases[] = {
        {1.0f, false, 15, 0.5, true},    // plain playback
        {0.5f, false, 30, 0.5, true},    // slow
        {0.0f, false, 30, 0.0, true},    // pitch 0 holds the position but still counts as playing
        {-2.0f, false, 30, 0.0, true},   // negative pitch behaves as 0
        {1.0f, true, 45, 0.5, true},     // a loop wraps
        {2.0f, true, 21, 0.4, true},     // fast loop, wrapped once
        {1.0f, false, 45, 0.0, false},   // a one-shot ends and rewinds
        {2.0f, false, 16, 0.0, false},   // a fast one-shot ends early
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + (c.loop ? " loop" : "") + " frames " +
                     std::to_string(c.frames));
        auto* src = make_source(one_second, c.loop);
        src->set_pitch(c.pitch);
        src->play();
        steps(c.frames);
        EXPECT_NEAR(src->time(), c.time, 1e-4);
        EXPECT_EQ(src->is_playing(), c.playing);
        src->object()->destroy();
        steps(1);
    }
    EXPECT_TRUE(device.live.empty());
}

TEST_F(AudioSourceTest, PauseKeepsThePositionAndResumesTheVoiceThere) {
    auto* src = make_source(one_second);
    src->play();
    steps(9);
    src->pause();
    EXPECT_FALSE(src->is_playing());
    EXPECT_TRUE(src->is_paused());
    steps(20);
    EXPECT_NEAR(src->time(), 0.3, 1e-4);
    EXPECT_TRUE(device.live.empty());
    src->unpause();
    EXPECT_TRUE(src->is_playing());
    EXPECT_EQ(device.log.back(), "start tone v1.00 p1.00 at 0.30");
    steps(3);
    EXPECT_NEAR(src->time(), 0.4, 1e-4);
}

TEST_F(AudioSourceTest, DeviceFollowsEveryStateChangeInOrder) {
    auto* src = make_source(one_second);
    src->play();
    steps(6);
    src->set_volume(0.5f);
    src->set_volume(0.5f);  // unchanged: no call
    src->set_mute(true);
    src->set_mute(false);
    src->set_pitch(0.0f);  // held: the voice goes away ...
    steps(3);
    src->set_pitch(1.0f);  // ... and comes back at the held position
    src->set_time(0.75);   // a seek restarts the voice there
    src->set_loop(true);   // the device learns the loop flag on start only
    src->stop();
    src->stop();
    const std::vector<std::string> expected{
        "start tone v1.00 p1.00 at 0.00", "update 1 v0.50 p1.00", "update 1 v0.00 p1.00",
        "update 1 v0.50 p1.00",           "stop 1",               "start tone v0.50 p1.00 at 0.20",
        "stop 2",                         "start tone v0.50 p1.00 at 0.75", "stop 3",
        "start tone loop v0.50 p1.00 at 0.75", "stop 4",
    };
    EXPECT_EQ(device.log, expected);
    EXPECT_EQ(src->time(), 0.0);
    EXPECT_TRUE(device.live.empty());
}

TEST_F(AudioSourceTest, OneShotEndStopsItsVoice) {
    auto* src = make_source(one_second);
    src->play_at(0.9);
    steps(2);
    EXPECT_TRUE(src->is_playing());
    steps(2);
    EXPECT_FALSE(src->is_playing());
    EXPECT_TRUE(device.live.empty());
    // Past the end of a one-shot nothing starts.
    src->play_at(5.0);
    EXPECT_FALSE(src->is_playing());
    EXPECT_TRUE(device.live.empty());
}

TEST_F(AudioSourceTest, NoVoiceOutlivesItsSource) {
    auto* a = make_source(one_second, true);
    a->play();
    a->play_one_shot(silent_clip("blip", 0.5));
    a->play_one_shot(silent_clip("blip", 0.5), 0.5f);
    EXPECT_EQ(device.live.size(), 3u);
    EXPECT_EQ(a->one_shots_playing(), 2u);
    a->object()->destroy();
    steps(1);
    EXPECT_TRUE(device.live.empty());

    auto* b = make_source(one_second, true);
    b->play();
    b->set_enabled(false);
    EXPECT_TRUE(device.live.empty());
    EXPECT_FALSE(b->is_playing());
    b->play();  // a disabled source does not play
    EXPECT_TRUE(device.live.empty());

    auto* c = make_source(one_second, true);
    c->play();
    c->object()->set_active(false);
    EXPECT_TRUE(device.live.empty());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnTheirOwn) {
    auto* src = make_source(one_second, true);
    src->set_volume(0.8f);
    src->play();
    src->play_one_shot(silent_clip("blip", 0.2), 0.5f);
    steps(3);
    src->play_one_shot(silent_clip("blip", 0.2));
    EXPECT_EQ(device.log[1], "start blip v0.40 p1.00 at 0.00");
    EXPECT_EQ(device.log[2], "start blip v0.80 p1.00 at 0.00");
    steps(4);  // the first one-shot is over, the second still sounds
    EXPECT_EQ(src->one_shots_playing(), 1u);
    steps(4);
    EXPECT_EQ(src->one_shots_playing(), 0u);
    EXPECT_EQ(device.live.size(), 1u);  // only the main loop
    EXPECT_TRUE(src->is_playing());
}

TEST_F(AudioSourceTest, ApplicationPauseFreezesPositions) {
    auto* src = make_source(one_second);
    src->play();
    steps(6);
    world.notify_pause(true);
    steps(30);
    EXPECT_NEAR(src->time(), 0.2, 1e-4);
    EXPECT_TRUE(src->is_playing());
    world.notify_pause(false);
    steps(3);
    EXPECT_NEAR(src->time(), 0.3, 1e-4);
    EXPECT_EQ(device.log, (std::vector<std::string>{"start tone v1.00 p1.00 at 0.00", "suspend", "resume"}));
}

TEST_F(AudioSourceTest, SilentDeviceGivesTheSameTimeline) {
    rt::World quiet;  // its own silent device
    auto* loud = make_source(one_second);
    auto* mute = quiet.create("speaker")->add<rt::AudioSource>(one_second);
    loud->play();
    mute->play();
    for (int i = 0; i < 20; ++i) {
        world.step(kDt);
        quiet.step(kDt);
        ASSERT_EQ(loud->time(), mute->time());
        ASSERT_EQ(loud->is_playing(), mute->is_playing());
    }
}

// ---- synthesis ----

int zero_crossings(const rt::synth::Samples& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++n;
    }
    return n;
}

TEST(AudioSynth, SineHasItsFrequency) {
    rt::synth::Tone t;
    t.hz = 440.0;
    const auto s = rt::synth::oscillate(t, 1.0);
    EXPECT_EQ(s.size(), 44100u);
    EXPECT_NEAR(zero_crossings(s), 880, 2);
    // An octave sweep ends up twice as fast.
    t.sweep_ratio = 2.0;
    t.sweep_seconds = 0.5;
    const auto swept = rt::synth::oscillate(t, 1.0);
    const rt::synth::Samples tail(swept.begin() + 22050, swept.end());
    EXPECT_NEAR(zero_crossings(tail), 880, 3);
}

TEST(AudioSynth, SoundsStayInRangeAndStartAndEndSilent) {
    using rt::synth::Wave;
    std::vector<std::pair<std::string, rt::synth::Samples>> sounds;
    for (Wave w : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw, Wave::Noise}) {
        for (double hz : {55.0, 440.0, 5000.0}) {
            rt::synth::Instrument inst;
            inst.wave = w;
            inst.volume = 1.0f;
            inst.duty = 0.25f;
            inst.layer_semitones = 7.0;
            inst.layer_gain = 0.5f;
            sounds.emplace_back("wave " + std::to_string(int(w)) + " " + std::to_string(hz),
                                rt::synth::render_note(inst, hz, 0.2));
        }
    }
    for (const auto& clip : {rt::synth::pop("pop"), rt::synth::boing("boing"), rt::synth::click("click"),
                             rt::synth::chime("chime", {72, 76, 79})}) {
        sounds.emplace_back(clip->name, clip->samples);
    }
    for (const auto& [name, s] : sounds) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(s.empty());
        EXPECT_GT(rt::synth::peak_of(s), 0.05f);
        EXPECT_LE(rt::synth::peak_of(s), 1.0f);
        // Soft edges: the first and last millisecond are quiet.
        for (std::size_t i = 0; i < 10; ++i) {
            EXPECT_LT(std::abs(s[i]), 0.1f) << "sample " << i;
            EXPECT_LT(std::abs(s[s.size() - 1 - i]), 0.1f) << "sample from end " << i;
        }
        EXPECT_EQ(s.front(), 0.0f);
    }
}

TEST(AudioSynth, EnvelopeRisesHoldsAndReleasesWithoutJumps) {
    const rt::synth::Envelope env{0.1f, 0.1f, 0.5f, 0.2f};
    EXPECT_EQ(env.level(0.0, 1.0), 0.0f);
    EXPECT_NEAR(env.level(0.1, 1.0), 1.0f, 1e-4);
    EXPECT_NEAR(env.level(0.5, 1.0), 0.5f, 1e-4);
    EXPECT_NEAR(env.level(1.2, 1.0), 0.0f, 1e-6);
    EXPECT_EQ(env.level(1.3, 1.0), 0.0f);
    EXPECT_NEAR(env.length(1.0), 1.2, 1e-6);
    // Released in the middle of the attack: the release starts from where the level was.
    for (double held : {0.05, 0.15, 1.0}) {
        EXPECT_NEAR(env.level(held, held), env.level(held + 1e-5, held), 1e-3) << held;
    }
    // Even an envelope asking for an instant attack does not start at full level.
    const rt::synth::Envelope hard{0.0f, 0.0f, 1.0f, 0.0f};
    EXPECT_LT(hard.level(1.0 / 44100, 1.0), 0.1f);
    EXPECT_LT(hard.level(1.0 + 1.0 / 44100, 1.0), 1.0f);
}

TEST(AudioSynth, NoteNames) {
    const std::pair<const char*, int> cases[] = {
        {"A4", 69}, {"C4", 60}, {"c4", 60}, {"C#5", 73}, {"Db5", 73}, {"B3", 59}, {"Cb4", 59},
        {"C-1", 0}, {"G9", 127}, {"G#9", -1}, {"H4", -1}, {"C", -1}, {"", -1}, {"A4x", -1}, {"A10", -1},
    };
    for (const auto& [name, midi] : cases) EXPECT_EQ(rt::synth::note_to_midi(name), midi) << name;
    EXPECT_NEAR(rt::synth::midi_to_hz(69), 440.0, 1e-9);
    EXPECT_NEAR(rt::synth::midi_to_hz(81), 880.0, 1e-9);
    EXPECT_NEAR(rt::synth::note_hz("A3"), 220.0, 1e-9);
    EXPECT_EQ(rt::synth::note_hz("nope"), 0.0);
}

TEST(AudioSynth, SequencerPlacesNotesAndRests) {
    rt::synth::Sequence seq;
    rt::synth::Instrument organ;
    organ.wave = rt::synth::Wave::Sine;
    organ.envelope = {0.01f, 0.0f, 1.0f, 0.05f};
    seq.instruments = {organ};
    // 120 bpm: a beat is half a second.
    const double end = rt::synth::append_notes(seq, "C4 r:2 E4+G4:0.5 ??? A4", 0, 120.0, 0.0, 1.0f, 1.0);
    EXPECT_NEAR(end, 2.75, 1e-9);
    ASSERT_EQ(seq.notes.size(), 4u);
    EXPECT_EQ(seq.notes[0].midi, 60);
    EXPECT_NEAR(seq.notes[1].start, 1.5, 1e-9);
    EXPECT_NEAR(seq.notes[2].start, 1.5, 1e-9);  // the chord's two notes together
    EXPECT_NEAR(seq.notes[1].length, 0.25, 1e-9);
    EXPECT_NEAR(seq.notes[3].start, 2.25, 1e-9);  // the bad token took a beat

    const auto s = rt::synth::render_samples(seq, 0.8f);
    EXPECT_NEAR(rt::synth::peak_of(s), 0.8f, 1e-4);
    EXPECT_EQ(s.size(), rt::synth::seconds_to_samples(2.75 + 0.05));
    // The rest (after the first note's release) is silent.
    const rt::synth::Samples rest(s.begin() + 26000, s.begin() + 66000);
    EXPECT_EQ(rt::synth::peak_of(rest), 0.0f);
}

TEST(AudioSynth, LoopingPieceFoldsItsTailToTheStart) {
    rt::synth::Sequence seq;
    rt::synth::Instrument pad;
    pad.envelope = {0.01f, 0.0f, 1.0f, 0.5f};
    seq.instruments = {pad};
    seq.notes.push_back({0.75, 0.2, 69, 1.0f, 0});  // rings 0.45 s past the bar end
    seq.length = 1.0;
    seq.fold_tail = true;
    const auto s = rt::synth::render_samples(seq);
    EXPECT_EQ(s.size(), 44100u);
    const rt::synth::Samples head(s.begin(), s.begin() + 4410);
    EXPECT_GT(rt::synth::peak_of(head), 0.01f);
}

// ---- clip library ----

TEST(AudioClipLibrary, BuildsLazilyAndOnce) {
    rt::ClipLibrary lib;
    int builds = 0;
    lib.add_builder("pop", [&] {
        ++builds;
        return rt::synth::pop("pop");
    });
    EXPECT_TRUE(lib.contains("pop"));
    EXPECT_FALSE(lib.is_built("pop"));
    EXPECT_EQ(builds, 0);
    const rt::ClipRef a = lib.get("pop");
    const rt::ClipRef b = lib.get("pop");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(lib.is_built("pop"));
    EXPECT_EQ(lib.get("missing"), nullptr);
}

TEST(AudioClipLibrary, BadBuildersGiveNothing) {
    rt::ClipLibrary lib;
    int empty_calls = 0;
    lib.add_builder("empty", [&] {
        ++empty_calls;
        return rt::ClipRef{};
    });
    lib.add_builder("throws", []() -> rt::ClipRef { throw std::runtime_error("bad"); });
    lib.add_builder("self", [&] { return lib.get("self"); });
    // A builder may use other clips, and register more while it runs.
    lib.add_builder("medley", [&] {
        lib.add("late", silent_clip("late", 0.1));
        auto base = lib.get("late");
        return base ? silent_clip("medley", 0.2) : nullptr;
    });
    EXPECT_EQ(lib.get("empty"), nullptr);
    EXPECT_EQ(lib.get("empty"), nullptr);
    EXPECT_EQ(empty_calls, 1);
    EXPECT_EQ(lib.get("throws"), nullptr);
    EXPECT_EQ(lib.get("self"), nullptr);
    EXPECT_NE(lib.get("medley"), nullptr);
    EXPECT_TRUE(lib.is_built("late"));
}

}  // namespace

// ---- clips made in the background ----

// A builder that holds until the test lets it go, so the test decides when the clip is made.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    std::atomic<int> entered{0};
    void let_go() {
        std::lock_guard lock(m);
        open = true;
        cv.notify_all();
    }
    // Lets go when the test ends, whatever way it ends, before the library waits for its thread.
    struct AtEnd {
        Gate& gate;
        ~AtEnd() { gate.let_go(); }
    };
    rt::ClipRef wait_then(rt::ClipRef clip) {
        ++entered;
        std::unique_lock lock(m);
        cv.wait(lock, [this] { return open; });
        return clip;
    }
};

// Waits (up to a few seconds) until the clip is ready.
bool becomes_ready(const rt::ClipRef& clip) {
    for (int i = 0; i < 500 && !clip->ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return clip->ready();
}

TEST(AudioClipLibrary, InTheBackgroundAClipIsHandedOutAtOnceAndFilledInWhenMade) {
    Gate gate;
    rt::ClipLibrary lib;
    Gate::AtEnd at_end{gate};
    lib.add_builder("music", [&] { return gate.wait_then(silent_clip("music", 2.0)); });
    lib.add_builder("broken", []() -> rt::ClipRef { throw std::runtime_error("bad"); });
    // A builder on the library's thread may ask for other clips: they are made there and then.
    lib.add_builder("base", [] { return silent_clip("base", 0.5); });
    lib.add_builder("medley", [&] {
        const rt::ClipRef base = lib.get("base");
        return base && base->ready() ? silent_clip("medley", base->length_seconds() * 2) : nullptr;
    });
    lib.set_background(true);

    const rt::ClipRef music = lib.get("music");
    ASSERT_TRUE(music);
    EXPECT_FALSE(music->ready());
    EXPECT_EQ(music->length_seconds(), 0.0);
    EXPECT_FALSE(lib.is_built("music"));
    EXPECT_EQ(lib.get("music"), music);  // the same clip, however often it is asked for
    const rt::ClipRef broken = lib.get("broken");
    const rt::ClipRef medley = lib.get("medley");

    gate.let_go();
    ASSERT_TRUE(becomes_ready(music));
    EXPECT_DOUBLE_EQ(music->length_seconds(), 2.0);
    EXPECT_TRUE(lib.is_built("music"));
    EXPECT_EQ(lib.get("music"), music);
    // A builder that fails leaves its clip ready and silent: nothing waits for it forever.
    ASSERT_TRUE(becomes_ready(broken));
    EXPECT_TRUE(broken->samples.empty());
    EXPECT_FALSE(lib.is_built("broken"));
    ASSERT_TRUE(becomes_ready(medley));
    EXPECT_DOUBLE_EQ(medley->length_seconds(), 1.0);
    EXPECT_TRUE(lib.is_built("base"));
}

TEST(AudioClipLibrary, ACallerThatNeedsTheClipNowGetsItMade) {
    Gate gate;
    rt::ClipLibrary lib;
    Gate::AtEnd at_end{gate};
    lib.add_builder("slow", [&] { return gate.wait_then(silent_clip("slow", 1.0)); });
    lib.add_builder("queued", [] { return silent_clip("queued", 0.25); });
    lib.set_background(true);
    const rt::ClipRef slow = lib.get("slow");
    const rt::ClipRef queued = lib.get("queued");  // waits behind "slow"
    while (gate.entered == 0)
        std::this_thread::yield();
    // Not yet made: made here, into the clip already handed out.
    EXPECT_EQ(lib.get_ready("queued"), queued);
    EXPECT_TRUE(queued->ready());
    EXPECT_DOUBLE_EQ(queued->length_seconds(), 0.25);
    // Being made on the library's thread: waited for.
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        gate.let_go();
    });
    EXPECT_EQ(lib.get_ready("slow"), slow);
    EXPECT_TRUE(slow->ready());
    later.join();
}

TEST(AudioClipLibrary, StoppingCallsALongSoundOffAndLeavesNothingWaiting) {
    rt::ClipLibrary lib;
    // Thousands of notes: seconds of work, called off after its first notes.
    lib.add_builder("long", [] {
        rt::synth::Sequence seq;
        seq.instruments = {rt::synth::Instrument{}};
        for (int i = 0; i < 20000; ++i)
            seq.notes.push_back({i * 0.01, 0.3, 60.0 + i % 24, 0.5f, 0});
        return rt::synth::render("long", seq);
    });
    lib.add_builder("after", [] { return silent_clip("after", 0.5); });
    lib.set_background(true);
    const rt::ClipRef long_clip = lib.get("long");
    const rt::ClipRef after = lib.get("after");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto t0 = std::chrono::steady_clock::now();
    lib.stop_background();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
    EXPECT_FALSE(lib.background());
    // What was handed out is silent, not stuck; asked for again, each is made afresh, here and now.
    EXPECT_TRUE(long_clip->ready());
    EXPECT_TRUE(after->ready());
    const rt::ClipRef again = lib.get("after");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->ready());
    EXPECT_DOUBLE_EQ(again->length_seconds(), 0.5);
}

// A source playing a clip still being made holds its place, and plays the clip through once it is made.
TEST(AudioSource, AClipStillBeingMadePlaysOnceItIsReady) {
    Gate gate;
    rt::ClipLibrary lib;
    Gate::AtEnd at_end{gate};
    lib.add_builder("jingle", [&] { return gate.wait_then(silent_clip("jingle", 0.5)); });
    lib.set_background(true);
    RecordingDevice dev;  // outlives the world
    rt::World world;
    world.set_audio(&dev);
    auto* src = world.create("Src")->add<rt::AudioSource>(lib.get("jingle"));
    world.step(kDt);
    src->play();
    ASSERT_EQ(dev.log.size(), 1u);
    EXPECT_EQ(dev.log.back(), "start jingle v1.00 p1.00 at 0.00");
    for (int i = 0; i < 30; ++i)
        world.step(kDt);
    EXPECT_TRUE(src->is_playing());  // a whole second later: it has not begun, so it has not ended
    EXPECT_EQ(src->time(), 0.0);
    gate.let_go();
    ASSERT_TRUE(becomes_ready(src->clip()));
    int frames = 0;
    while (src->is_playing() && frames < 100) {
        world.step(kDt);
        ++frames;
    }
    EXPECT_NEAR(frames, 15, 1);  // 0.5 s
    EXPECT_EQ(dev.live.size(), 0u);
}

// The library holds only the two long clips asked for last; another stays while it is held elsewhere
// and is made again when asked for after that. Short clips stay. The same made in the background.
TEST(AudioClipLibrary, LongClipsAreHeldTwoAtATime) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "on first use");
        rt::ClipLibrary lib;
        std::atomic<int> made[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            lib.add_builder("piece" + std::to_string(i), [&made, i] {
                ++made[i];
                return silent_clip("piece" + std::to_string(i), 12.0);  // over ten seconds: long
            });
        }
        lib.add_builder("pop", [] { return silent_clip("pop", 0.2); });
        lib.set_background(background);
        // Asked for, and (in the background) waited for until it is made.
        auto ask = [&lib](const std::string& name) {
            rt::ClipRef c = lib.get(name);
            EXPECT_TRUE(c && becomes_ready(c)) << name;
            return c;
        };
        const std::weak_ptr<const rt::AudioClip> pop = ask("pop");
        std::weak_ptr<const rt::AudioClip> first = ask("piece0");
        rt::ClipRef held = ask("piece1");
        ask("piece2");
        ask("piece3");
        // piece0 fell out and nobody holds it: gone. piece1 fell out too, but is held: the same clip.
        EXPECT_TRUE(first.expired());
        EXPECT_FALSE(lib.is_built("piece0"));
        EXPECT_TRUE(lib.is_built("piece1"));
        EXPECT_EQ(lib.get("piece1"), held);
        EXPECT_FALSE(pop.expired());
        const rt::ClipRef again = ask("piece0");
        ASSERT_TRUE(again);
        EXPECT_DOUBLE_EQ(again->length_seconds(), 12.0);
        EXPECT_EQ(made[0], 2);
        EXPECT_EQ(made[1], 1);
        // The two asked for last (piece1, then piece0) stay without anyone holding them; piece3 went.
        held.reset();
        EXPECT_EQ(lib.get("piece0"), again);
        EXPECT_TRUE(lib.is_built("piece1"));
        EXPECT_FALSE(lib.is_built("piece3"));
        EXPECT_EQ(made[0], 2);
    }
}
