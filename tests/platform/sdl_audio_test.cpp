/*
 * Plays synthesised sine clips through the SDL audio device on drivers that need no sound
 * hardware. The dummy driver serves the tests of voice ids and counts, the disk driver captures
 * the mixed stream so its peak can be measured, and an unknown driver name makes opening fail. SDL
 * picks its driver from the environment when audio is opened, so the variable is set before each
 * device is built.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The step is in radians per sample, so 0.05 gives a period of about 126 samples; level is the
// peak of the wave.
rt::ClipRef tone(double seconds, float level = 0.5f, double step = 0.05) {
    auto clip = std::make_shared<rt::AudioClip>();
    clip->name = "tone";
    clip->samples.resize(static_cast<std::size_t>(seconds * clip->sample_rate));
    for (std::size_t i = 0; i < clip->samples.size(); ++i) {
        clip->samples[i] = level * static_cast<float>(std::sin(static_cast<double>(i) * step));
    }
    return clip;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv, which may invalidate the pointer from
    // getenv. An unset variable leaves saved_ empty, so the destructor removes it again instead of
    // setting an empty string.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

class SdlAudioDummy : public ::testing::Test {
protected:
    void SetUp() override {
        audio_ = std::make_unique<rt::SdlAudioDevice>();
        if (!audio_->available()) GTEST_SKIP() << audio_->open_error();
    }
    // Declared before audio_, so the device is destroyed while the dummy driver is still selected.
    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    std::unique_ptr<rt::SdlAudioDevice> audio_;
};

TEST_F(SdlAudioDummy, VoicesStartChangeAndStop) {
    const rt::ClipRef clip = tone(2.0);
    const auto a = audio_->start(clip, true, 0.8f, 1.0f, 0.0);
    const auto b = audio_->start(clip, false, 0.5f, 1.5f, 0.5);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(audio_->live_voices(), 2);
    audio_->update(a, 0.3f, 0.0f, false);  // held voices still count
    audio_->update(b, 1.0f, 1.5f, true);
    audio_->suspend_all(true);
    EXPECT_EQ(audio_->live_voices(), 2);
    audio_->suspend_all(false);

    audio_->stop(a);
    audio_->stop(a);                 // twice is harmless
    audio_->update(a, 1, 1, false);  // and so is a stopped voice
    audio_->stop(12345);
    EXPECT_EQ(audio_->live_voices(), 1);
    audio_->stop(b);
    EXPECT_EQ(audio_->live_voices(), 0);
}

TEST_F(SdlAudioDummy, EndedVoicesAreForgottenAndBadRequestsStartNothing) {
    const auto v = audio_->start(tone(0.02), false, 1.0f, 1.0f, 0.0);
    ASSERT_NE(v, 0);
    // The 20 ms clip ends on the audio driver's own time, so the count is polled, for about 3
    // seconds at most.
    for (int i = 0; i < 300 && audio_->live_voices() > 0; ++i)
        SDL_Delay(10);
    EXPECT_EQ(audio_->live_voices(), 0);
    audio_->update(v, 1, 1, false);

    EXPECT_EQ(audio_->start(nullptr, false, 1, 1, 0), 0);
    EXPECT_EQ(audio_->start(std::make_shared<rt::AudioClip>(), false, 1, 1, 0), 0);
    // Offsets are in seconds: a looped 0.5-second clip started at 3.2 has six whole passes behind
    // it, which leaves 0.2.
    EXPECT_EQ(audio_->start(tone(0.5), false, 1, 1, 3.0), 0);  // past the end
    // A loop started past its end wraps around instead.
    EXPECT_NE(audio_->start(tone(0.5), true, 1, 1, 3.2), 0);
}

// What really reaches the sound card: SDL's disk driver writes the stream to a file.
TEST(SdlAudioDisk, ThePlayedStreamStaysBelowFullScale) {
    const auto path = std::filesystem::path(testing::TempDir()) / ("disk_audio_" + std::to_string(::getpid()) + ".raw");
    {
        // Locals go in reverse order at the closing brace: the device closes first, then the
        // variables are restored, and only then is the file read.
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", path.string());
        rt::SdlAudioDevice audio;
        if (!audio.available()) GTEST_SKIP() << audio.open_error();
        // Eight loud tones at once would sum to several times full scale.
        for (int i = 0; i < 8; ++i)
            audio.start(tone(1.0, 0.9f, 0.01 * (i + 1)), true, 1.0f, 1.0f, 0.0);
        SDL_Delay(400);
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::int16_t> pcm;
    std::int16_t s = 0;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s))
        pcm.push_back(s);
    std::filesystem::remove(path);
    ASSERT_GT(pcm.size(), 44100u / 10);
    int peak = 0;
    // Widened to int, -32768 counts as 32768, so a sample at either end of the range fails the
    // upper bound.
    for (std::int16_t v : pcm)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    // Without this lower bound a silent mix would pass too.
    EXPECT_GT(peak, 16000);
    EXPECT_LT(peak, 32767);
}

TEST(SdlAudioMissing, WithoutADeviceEveryCallIsANoOp) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    rt::SdlAudioDevice audio;
    EXPECT_FALSE(audio.available());
    EXPECT_FALSE(audio.open_error().empty());
    EXPECT_EQ(audio.start(tone(0.1), true, 1, 1, 0), 0);
    audio.update(1, 1, 1, false);
    audio.suspend_all(true);
    audio.stop(1);
    EXPECT_EQ(audio.live_voices(), 0);
}

}  // namespace
