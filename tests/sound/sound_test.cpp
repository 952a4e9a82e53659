#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/board_sounds.h"
#include "data/game_data_control.h"
#include "runtime/clip_library.h"
#include "runtime/synth.h"
#include "runtime/world.h"
#include "sound/sound_bank.h"
#include "sound/sound_manager.h"

namespace {

using BGM = SoundManager::BGM_TYPE;

// A clip of `seconds` of a quiet constant level; timing is all the manager sees.
rt::ClipRef Clip(const std::string& name, double seconds) {
    return rt::synth::make_clip(name, rt::synth::Samples(rt::synth::seconds_to_samples(seconds), 0.1f));
}

class SoundTest : public ::testing::Test {
protected:
    // Frames of 1/8 s keep the fade arithmetic exact.
    static constexpr float kDt = 0.125f;

    void SetUp() override {
        sm = world.create("SoundManager")->add<SoundManager>();
        sm->m_SimultaneousViewsSE = 3;
        world.step(0.0f);
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDt) world.step(kDt);
    }
    rt::AudioSource& Bgm(BGM type) { return *sm->m_BgmPlayerList[static_cast<std::size_t>(type)].m_Source; }

    rt::World world;
    SoundManager* sm = nullptr;
    rt::ClipRef tune = Clip("tune", 30.0);
    rt::ClipRef other = Clip("other", 30.0);
};

// ---- music fades ----

TEST_F(SoundTest, FadesFollowTheirLinesAndEndWhereTheySay) {
    sm->m_VolumeBGM = 0.5f;
    ASSERT_NE(sm->PlayBGM(tune, 1.0f, true, BGM::BGM1), nullptr);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.25f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.5f);
    Run(2.0f);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.5f);

    sm->StopBGM(1.0f, BGM::BGM1);
    Run(0.25f);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.375f);
    EXPECT_EQ(sm->GetBGMClip(BGM::BGM1), tune);
    Run(0.75f);
    EXPECT_EQ(sm->GetBGMClip(BGM::BGM1), nullptr);
    EXPECT_FALSE(sm->IsPlayBGM(BGM::BGM1));
    EXPECT_FALSE(sm->IsPlayBGM());
}

TEST_F(SoundTest, CrossFadeKeepsTheSumAtTheMusicVolume) {
    sm->m_VolumeBGM = 0.8f;
    sm->PlayBGM(tune, 0.0f, true, BGM::BGM1);
    sm->StopBGM(1.0f, BGM::BGM1);
    sm->PlayBGM(other, 1.0f, true, BGM::BGM2);
    for (int frame = 0; frame < 8; ++frame) {
        world.step(kDt);
        float sum = 0.0f;
        for (BGM type : {BGM::BGM1, BGM::BGM2}) {
            if (sm->IsPlayBGM(type)) sum += Bgm(type).volume();
        }
        EXPECT_NEAR(sum, 0.8f, 1e-5f) << "frame " << frame;
    }
    EXPECT_EQ(sm->GetBGMClip(BGM::BGM1), nullptr);
    EXPECT_EQ(sm->GetBGMClip(BGM::BGM2), other);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM2).volume(), 0.8f);
}

TEST_F(SoundTest, SameClipAgainDoesNotRestartButRisesBackFromAFadeOut) {
    sm->PlayBGM(tune, 0.0f, true, BGM::BGM1);
    Run(1.0f);
    EXPECT_EQ(sm->PlayBGM(tune, 0.0f, true, BGM::BGM1), nullptr);
    EXPECT_DOUBLE_EQ(Bgm(BGM::BGM1).time(), 1.0);

    // Fading out, then asked for again: the music climbs back from where it was.
    sm->StopBGM(1.0f, BGM::BGM1);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.5f);
    EXPECT_NE(sm->PlayBGM(tune, 1.0f, true, BGM::BGM1), nullptr);
    Run(0.25f);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.75f);
    Run(2.0f);
    EXPECT_EQ(sm->GetBGMClip(BGM::BGM1), tune);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 1.0f);
    EXPECT_DOUBLE_EQ(Bgm(BGM::BGM1).time(), 3.75);

    // Out-of-range channels and missing clips are ignored.
    EXPECT_EQ(sm->PlayBGM(other, 0.0f, true, BGM::nMax), nullptr);
    EXPECT_EQ(sm->PlayBGM(nullptr, 0.0f, true, BGM::BGM2), nullptr);
    sm->StopBGM(0.0f, BGM::nMax);
}

TEST_F(SoundTest, MusicThatEndedCanBePlayedAgain) {
    rt::ClipRef ending = Clip("ending", 0.5);
    sm->PlayBGM(ending, 0.0f, false, BGM::BGM1);
    Run(1.0f);
    EXPECT_FALSE(sm->IsPlayBGM(BGM::BGM1));
    ASSERT_NE(sm->PlayBGM(ending, 0.0f, false, BGM::BGM1), nullptr);
    EXPECT_TRUE(sm->IsPlayBGM(BGM::BGM1));
}

// ---- mute ----

TEST_F(SoundTest, MuteStaysSilentThroughFadesAndVolumeChanges) {
    sm->m_VolumeBGM = 1.0f;
    sm->PlayBGM(tune, 1.0f, true, BGM::BGM1);
    Run(0.5f);

    // An instant mute in the middle of a fade-in: silent now and on every later frame.
    sm->MuteBGM(0.0f, BGM::BGM1);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.0f);
    sm->m_VolumeBGM = 0.6f;
    sm->OptChangeVolume();
    Run(0.25f);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.0f);
    EXPECT_TRUE(sm->IsPlayBGM(BGM::BGM1));  // it plays on, silently

    // Unmuting brings it back at the new volume.
    sm->UnMuteBGM(1.0f, BGM::BGM1);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.3f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.6f);
}

TEST_F(SoundTest, FadedMuteDuringAFadeInFallsFromWhereItIs) {
    sm->PlayBGM(tune, 1.0f, true, BGM::BGM1);
    Run(0.25f);
    ASSERT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.25f);
    sm->MuteBGM(1.0f, BGM::BGM1);
    float last = Bgm(BGM::BGM1).volume();
    EXPECT_FLOAT_EQ(last, 0.25f);
    for (int frame = 0; frame < 12; ++frame) {
        world.step(kDt);
        EXPECT_LE(Bgm(BGM::BGM1).volume(), last + 1e-6f);
        last = Bgm(BGM::BGM1).volume();
    }
    EXPECT_FLOAT_EQ(last, 0.0f);
    sm->m_VolumeBGM = 0.9f;
    sm->OptChangeVolume();
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.0f);

    // Music on its way out stays on its way out when it is muted as well.
    sm->PlayBGM(other, 0.0f, true, BGM::BGM2);
    sm->StopBGM(0.5f, BGM::BGM2);
    sm->MuteBGM(0.5f, BGM::BGM2);
    Run(0.5f);
    EXPECT_EQ(sm->GetBGMClip(BGM::BGM2), nullptr);
}

// ---- option volumes ----

TEST_F(SoundTest, VolumesFollowTheOptions) {
    auto* hub = world.create("Hub")->add<scr_GameDataControl>();
    hub->SetBgmVolume(0.4f);
    hub->SetSeVolume(0.7f);
    sm->OptChangeVolume();
    EXPECT_FLOAT_EQ(sm->m_VolumeBGM, 0.4f);
    EXPECT_FLOAT_EQ(sm->m_VolumeSE, 0.7f);

    // A fade that runs to its end lands on the option volume, not on full volume.
    sm->PlayBGM(tune, 1.0f, true, BGM::BGM1);
    SoundPlayer* se = sm->PlaySE(other, 0.0f, true);
    ASSERT_NE(se, nullptr);
    EXPECT_FLOAT_EQ(se->m_Source->volume(), 0.7f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.2f);

    // Moving the slider during the fade keeps the fade and scales it.
    hub->SetBgmVolume(0.8f);
    sm->OptChangeVolume();
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.4f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.8f);

    // Out-of-range stored values are held to 0..1.
    hub->SetSeVolume(3.0f);
    hub->SetBgmVolume(std::nanf(""));
    sm->OptChangeVolume();
    EXPECT_FLOAT_EQ(se->m_Source->volume(), 1.0f);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.0f);
}

TEST(SoundManagerStart, TakesTheHubVolumesAndListensForLoads) {
    rt::World world;
    auto* hub = world.create("Hub")->add<scr_GameDataControl>();
    hub->SetBgmVolume(0.3f);
    auto* sm = world.create("SoundManager")->add<SoundManager>();
    ASSERT_TRUE(hub->m_OnVolumeLoaded);
    world.step(0.1f);
    EXPECT_FLOAT_EQ(sm->m_VolumeBGM, 0.3f);
    hub->SetBgmVolume(0.9f);
    hub->m_OnVolumeLoaded();
    EXPECT_FLOAT_EQ(sm->m_VolumeBGM, 0.9f);
}

// ---- the effect pool ----

TEST_F(SoundTest, EffectsBeyondThePoolAreDroppedUntilAPlayerIsFree) {
    rt::ClipRef shortOne = Clip("short", 0.2);
    ASSERT_NE(sm->PlaySE(shortOne), nullptr);
    ASSERT_NE(sm->PlaySE(tune, 0.0f, true), nullptr);
    ASSERT_NE(sm->PlaySE(other), nullptr);
    EXPECT_EQ(sm->PlaySE(tune), nullptr);

    // The one-shot ends by itself and its player takes the next effect.
    Run(0.25f);
    EXPECT_FALSE(sm->IsPlaySE(shortOne));
    EXPECT_NE(sm->PlaySE(shortOne), nullptr);

    // A paused effect keeps its player.
    sm->StopAllSE();
    SoundPlayer* held = sm->PlaySE(other);
    sm->PauseSE(other);
    EXPECT_TRUE(sm->IsPlaySE(other));
    EXPECT_NE(sm->PlaySE(tune), held);
    EXPECT_NE(sm->PlaySE(tune), held);
    EXPECT_EQ(sm->PlaySE(tune), nullptr);
}

TEST_F(SoundTest, StopSEFindsTheSoundingCopy) {
    rt::ClipRef blip = Clip("blip", 0.2);
    sm->PlaySE(blip);
    Run(0.25f);  // the first copy has ended
    sm->PlaySE(blip);
    sm->PlaySE(blip);
    sm->StopSE(blip);
    EXPECT_TRUE(sm->IsPlaySE(blip));
    sm->StopSE(blip);
    EXPECT_FALSE(sm->IsPlaySE(blip));
    EXPECT_FALSE(sm->IsPlaySE());
}

// ---- pause, suspension and the application pause ----

TEST_F(SoundTest, PauseAndResumeContinueWhereTheMusicStopped) {
    sm->PlayBGM(tune, 0.0f, true, BGM::BGM1);
    sm->PlayBGM(other, 0.0f, true, BGM::BGM2);
    Run(1.0f);
    sm->PauseAllBGM();
    Run(2.0f);
    EXPECT_TRUE(sm->IsPlayBGM(BGM::BGM1));  // a paused channel still counts as playing
    EXPECT_DOUBLE_EQ(Bgm(BGM::BGM1).time(), 1.0);
    sm->ResumeAllBGM();
    Run(0.5f);
    EXPECT_DOUBLE_EQ(Bgm(BGM::BGM1).time(), 1.5);
    EXPECT_DOUBLE_EQ(Bgm(BGM::BGM2).time(), 1.5);
}

TEST_F(SoundTest, AdvertisementSuspensionHoldsLoopsAndEndsOneShots) {
    rt::ClipRef loop = Clip("loop", 10.0);
    rt::ClipRef pausedLoop = Clip("paused", 10.0);
    rt::ClipRef oneShot = Clip("shot", 5.0);
    sm->PlaySE(loop, 0.0f, true);
    sm->PlaySE(pausedLoop, 0.0f, true);
    sm->PlaySE(oneShot);
    Run(0.5f);
    sm->PauseSE(pausedLoop);

    sm->SuspendAllSE_Ads(0.0f);
    sm->SuspendAllSE_Ads(0.0f);  // a second suspension changes nothing
    EXPECT_FALSE(sm->IsPlaySE(oneShot));
    // During the suspension a one-shot is dropped and a loop waits for the resume.
    EXPECT_EQ(sm->PlaySE(Clip("late", 1.0)), nullptr);
    rt::ClipRef lateLoop = Clip("late loop", 10.0);
    SoundPlayer* late = sm->PlaySE(lateLoop, 0.0f, true);
    ASSERT_NE(late, nullptr);
    Run(1.0f);
    SoundPlayer* held = nullptr;
    for (SoundPlayer& p : sm->m_SePlayerList) {
        if (p.HoldsClip(loop)) held = &p;
    }
    ASSERT_NE(held, nullptr);
    EXPECT_DOUBLE_EQ(held->m_Source->time(), 0.5);
    EXPECT_DOUBLE_EQ(late->m_Source->time(), 0.0);

    sm->ResumeSuspend();
    Run(0.5f);
    EXPECT_DOUBLE_EQ(held->m_Source->time(), 1.0);
    EXPECT_DOUBLE_EQ(late->m_Source->time(), 0.5);
    EXPECT_TRUE(late->m_Source->is_playing());
    // The loop paused before the advertisement is still paused after it.
    for (SoundPlayer& p : sm->m_SePlayerList) {
        if (p.HoldsClip(pausedLoop)) {
            EXPECT_DOUBLE_EQ(p.m_Source->time(), 0.5);
            EXPECT_FLOAT_EQ(p.m_Source->pitch(), 0.0f);
        }
    }
    // Effects after the resume play normally.
    sm->StopSE(lateLoop);
    ASSERT_NE(sm->PlaySE(oneShot), nullptr);
    EXPECT_TRUE(sm->IsPlaySE(oneShot));
}

TEST_F(SoundTest, ApplicationPauseFreezesSoundAndFades) {
    sm->PlayBGM(tune, 1.0f, true, BGM::BGM1);
    Run(0.5f);
    world.notify_pause(true);
    Run(3.0f);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 0.5f);
    EXPECT_DOUBLE_EQ(Bgm(BGM::BGM1).time(), 0.5);
    world.notify_pause(false);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Bgm(BGM::BGM1).volume(), 1.0f);
    EXPECT_DOUBLE_EQ(Bgm(BGM::BGM1).time(), 1.0);
}

// ---- the shell's clips ----

// Every clip a registration makes, each made once by a library of its own. The music takes long to
// make, so the tests below share what it made; ctest runs them in one process.
const std::map<std::string, rt::ClipRef>& MadeClips(void (*registration)(rt::ClipLibrary&)) {
    static std::map<void (*)(rt::ClipLibrary&), std::map<std::string, rt::ClipRef>> made;
    auto [at, fresh] = made.try_emplace(registration);
    if (fresh) {
        rt::ClipLibrary library;
        registration(library);
        for (const std::string& name : library.names())
            at->second[name] = library.get(name);
    }
    return at->second;
}

TEST(SoundBank, EveryClipBuildsLazilyAndIsCleanAtItsLoopPoint) {
    rt::ClipLibrary library;
    RegisterShellSounds(library);
    ASSERT_FALSE(ShellSounds().empty());
    for (const ShellSoundInfo& info : ShellSounds()) {
        const std::string name(info.name);
        ASSERT_TRUE(library.contains(name)) << name;
        EXPECT_FALSE(library.is_built(name)) << name;
    }
    const auto& made = MadeClips(RegisterShellSounds);
    for (const ShellSoundInfo& info : ShellSounds()) {
        const std::string name(info.name);
        ASSERT_TRUE(made.contains(name)) << name;
        const rt::ClipRef& clip = made.at(name);
        ASSERT_NE(clip, nullptr) << name;
        ASSERT_GT(clip->samples.size(), 100u) << name;
        const float peak = rt::synth::peak_of(clip->samples);
        EXPECT_GT(peak, 0.1f) << name;
        EXPECT_LE(peak, 0.95f) << name;
        const bool music = name.rfind("bgm_", 0) == 0;
        if (info.loop) {
            const float jump = std::abs(clip->samples.back() - clip->samples.front());
            EXPECT_LT(jump, 0.05f) << name;
        } else {
            EXPECT_LT(clip->length_seconds(), music ? 60.0 : 5.0) << name;
        }
    }
}

// Every looping piece of music lasts a couple of minutes before it comes round, in sections that are
// not copies of each other, below full scale, and joins its end to its start without a click: the
// step from the last sample to the first is no bigger than the steps inside the piece.
TEST(SoundBank, LoopingMusicLastsVariesAndJoinsWithoutASeam) {
    const auto& made = MadeClips(RegisterShellSounds);
    int tunes = 0;
    for (const ShellSoundInfo& info : ShellSounds()) {
        if (!info.loop || !info.name.starts_with("bgm_")) continue;
        ++tunes;
        const std::string name(info.name);
        const MusicForm form = MusicFormOf(name);
        ASSERT_TRUE(made.contains(name)) << name;
        const rt::ClipRef& clip = made.at(name);
        ASSERT_NE(clip, nullptr) << name;
        const std::vector<float>& s = clip->samples;
        ASSERT_GT(s.size(), 2u) << name;

        EXPECT_GE(clip->length_seconds(), 120.0) << name;
        // The loop point is the bar line the form ends on, to the sample.
        EXPECT_EQ(s.size(), rt::synth::seconds_to_samples(form.seconds)) << name;
        EXPECT_NEAR(form.seconds / form.bar_seconds, std::round(form.seconds / form.bar_seconds), 1e-6) << name;
        EXPECT_LT(rt::synth::to_db(rt::synth::peak_of(s)), -3.0f) << name;

        float inner = 0.0f;
        for (std::size_t i = 1; i < s.size(); ++i)
            inner = std::max(inner, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), inner) << name;

        ASSERT_GE(form.sections.size(), 4u) << name;
        EXPECT_TRUE(std::any_of(form.sections.begin(), form.sections.end(),
                                [](const MusicSection& m) { return m.label == "B"; }))
            << name << " has no bridge";
        const auto at = [&](const MusicSection& m) { return rt::synth::seconds_to_samples(m.start_seconds); };
        for (std::size_t a = 0; a < form.sections.size(); ++a) {
            for (std::size_t b = a + 1; b < form.sections.size(); ++b) {
                const std::size_t n =
                    rt::synth::seconds_to_samples(std::min(form.sections[a].seconds, form.sections[b].seconds));
                float differ = 0.0f;
                for (std::size_t i = 0; i < n && at(form.sections[b]) + i < s.size(); ++i) {
                    differ = std::max(differ, std::abs(s[at(form.sections[a]) + i] - s[at(form.sections[b]) + i]));
                }
                EXPECT_GT(differ, 0.01f) << name << ": " << form.sections[a].label << " and " << form.sections[b].label
                                         << " are the same";
            }
        }
    }
    EXPECT_EQ(tunes, 11);
    EXPECT_TRUE(MusicFormOf("se_button").sections.empty());
}

// Effects must be heard over the music without jumping out of it: the loudest tenth of a second of
// every effect lies within a few dB of the music's average loudness, and the pieces of music
// agree with each other.
TEST(SoundBank, EffectsSitJustAboveTheMusic) {
    // Both registrations in one library: a board clip of a shell clip's name stands in for it.
    std::map<std::string, rt::ClipRef> clips = MadeClips(RegisterBoardSounds);
    clips.insert(MadeClips(RegisterShellSounds).begin(), MadeClips(RegisterShellSounds).end());
    float quietest_music = 0.0f;
    float loudest_music = -100.0f;
    std::vector<std::pair<std::string, float>> effects;
    for (const auto& [name, clip] : clips) {
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_LE(rt::synth::peak_of(clip->samples), kLevelPeak + 1e-6f) << name;
        if (name.starts_with("bgm_") || name.starts_with("jingle_")) {
            const float db = rt::synth::to_db(rt::synth::rms_of(clip->samples));
            quietest_music = std::min(quietest_music, db);
            loudest_music = std::max(loudest_music, db);
        } else {
            effects.emplace_back(name, rt::synth::to_db(rt::synth::loudest_rms(clip->samples, 0.1)));
        }
    }
    ASSERT_GT(effects.size(), 40u);
    EXPECT_LT(loudest_music - quietest_music, 1.0f);
    for (const auto& [name, db] : effects) {
        EXPECT_LE(db, quietest_music + 3.0f) << name;
        EXPECT_GE(db, loudest_music - 4.0f) << name;
    }
}

}  // namespace
