#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/sdl_audio.h"

namespace {

rt::ClipRef tone(double seconds, int rate = 44100) {
    auto clip = std::make_shared<rt::AudioClip>();
    clip->name = "tone";
    clip->sample_rate = rate;
    clip->samples.resize(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < clip->samples.size(); ++i) {
        clip->samples[i] = 0.5f * static_cast<float>(std::sin(static_cast<double>(i) * 0.05));
    }
    return clip;
}

TEST(SdlAudioConvert, ResamplesToStereoAtTheRequestedSpeed) {
    const std::vector<float> ramp{0.0f, 0.5f, 1.0f, -1.0f, 2.0f};
    // Same rate, normal speed: every sample twice, full scale clamped.
    const auto same = rt::resample_to_stereo16(ramp, 44100, 44100, 1.0f);
    EXPECT_EQ(same, (std::vector<std::int16_t>{0, 0, 16384, 16384, 32767, 32767, -32767, -32767, 32767, 32767}));
    // Half the source rate: twice as many frames, the new ones in between.
    const auto up = rt::resample_to_stereo16({0.0f, 1.0f}, 22050, 44100, 1.0f);
    ASSERT_EQ(up.size(), 6u);
    EXPECT_EQ(up[2], 16384);
    // Double speed: half the frames.
    EXPECT_EQ(rt::resample_to_stereo16(std::vector<float>(1000, 0.1f), 44100, 44100, 2.0f).size(), 1000u);
    EXPECT_TRUE(rt::resample_to_stereo16({}, 44100, 44100, 1.0f).empty());
    EXPECT_TRUE(rt::resample_to_stereo16(ramp, 0, 44100, 1.0f).empty());
}

class SdlAudioDummy : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        audio_ = std::make_unique<rt::SdlAudioDevice>();
        if (!audio_->available()) GTEST_SKIP() << audio_->open_error();
    }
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

    // Pitch 0 holds a voice; a pitch again lets it go on at that speed.
    audio_->update(a, 0.3f, 0.0f, false);
    EXPECT_EQ(Mix_Paused(-1), 1);
    audio_->update(a, 0.3f, 1.25f, false);
    EXPECT_EQ(Mix_Paused(-1), 0);
    audio_->update(b, 1.0f, 1.5f, true);
    EXPECT_EQ(Mix_Paused(-1), 1);

    // Suspending holds everything; resuming leaves the voice paused on its own paused.
    audio_->suspend_all(true);
    EXPECT_EQ(Mix_Paused(-1), 2);
    audio_->suspend_all(false);
    EXPECT_EQ(Mix_Paused(-1), 1);

    audio_->stop(a);
    audio_->stop(a);       // twice is harmless
    audio_->update(a, 1, 1, false);  // and so is a stopped voice
    audio_->stop(12345);
    EXPECT_EQ(audio_->live_voices(), 1);
    audio_->stop(b);
    EXPECT_EQ(audio_->live_voices(), 0);
}

TEST_F(SdlAudioDummy, EndedVoicesAreForgottenAndBadRequestsStartNothing) {
    const auto v = audio_->start(tone(0.02), false, 1.0f, 1.0f, 0.0);
    ASSERT_NE(v, 0);
    for (int i = 0; i < 300 && audio_->live_voices() > 0; ++i) SDL_Delay(10);
    EXPECT_EQ(audio_->live_voices(), 0);
    audio_->update(v, 1, 1, false);

    EXPECT_EQ(audio_->start(nullptr, false, 1, 1, 0), 0);
    EXPECT_EQ(audio_->start(std::make_shared<rt::AudioClip>(), false, 1, 1, 0), 0);
    EXPECT_EQ(audio_->start(tone(0.5), false, 1, 1, 3.0), 0);  // past the end
    // A loop started past its end wraps around instead.
    EXPECT_NE(audio_->start(tone(0.5), true, 1, 1, 3.2), 0);
}

TEST(SdlAudioMissing, WithoutADeviceEveryCallIsANoOp) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        rt::SdlAudioDevice audio;
        EXPECT_FALSE(audio.available());
        EXPECT_FALSE(audio.open_error().empty());
        EXPECT_EQ(audio.start(tone(0.1), true, 1, 1, 0), 0);
        audio.update(1, 1, 1, false);
        audio.suspend_all(true);
        audio.stop(1);
        EXPECT_EQ(audio.live_voices(), 0);
    }
    if (old) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
