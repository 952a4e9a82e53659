/*
 * Wires one video player to this control and turns its events into the caller's one-shot handlers.
 * Play with a clip clears the last failure, sets up the player and asks it to prepare; the
 * prepared event then starts it unless the caller asked to wait, and the started event shows the
 * picture. A natural end, an error and a caller's stop all run through Stop, which hides the
 * picture before it fires the end handler. When there is no player, Play only marks a failure, and
 * the next on_step reports it through the same Stop.
 */
#include "base/video_control.h"

#include <utility>

#include "runtime/object.h"

void VideoControl::OnSingletonAwake() {
    // A player assigned beforehand is kept; only without one does the control build its own
    // picture object.
    if (!m_VideoPlayer.get() && object()) {
        rt::Object* picture = object()->create_child("RawImage");
        m_RawImage = rt::Handle<rt::Object>(picture);
        m_VideoPlayer = rt::Handle<rt::VideoPlayer>(picture->add<rt::VideoPlayer>());
    }
    Connect();
    SetShown(false);
}

void VideoControl::on_start() {
    Connect();
    // A movie may already be running by the time of the start, so the picture is hidden only when
    // nothing plays.
    if (!IsPlaying()) SetShown(false);
}

// Can be called repeatedly: m_ConnectedTo remembers the player already wired, so only a new or
// exchanged one gets callbacks. They capture `this` and are valid only while the control lives.
void VideoControl::Connect() {
    rt::VideoPlayer* player = m_VideoPlayer.get();
    if (!player || m_ConnectedTo.get() == player) return;
    m_ConnectedTo = rt::Handle<rt::VideoPlayer>(player);
    player->mute = true;  // a movie's own sound track is never played
    player->on_prepared = [this] { OnPrepared(); };
    player->on_started = [this] { OnStarted(); };
    player->on_ended = [this] { Stop(); };
    player->on_error = [this](const std::string& message) { OnError(message); };
}

VideoControl* VideoControl::Play(const std::string& videoClip, std::optional<rt::Rect> displaySize, bool isPlayWait,
                                 bool isLoop, float playSpeed) {
    m_IsFailed = false;
    m_FailPending = false;
    m_Error.clear();
    m_IsPlayWait = isPlayWait;
    m_RawRectTrans = displaySize;
    rt::VideoPlayer* player = m_VideoPlayer.get();
    if (!player) {
        // Nothing can show it: the movie ends on the next step, after the caller set its handlers.
        m_Error = "no video player";
        m_FailPending = true;
        return this;
    }
    Connect();  // a player assigned after the start is connected here
    // Stops the player itself, since Stop() would fire the end handler the caller may have set for
    // this movie.
    player->stop();
    player->clip_name = videoClip;
    player->loop = isLoop;
    player->playback_speed = playSpeed;
    if (displaySize) {
        player->target = rt::VideoTarget::Rect;
        player->target_rect = {displaySize->w, displaySize->h};
        // A movie set into a screen's layout leaves the screen showing around its frame.
        player->letterbox = rt::Color::clear();
        // Only x and y follow the rectangle; z is kept so the picture stays at its depth.
        if (rt::Object* picture = m_RawImage.get()) {
            const rt::Vec2 c = displaySize->center();
            picture->set_local_position({c.x, c.y, picture->local_position().z});
        }
    } else {
        player->target = rt::VideoTarget::FullScreen;
        player->letterbox = rt::Color{0, 0, 0, 1};
    }
    SetShown(false);
    player->prepare();
    return this;
}

void VideoControl::Play() {
    // Acts only in the Prepared state, so a call that comes too early does nothing; a paused movie
    // goes on through Resume.
    if (rt::VideoPlayer* player = m_VideoPlayer.get(); player && player->state() == rt::VideoPlayer::State::Prepared)
        player->play();
}

void VideoControl::Stop() {
    // Drops a failure still waiting for on_step, which would otherwise end the movie a second
    // time.
    m_FailPending = false;
    if (rt::VideoPlayer* player = m_VideoPlayer.get()) player->stop();
    SetShown(false);
    Fire(m_VideoEndEventHandler);
}

void VideoControl::Pause() {
    if (rt::VideoPlayer* player = m_VideoPlayer.get()) player->pause();
}

void VideoControl::Resume() {
    if (rt::VideoPlayer* player = m_VideoPlayer.get(); player && player->is_paused()) player->play();
}

bool VideoControl::IsPrepared() const {
    const rt::VideoPlayer* player = m_VideoPlayer.get();
    return player && player->is_prepared();
}

bool VideoControl::IsPlaying() const {
    const rt::VideoPlayer* player = m_VideoPlayer.get();
    return player && player->is_playing();
}

void VideoControl::OnPrepared() {
    if (!m_IsPlayWait) {
        if (rt::VideoPlayer* player = m_VideoPlayer.get()) player->play();
    }
    Fire(m_VideoPrepareEventHandler);
}

void VideoControl::OnStarted() {
    SetShown(true);
    Fire(m_VideoStartEventHandler);
}

void VideoControl::OnError(const std::string& message) {
    // Set before Stop, so the end handler already sees IsFailed() and the message.
    m_IsFailed = true;
    m_Error = message;
    Stop();
}

void VideoControl::SetShown(bool shown) {
    // Only the picture is hidden: deactivating the object would freeze the player as well.
    if (rt::VideoPlayer* player = m_VideoPlayer.get()) player->visible = shown;
}

void VideoControl::Fire(std::function<void()>& handler) {
    // Cleared before the call, so a handler may install the next movie's handler.
    std::function<void()> call = std::move(handler);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    handler = nullptr;
    if (call) call();
}

void VideoControl::on_step(float /*dt*/) {
    if (!m_FailPending) return;
    m_FailPending = false;
    m_IsFailed = true;
    Stop();
}

void VideoControl::expose(rt::Exposed& out) const {
    const rt::VideoPlayer* player = m_VideoPlayer.get();
    out.add("clip", player ? player->clip_name : std::string());
    out.add("playing", IsPlaying());
    if (m_IsFailed) out.add("error", m_Error);
}
