/*
 * Plays music and sound effects through pools of players, each driving one audio source. A
 * player's state and its two fade times give a fade factor, which SetVolume() multiplies by the
 * option volume and writes to the source. The manager picks a music player by channel index and an
 * effect player by free slot or held clip. Fades do not advance by themselves: on_step() has to
 * run Step() on the players, which also finishes faded stops and frees players whose clip has
 * ended. The pools are built once, by the first call that needs them and finds an owner object.
 */
#include "sound/sound_manager.h"

#include <algorithm>
#include <cmath>

#include "data/game_data_control.h"
#include "runtime/object.h"
#include "runtime/world.h"

namespace {

// NaN is caught first because std::clamp works by comparisons, which are false for NaN, so it
// would pass straight through to the source volume.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// For a fade length 0 means an immediate change, so negative and NaN times switch at once. In
// Step() the same rule makes a bad dt advance nothing.
float Seconds(float t) { return std::isnan(t) || t < 0.0f ? 0.0f : t; }

}  // namespace

// ---- SoundPlayer ----

rt::ClipRef SoundPlayer::GetClip() const {
    rt::AudioSource* src = m_Source.get();
    return src ? src->clip() : nullptr;
}

// Takes the source over from whatever it was playing and clears an earlier mute, fade or
// suspension. Without a live source or a clip it returns before touching anything, so the old
// sound goes on.
void SoundPlayer::Play(const rt::ClipRef& clip, float fadeInTime, bool isLoop, float volume) {
    rt::AudioSource* src = m_Source.get();
    if (!src || !clip) return;
    src->stop();
    src->set_clip(clip);
    src->set_loop(isLoop);
    src->set_pitch(1.0f);
    // The option volume travels with the player, so a fade recomputes from the right value even
    // before the first OptChangeVolume().
    m_Volume = Clamp01(volume);
    // Equal times mean a rise at its very start: 2 s gives 2/2 = 1 and a factor of 1 - 1 = 0.
    // SetVolume() runs before play() so that the start is not heard at the previous volume.
    m_FadeTime = m_FadeTimeEnd = Seconds(fadeInTime);
    m_SoundState = eSOUND_STATE::Play;
    m_IsSuspended = false;
    SetVolume();
    src->play();
}

// With a fade this call only enters the Stop state; Step() calls Stop(0) once the time has run
// out. The instant pass removes the clip, and an empty player is what PlaySE() takes as free.
void SoundPlayer::Stop(float fadeoutTime) {
    rt::AudioSource* src = m_Source.get();
    fadeoutTime = Seconds(fadeoutTime);
    if (fadeoutTime > 0.0f && src && src->clip() && m_SoundState != eSOUND_STATE::None) {
        BeginFade(eSOUND_STATE::Stop, fadeoutTime);
        return;
    }
    if (src) {
        src->stop();
        src->set_clip(nullptr);
        // A player stopped while paused must not keep counting as playing.
        src->set_pitch(1.0f);
    }
    m_FadeTime = m_FadeTimeEnd = 0.0f;
    m_SoundState = eSOUND_STATE::None;
    m_IsSuspended = false;
}

void SoundPlayer::Pause() {
    rt::AudioSource* src = m_Source.get();
    if (!src) return;
    src->pause();
    src->set_pitch(0.0f);
}

void SoundPlayer::Resume() {
    rt::AudioSource* src = m_Source.get();
    if (!src) return;
    src->unpause();
    src->set_pitch(1.0f);
}

// A position other than 0 or a pitch other than 1 counts as playing without asking the source.
// This keeps a paused player, held at pitch 0, from being taken for a finished one and freed by
// Step().
bool SoundPlayer::IsPlay() const {
    const rt::AudioSource* src = m_Source.get();
    if (!src) return false;
    if (src->time() != 0.0 || src->pitch() != 1.0f) return true;
    return src->is_playing();
}

void SoundPlayer::SetMute(float fadeoutTime) {
    // A player fading out to stop keeps going: a mute must not cancel the stop and keep the
    // clip hanging on the channel.
    if (m_SoundState == eSOUND_STATE::Stop) return;
    fadeoutTime = Seconds(fadeoutTime);
    if (fadeoutTime > 0.0f) {
        BeginFade(eSOUND_STATE::Mute, fadeoutTime);
        return;
    }
    // Silent at once, and no running fade left to bring it back.
    m_FadeTime = m_FadeTimeEnd = 0.0f;
    m_SoundState = eSOUND_STATE::Mute;
    SetVolume();
}

void SoundPlayer::SetUnMute(float fadeinTime, float volume) {
    // Stored before BeginFade(), whose SetVolume() already multiplies by it.
    m_Volume = Clamp01(volume);
    fadeinTime = Seconds(fadeinTime);
    if (fadeinTime > 0.0f) {
        BeginFade(eSOUND_STATE::Play, fadeinTime);
        return;
    }
    m_FadeTime = m_FadeTimeEnd = 0.0f;
    m_SoundState = eSOUND_STATE::Play;
    SetVolume();
}

// Sets m_FadeTime so that the factor is the same just before and just after the switch. A 2 s rise
// with 0.5 s left stands at 1 - 0.25 = 0.75; a mute over 1 s then starts at m_FadeTime 0.75, which
// is 0.75 again. The fade therefore lasts 0.75 s here, not the full second.
void SoundPlayer::BeginFade(eSOUND_STATE state, float time) {
    // Read before the state and times are overwritten, since it is computed from them.
    const float level = GetCulVolume();
    m_SoundState = state;
    m_FadeTimeEnd = time;
    // Falling fades run t/T down from the current level, rising ones 1 - t/T up from it.
    m_FadeTime = state == eSOUND_STATE::Play ? (1.0f - level) * time : level * time;
    SetVolume();
}

void SoundPlayer::Suspend() {
    rt::AudioSource* src = m_Source.get();
    if (!src || m_IsSuspended) return;  // a second suspension would save the held pitch 0
    // A player that was already paused saves pitch 0 here, so ResumeSuspend() leaves it paused
    // instead of starting it.
    m_SuspendPitch = src->pitch();
    Pause();
    m_IsSuspended = true;
}

void SoundPlayer::ResumeSuspend() {
    rt::AudioSource* src = m_Source.get();
    if (!src || !m_IsSuspended) return;
    m_IsSuspended = false;
    if (m_SuspendPitch == 1.0f) src->unpause();
    src->set_pitch(m_SuspendPitch);
}

void SoundPlayer::SetOptVolume(float vol) {
    m_Volume = Clamp01(vol);
    SetVolume();
}

void SoundPlayer::SetVolume() { SetVolume(m_Volume * GetCulVolume()); }

void SoundPlayer::SetVolume(float vol) {
    if (rt::AudioSource* src = m_Source.get()) src->set_volume(Clamp01(vol));
}

// m_FadeTime counts down to 0. One second into a 3 s fade u is 2/3, so a rise gives 1/3 and a stop
// or mute gives 2/3. The early return for a zero length also keeps the division away from 0.
float SoundPlayer::GetCulVolume() const {
    if (m_FadeTimeEnd <= 0.0f) return m_SoundState == eSOUND_STATE::Mute ? 0.0f : 1.0f;
    const float u = Clamp01(m_FadeTime / m_FadeTimeEnd);
    switch (m_SoundState) {
        case eSOUND_STATE::Play:
            return 1.0f - u;
        case eSOUND_STATE::Stop:
        case eSOUND_STATE::Mute:
            return u;
        default:
            return 1.0f;
    }
}

void SoundPlayer::Step(float dt) {
    rt::AudioSource* src = m_Source.get();
    if (!src) return;
    if (m_SoundState != eSOUND_STATE::None && src->clip() && !IsPlay()) {
        // A one-shot reached its end: the player is free again.
        Stop(0.0f);
        return;
    }
    if (m_FadeTimeEnd <= 0.0f) return;
    m_FadeTime -= Seconds(dt);
    if (m_FadeTime <= 0.0f) {
        m_FadeTime = 0.0f;
        if (m_SoundState == eSOUND_STATE::Stop) {
            Stop(0.0f);
            return;
        }
        // The fade is over: the level holds (full after a fade-in, silent after a mute).
        m_FadeTimeEnd = 0.0f;
    }
    SetVolume();
}

// ---- SoundManager ----

void SoundManager::OnSingletonAwake() {
    // The hub reports a Load() so the stored volumes reach the players; a hub that already has a
    // listener (the system root may bind one) keeps it.
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance(); hub && !hub->m_OnVolumeLoaded) {
        // The manager is looked up when the volumes load, not captured now, so the hub may keep
        // this callback longer than the manager exists.
        hub->m_OnVolumeLoaded = [] {
            if (SoundManager* sm = SoundManager::Instance()) sm->OptChangeVolume();
        };
    }
}

void SoundManager::on_start() {
    EnsurePools();
    if (scr_GameDataControl::Instance()) OptChangeVolume();
}

// Without an owner object it returns with the flag still false, so a later call tries again. After
// the build the lists keep their size here, and pointers handed out by BgmPlayer() and PlaySE()
// stay valid. Changing the configured counts afterwards has no effect.
void SoundManager::EnsurePools() {
    if (m_PoolsBuilt || !object()) return;
    m_PoolsBuilt = true;
    auto make = [this](std::vector<SoundPlayer>& list, int count) {
        list.clear();
        list.reserve(static_cast<std::size_t>(std::max(0, count)));
        for (int i = 0; i < count; ++i) {
            rt::AudioSource* src = object()->add<rt::AudioSource>();
            src->set_volume(1.0f);
            list.emplace_back(src);
        }
    };
    make(m_BgmPlayerList, m_SimultaneousViewsBGM);
    make(m_SePlayerList, m_SimultaneousViewsSE);
}

// Returns null for a type without a player, such as BGM2 when only one music player is configured;
// callers test for it.
SoundPlayer* SoundManager::BgmPlayer(BGM_TYPE type) {
    EnsurePools();
    const int i = static_cast<int>(type);
    if (i < 0 || i >= static_cast<int>(m_BgmPlayerList.size())) return nullptr;
    return &m_BgmPlayerList[static_cast<std::size_t>(i)];
}

// If several players sound the same clip, the first in pool order is returned, so StopSE(),
// PauseSE() and ResumeSE() act on one player per call. Paused players count as sounding, which is
// how ResumeSE() finds them.
SoundPlayer* SoundManager::FindSE(const rt::ClipRef& clip) {
    EnsurePools();
    if (!clip) return nullptr;
    SoundPlayer* holder = nullptr;
    for (SoundPlayer& p : m_SePlayerList) {
        if (!p.HoldsClip(clip)) continue;
        if (p.IsPlay()) return &p;
        if (!holder) holder = &p;
    }
    return holder;
}

SoundPlayer* SoundManager::PlayBGM(const rt::ClipRef& clip, float fadeInTime, bool isLoop, BGM_TYPE type) {
    SoundPlayer* p = BgmPlayer(type);
    if (!p || !clip) return nullptr;
    // A paused or muted channel also counts as playing, so asking for its clip again leaves it
    // paused or muted.
    if (p->HoldsClip(clip) && p->IsPlay()) {
        if (p->m_SoundState != SoundPlayer::eSOUND_STATE::Stop) return nullptr;
        // Asked for again while fading out: rise again instead of going silent.
        p->SetUnMute(fadeInTime, m_VolumeBGM);
        return p;
    }
    p->Play(clip, fadeInTime, isLoop, m_VolumeBGM);
    return p;
}

void SoundManager::StopBGM(float fadeInTime, BGM_TYPE type) {
    if (SoundPlayer* p = BgmPlayer(type)) p->Stop(fadeInTime);
}

void SoundManager::StopAllBGM(float fadeInTime) {
    EnsurePools();
    for (SoundPlayer& p : m_BgmPlayerList) p.Stop(fadeInTime);
}

void SoundManager::PauseBGM(BGM_TYPE type) {
    if (SoundPlayer* p = BgmPlayer(type)) p->Pause();
}

void SoundManager::PauseAllBGM() {
    EnsurePools();
    for (SoundPlayer& p : m_BgmPlayerList) p.Pause();
}

void SoundManager::ResumeBGM(BGM_TYPE type) {
    if (SoundPlayer* p = BgmPlayer(type)) p->Resume();
}

void SoundManager::ResumeAllBGM() {
    EnsurePools();
    for (SoundPlayer& p : m_BgmPlayerList) p.Resume();
}

bool SoundManager::IsPlayBGM(BGM_TYPE type) {
    SoundPlayer* p = BgmPlayer(type);
    return p && p->IsPlay();
}

bool SoundManager::IsPlayBGM() {
    EnsurePools();
    return std::any_of(m_BgmPlayerList.begin(), m_BgmPlayerList.end(), [](const SoundPlayer& p) { return p.IsPlay(); });
}

void SoundManager::MuteBGM(float fadeOutTime, BGM_TYPE type) {
    SoundPlayer* p = BgmPlayer(type);
    if (p && p->GetClip()) p->SetMute(fadeOutTime);
}

void SoundManager::UnMuteBGM(float fadeInTime, BGM_TYPE type) {
    SoundPlayer* p = BgmPlayer(type);
    if (p && p->GetClip()) p->SetUnMute(fadeInTime, m_VolumeBGM);
}

rt::ClipRef SoundManager::GetBGMClip(BGM_TYPE type) {
    SoundPlayer* p = BgmPlayer(type);
    return p ? p->GetClip() : nullptr;
}

SoundPlayer* SoundManager::PlaySE(const rt::ClipRef& clip, float fadeInTime, bool isLoop) {
    EnsurePools();
    if (!clip) return nullptr;
    if (m_IsSuspendAds && !isLoop) return nullptr;
    for (SoundPlayer& p : m_SePlayerList) {
        // The clip test comes first because PauseAllSE() pauses empty players too. Their pitch of
        // 0 makes IsPlay() true, and without the test they would look busy.
        if (p.GetClip() && p.IsPlay()) continue;
        p.Play(clip, fadeInTime, isLoop, m_VolumeSE);
        // Play() has just set the pitch to 1, so that is the value saved, and ResumeSuspend() will
        // start the loop.
        if (m_IsSuspendAds) p.Suspend();
        return &p;
    }
    return nullptr;  // every player is busy: the sound is dropped
}

void SoundManager::StopSE(const rt::ClipRef& clip, float fadeInTime) {
    if (SoundPlayer* p = FindSE(clip)) p->Stop(fadeInTime);
}

void SoundManager::StopAllSE(float fadeInTime) {
    EnsurePools();
    for (SoundPlayer& p : m_SePlayerList) p.Stop(fadeInTime);
}

void SoundManager::PauseSE(const rt::ClipRef& clip) {
    if (SoundPlayer* p = FindSE(clip)) p->Pause();
}

void SoundManager::ResumeSE(const rt::ClipRef& clip) {
    if (SoundPlayer* p = FindSE(clip)) p->Resume();
}

void SoundManager::PauseAllSE() {
    EnsurePools();
    for (SoundPlayer& p : m_SePlayerList) p.Pause();
}

void SoundManager::ResumeAllSE() {
    EnsurePools();
    for (SoundPlayer& p : m_SePlayerList) p.Resume();
}

bool SoundManager::IsPlaySE(const rt::ClipRef& clip) {
    SoundPlayer* p = FindSE(clip);
    return p && p->IsPlay();
}

bool SoundManager::IsPlaySE() {
    EnsurePools();
    return std::any_of(m_SePlayerList.begin(), m_SePlayerList.end(),
                       [](const SoundPlayer& p) { return p.GetClip() && p.IsPlay(); });
}

void SoundManager::SuspendAllSE_Ads(float fadeInTime) {
    EnsurePools();
    m_IsSuspendAds = true;
    for (SoundPlayer& p : m_SePlayerList) {
        rt::AudioSource* src = p.m_Source.get();
        if (!src || !src->clip()) continue;
        if (src->loop()) {
            p.Suspend();
        } else {
            p.Stop(fadeInTime);
        }
    }
}

void SoundManager::ResumeSuspend() {
    EnsurePools();
    m_IsSuspendAds = false;
    for (SoundPlayer& p : m_SePlayerList) p.ResumeSuspend();
}

// Without a hub the current volumes are applied again. Each player recomputes from its own fade
// factor, so running fades go on.
void SoundManager::OptChangeVolume() {
    EnsurePools();
    if (scr_GameDataControl* hub = scr_GameDataControl::Instance()) {
        m_VolumeBGM = Clamp01(hub->GetBgmVolume());
        m_VolumeSE = Clamp01(hub->GetSeVolume());
    }
    for (SoundPlayer& p : m_BgmPlayerList) p.SetOptVolume(m_VolumeBGM);
    for (SoundPlayer& p : m_SePlayerList) p.SetOptVolume(m_VolumeSE);
}

void SoundManager::on_step(float dt) {
    rt::World* w = world();
    if (w && w->paused()) return;  // the sound stands still, and so do its fades
    EnsurePools();
    for (SoundPlayer& p : m_BgmPlayerList) p.Step(dt);
    for (SoundPlayer& p : m_SePlayerList) p.Step(dt);
}

void SoundManager::expose(rt::Exposed& out) const {
    out.add("volume_bgm", m_VolumeBGM);
    out.add("volume_se", m_VolumeSE);
    if (m_IsSuspendAds) out.add("suspended", true);
    // The keys count from 1, so channel 0 is shown as bgm1; an empty channel gives an empty name.
    // The pools are not built here, so before the build no music entries appear.
    for (std::size_t i = 0; i < m_BgmPlayerList.size(); ++i) {
        const rt::ClipRef clip = m_BgmPlayerList[i].GetClip();
        out.add("bgm" + std::to_string(i + 1), clip ? clip->name : std::string());
    }
    int busy = 0;
    for (const SoundPlayer& p : m_SePlayerList) busy += p.GetClip() && p.IsPlay() ? 1 : 0;
    out.add("se_busy", busy);
}
