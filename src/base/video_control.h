// The video control: plays one of the game's movies full screen or inside a rectangle, and tells
// the caller when it is prepared, when it starts and when it ends.
//
//     VideoControl* v = VideoControl::Instance()->Play("movie_clear_1", area, true, false, 1.0f);
//     v->m_VideoPrepareEventHandler = [this] { m_IsPreparationEnd = true; };
//     v->m_VideoStartEventHandler = [this] { StartVideo(); };
//     v->m_VideoEndEventHandler = [this] { EndVideo(); };
//     ...
//     v->Play();  // once prepared, when it was asked to wait
//
// The handlers are one-shot: each is cleared when it has been called, and the caller sets them
// again for every movie. They are always called from the control's or the player's step, never
// from inside Play(), so handlers set right after Play() are in time.
//
// A movie that cannot be played (an unknown or broken clip, or no video player) ends: the end
// handler is called exactly once, on a later frame, without the prepare or start handler. A
// caller that waits for the prepare handler therefore also listens for the end, and IsFailed()
// tells the two endings apart. The movie's own sound track is never played; its music is the
// caller's business (the sound manager).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/scene_singleton.h"
#include "runtime/handle.h"
#include "runtime/math.h"
#include "runtime/video_player.h"

class VideoControl : public SceneSingleton<VideoControl> {
public:
    // The object that shows a movie shown in a rectangle (moved and sized to it); hidden when idle.
    rt::Handle<rt::Object> m_RawImage;
    rt::Handle<rt::VideoPlayer> m_VideoPlayer;
    // The rectangle of the picture, in the control's object space; empty for full screen.
    std::optional<rt::Rect> m_RawRectTrans;
    bool m_IsPlayWait = false;
    std::function<void()> m_VideoPrepareEventHandler;
    std::function<void()> m_VideoStartEventHandler;
    std::function<void()> m_VideoEndEventHandler;

    // Prepares `videoClip` (a name in the world's video library). With `displaySize` the movie
    // is drawn into that rectangle, otherwise full screen. Unless isPlayWait it starts as soon as
    // it is prepared. Answers the control itself, on which the caller sets its handlers.
    VideoControl* Play(const std::string& videoClip, std::optional<rt::Rect> displaySize, bool isPlayWait,
                       bool isLoop, float playSpeed);
    // Starts a movie prepared with isPlayWait.
    void Play();
    // Stops the movie, hides it and calls the end handler.
    void Stop();
    void Pause();
    void Resume();

    bool IsPrepared() const;
    bool IsPlaying() const;
    // The last movie ended because it could not be played.
    bool IsFailed() const { return m_IsFailed; }
    const std::string& GetError() const { return m_Error; }

    void on_start() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

protected:
    void OnSingletonAwake() override;

private:
    void Connect();
    void OnPrepared();
    void OnStarted();
    void OnError(const std::string& message);
    void SetShown(bool shown);
    static void Fire(std::function<void()>& handler);

    rt::Handle<rt::VideoPlayer> m_ConnectedTo;  // the player whose events reach this control
    bool m_IsFailed = false;
    bool m_FailPending = false;  // a failure found inside Play(), reported in the next step
    std::string m_Error;
};
