// The sound manager: music on two channels and effects on a fixed pool of players.
//
// Every player drives one rt::AudioSource on the manager's object and runs a linear volume fade:
//
//     source volume = m_Volume (the option volume) x fade factor
//     fade factor   = Play: rising 1 - t/T      Stop, Mute: falling t/T      no fade: 1 (Mute: 0)
//
// Pausing holds a source at pitch 0 (a paused player still counts as playing, so it keeps its
// slot). The suspension around a full-screen advertisement holds looping effects where they are
// and stops the one-shots; ResumeSuspend() lets the held loops go on from their positions.
//
// Rules worth knowing:
//   - A new fade on a sounding player starts from the level the player is at, so a mute or stop
//     in the middle of a fade-in never jumps up first, and an unmute in the middle of a mute
//     fade rises from where it is. Play() always rises from silence.
//   - A mute, instant or faded, stays silent through option volume changes until UnMuteBGM.
//     Music that is fading out to stop is not turned into muted music by MuteBGM.
//   - PlayBGM with the clip that is already playing on the channel does nothing and answers
//     none. While that clip is fading out (StopBGM with a fade) the request turns the fade
//     around instead: the music rises again from where it is without restarting.
//   - A one-shot that reaches its end frees its player (its clip is removed).
//   - While effects are suspended for an advertisement, PlaySE drops one-shot effects (they
//     belong to a moment the player does not see) and starts looping effects held, so they
//     sound from ResumeSuspend() on like the loops that were running before the suspension.
//   - While the application is paused (World::notify_pause) fades stand still with the sound.
#pragma once

#include <vector>

#include "base/scene_singleton.h"
#include "runtime/audio.h"
#include "runtime/audio_source.h"
#include "runtime/handle.h"

class SoundPlayer {
public:
    enum class eSOUND_STATE { None = 0, Play = 1, Stop = 2, Mute = 3, nMax = 4 };

    rt::Handle<rt::AudioSource> m_Source;
    float m_Volume = 1.0f;
    float m_FadeTime = 0.0f;
    float m_FadeTimeEnd = 0.0f;
    eSOUND_STATE m_SoundState = eSOUND_STATE::None;
    float m_SuspendPitch = 1.0f;
    // Held by the advertisement suspension (Suspend() ran and ResumeSuspend() has not).
    bool m_IsSuspended = false;

    SoundPlayer() = default;
    explicit SoundPlayer(rt::AudioSource* source) : m_Source(source) {}

    void Play(const rt::ClipRef& clip, float fadeInTime, bool isLoop, float volume);
    void Stop(float fadeoutTime);
    void Pause();
    void Resume();
    bool IsPlay() const;
    void SetMute(float fadeoutTime);
    void SetUnMute(float fadeinTime, float volume);
    void Suspend();
    void ResumeSuspend();
    void SetOptVolume(float vol);
    // Source volume from m_Volume and the fade.
    void SetVolume();
    // Source volume set directly (the next SetVolume() recomputes it).
    void SetVolume(float vol);
    float GetCulVolume() const;
    void Step(float dt);

    rt::ClipRef GetClip() const;
    bool HoldsClip(const rt::ClipRef& clip) const { return clip && GetClip() == clip; }

private:
    // Starts a fade of `time` seconds into `state` that continues from the current level.
    void BeginFade(eSOUND_STATE state, float time);
};

class SoundManager : public SceneSingleton<SoundManager> {
public:
    enum class BGM_TYPE { BGM1 = 0, BGM2 = 1, nMax = 2 };

    // ---- configuration (read when the pools are built, at start or the first call) ----
    int m_SimultaneousViewsBGM = 2;
    int m_SimultaneousViewsSE = 6;

    std::vector<SoundPlayer> m_BgmPlayerList;
    std::vector<SoundPlayer> m_SePlayerList;
    float m_VolumeBGM = 1.0f;
    float m_VolumeSE = 1.0f;

    // ---- music ----
    SoundPlayer* PlayBGM(const rt::ClipRef& clip, float fadeInTime = 0.0f, bool isLoop = true,
                         BGM_TYPE type = BGM_TYPE::BGM1);
    void StopBGM(float fadeInTime = 0.0f, BGM_TYPE type = BGM_TYPE::BGM1);
    void StopAllBGM(float fadeInTime = 0.0f);
    void PauseBGM(BGM_TYPE type = BGM_TYPE::BGM1);
    void PauseAllBGM();
    void ResumeBGM(BGM_TYPE type = BGM_TYPE::BGM1);
    void ResumeAllBGM();
    bool IsPlayBGM(BGM_TYPE type);
    bool IsPlayBGM();
    void MuteBGM(float fadeOutTime = 0.0f, BGM_TYPE type = BGM_TYPE::BGM1);
    void UnMuteBGM(float fadeInTime = 0.0f, BGM_TYPE type = BGM_TYPE::BGM1);
    rt::ClipRef GetBGMClip(BGM_TYPE type = BGM_TYPE::BGM1);

    // ---- effects ----
    SoundPlayer* PlaySE(const rt::ClipRef& clip, float fadeInTime = 0.0f, bool isLoop = false);
    void StopSE(const rt::ClipRef& clip, float fadeInTime = 0.0f);
    void StopAllSE(float fadeInTime = 0.0f);
    void PauseSE(const rt::ClipRef& clip);
    void ResumeSE(const rt::ClipRef& clip);
    void PauseAllSE();
    void ResumeAllSE();
    bool IsPlaySE(const rt::ClipRef& clip);
    bool IsPlaySE();
    void SuspendAllSE_Ads(float fadeInTime = 0.0f);
    void ResumeSuspend();
    bool IsSuspendAds() const { return m_IsSuspendAds; }

    // Both option volumes from the game data hub, applied to every player at once.
    void OptChangeVolume();

    void on_start() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

protected:
    void OnSingletonAwake() override;

private:
    void EnsurePools();
    SoundPlayer* BgmPlayer(BGM_TYPE type);
    // The effect player holding `clip`; one that is sounding wins over one that merely holds it.
    SoundPlayer* FindSE(const rt::ClipRef& clip);

    bool m_PoolsBuilt = false;
    bool m_IsSuspendAds = false;
};
