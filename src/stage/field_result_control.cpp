#include "stage/field_result_control.h"

#include <algorithm>

#include "base/video_control.h"
#include "data/game_data_control.h"
#include "runtime/clip_library.h"
#include "runtime/world.h"
#include "sound/sound_manager.h"

namespace {

using eState = scr_02_00_FieldResultControl::eState;

void PlayJingle(const rt::ClipRef& clip) {
    if (!clip) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(clip);
}

// The result indexes arrays of five entries, so it is clamped to 0..4: a stored 7 gives 4, and -1
// or an absent hub gives 0.
int LastSubStage() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    return hub ? std::clamp(hub->GetLastPlaySubStage(), 0, 4) : 0;
}

}  // namespace

scr_02_00_FieldResultControl* scr_02_00_FieldResultControl::Build(rt::World& world, rt::Object* canvas_root) {
    rt::Object* root = canvas_root ? canvas_root->create_child("Result") : world.create("Result");
    auto* result = root->add<scr_02_00_FieldResultControl>();
    rt::Object* picture = root->create_child("Image");
    picture->set_local_position({0, 525, 0});
    auto* image = picture->add<rt::UiImage>("stage/clear");
    image->rect()->size = {440, 385};
    image->raycast_target = false;
    picture->set_active(false);
    result->m_SpriteImage = image;

    // Array slots count from 0 while the names count from 1, so slot 4 gets mov_clear_5, mov_ed_5
    // and stage/fail_5.
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        result->m_SuccessClip[static_cast<std::size_t>(i)] = "mov_clear_" + n;
        result->m_EDMovie[static_cast<std::size_t>(i)] = "mov_ed_" + n;
        result->m_FailedSprList[static_cast<std::size_t>(i)] = "stage/fail_" + n;
    }
    result->m_OPMovie = "mov_op";
    result->m_TrueED = "mov_true_ed";
    result->m_OkawariSprList = {"stage/rating_good", "stage/rating_great", "stage/rating_fantastic"};
    result->m_ClearSpr = "stage/clear";
    result->m_GuideClear = rt::Rect{-179, 120, 358, 776};
    result->m_GuideLnk = rt::Rect{-190, 73, 380, 823};
    result->m_GuideOPED = std::nullopt;

    rt::ClipLibrary& clips = rt::ClipLibrary::shared();
    // A clip the library does not contain becomes an empty reference, which PlayJingle and
    // PlayMusic skip, so a missing sound costs only the sound.
    auto clip = [&clips](const char* name) { return clips.contains(name) ? clips.get(name) : rt::ClipRef{}; };
    result->m_BGM_Clear = clip("jingle_clear");
    result->m_BGM_Failed = clip("jingle_failed");
    result->m_SE_CatJamp = clip("se_cat_jump");
    result->m_SE_Okawari = clip("se_okawari");
    result->m_BGM_OP = clip("bgm_op");
    result->m_BGM_ED = clip("bgm_finale");  // the closing movie of the last stage is made to it
    result->m_BGM_TrueED = clip("bgm_true_ed");

    // The movies play on the display's canvas, over everything else on it.
    if (!VideoControl::Instance()) {
        rt::Object* video = canvas_root ? canvas_root->create_child("VideoControl") : world.create("VideoControl");
        video->add<VideoControl>();
    }
    return result;
}

void scr_02_00_FieldResultControl::on_start() {
    m_WaitTime = m_FailedWaitTime;
}

// Only requests the start. SetSuccessAnim has to prepare the movie for it; with nothing prepared,
// StepStartCall waits until its patience runs out and shows the clear picture instead.
void scr_02_00_FieldResultControl::CallPlayMovie(bool isCat) {
    m_State = eState::Movie_StartCall;
    m_IsCat = isCat;
}

void scr_02_00_FieldResultControl::SetSuccessAnim() {
    const int sub = LastSubStage();
    SetVideo(m_SuccessClip[static_cast<std::size_t>(sub)], sub == 4 ? m_GuideLnk : m_GuideClear);
}

void scr_02_00_FieldResultControl::SetOPAnim() {
    SetVideo(m_OPMovie, m_GuideOPED);
}

// The stage is kept because StepStartCall chooses the music by it later. The true ending overrides
// the stage's own closing movie: stage 2 gives mov_ed_3, but mov_true_ed when isTrueED is set.
void scr_02_00_FieldResultControl::SetConnectAnim(int stageId, bool isTrueED) {
    m_StageId = stageId;
    m_IsTrueED = isTrueED;
    const std::string& clip = isTrueED ? m_TrueED : m_EDMovie[static_cast<std::size_t>(std::clamp(stageId, 0, 4))];
    SetVideo(clip, m_GuideOPED);
}

void scr_02_00_FieldResultControl::SetVideo(const std::string& clip, std::optional<rt::Rect> rect) {
    // Each request takes a new number and the handlers below compare theirs with it. Without that,
    // the end of a replaced movie would end the sequence of its successor.
    const int request = ++m_VideoRequest;
    m_MovieName = clip;
    m_IsPreparationEnd = false;
    m_IsMovieFailed = false;
    m_PrepareWait = 0.0f;
    VideoControl* video = VideoControl::Instance();
    // With nothing to play, the preparation counts as finished and failed at once, so the start
    // state goes on at its next step instead of waiting five seconds.
    if (!video || clip.empty()) {
        m_IsMovieFailed = true;
        m_IsPreparationEnd = true;
        return;
    }
    video->Play(clip, rect, true, false, 1.0f);
    // The player can outlive this component, so the handlers hold a handle and do nothing once it
    // no longer resolves.
    rt::Handle<scr_02_00_FieldResultControl> self(this);
    video->m_VideoPrepareEventHandler = [self, request] {
        if (auto* r = self.get(); r && r->m_VideoRequest == request) r->PrepareVideo();
    };
    video->m_VideoStartEventHandler = [self, request] {
        if (auto* r = self.get(); r && r->m_VideoRequest == request) r->StartVideo();
    };
    video->m_VideoEndEventHandler = [self, request] {
        auto* r = self.get();
        if (!r || r->m_VideoRequest != request) return;
        const VideoControl* v = VideoControl::Instance();
        if (v && v->IsFailed()) {
            // It could not be played: the sequence starts without it.
            r->m_IsMovieFailed = true;
            r->m_IsPreparationEnd = true;
            // A failure after the start ends the sequence here. One that comes earlier only leaves
            // the flags set, and StepStartCall then starts without the movie.
            if (r->m_State == eState::Movie_Wait || r->m_State == eState::Connect_Wait ||
                r->m_State == eState::OP_Wait) {
                r->EndVideo();
            }
            return;
        }
        r->EndVideo();
    };
}

void scr_02_00_FieldResultControl::EndVideo() {
    m_IsStandIn = false;
    HidePicture();
    // The state is set before the callback, so a callback that begins the next sequence, for
    // instance with CallConnectAnim, keeps the state it chose.
    m_State = eState::Movie_End;
    if (m_ResultEndCallBack) m_ResultEndCallBack();
}

void scr_02_00_FieldResultControl::CallEndSprite(bool isOkawari, eOKAWARI_LIST okawari) {
    if (isOkawari) {
        m_State = eState::OkawariSprite;
        m_OkawariState = okawari;
    } else {
        m_State = eState::EndSprite;
    }
}

void scr_02_00_FieldResultControl::ShowPicture(const std::string& art) {
    rt::UiImage* image = m_SpriteImage.get();
    if (!image) return;
    image->set_image(art);
    // The last picture may have been faded down to alpha 0, so the next one has to be made opaque
    // again.
    image->color.a = 1.0f;
    image->object()->set_active(true);
}

void scr_02_00_FieldResultControl::HidePicture() {
    if (rt::UiImage* image = m_SpriteImage.get()) image->object()->set_active(false);
}

void scr_02_00_FieldResultControl::FireStart() {
    // The member is emptied before the call, so the callback runs once and may store a new one for
    // a following sequence.
    auto call = std::move(m_MoviePlayCallBack);
    m_MoviePlayCallBack = nullptr;
    if (call) call();
}

void scr_02_00_FieldResultControl::PlayMusic(const rt::ClipRef& clip, bool loop) {
    if (!clip) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(clip, 0.0f, loop, SoundManager::BGM_TYPE::BGM1);
}

void scr_02_00_FieldResultControl::StepStartCall(float dt) {
    if (!m_IsPreparationEnd) {
        m_PrepareWait += dt;
        if (m_PrepareWait < kPreparePatience) return;
        // The preparation never came: go on without the movie.
        ++m_VideoRequest;
        // The request number has already moved on, so an end event raised by Stop is ignored and
        // cannot end the sequence before it has started.
        if (VideoControl* video = VideoControl::Instance()) video->Stop();
        m_IsMovieFailed = true;
        m_IsPreparationEnd = true;
    }
    const eState from = m_State;
    eState next = eState::Movie_Wait;
    switch (from) {
        case eState::Movie_StartCall:
            PlayJingle(m_BGM_Clear);
            if (m_IsCat) PlayJingle(m_SE_CatJamp);
            next = eState::Movie_Wait;
            break;
        case eState::OP_StartCall:
            PlayMusic(m_BGM_OP, true);
            next = eState::OP_Wait;
            break;
        case eState::Connect_StartCall:
            // Only the last stage, index 4, has closing music of its own, played once. The closing
            // movies of stages 0 to 3 run over the looping opening music.
            if (m_StageId == 4) {
                PlayMusic(m_IsTrueED ? m_BGM_TrueED : m_BGM_ED, false);
            } else {
                PlayMusic(m_BGM_OP, true);
            }
            next = eState::Connect_Wait;
            break;
        default:
            return;
    }
    if (!m_IsMovieFailed) {
        if (VideoControl* video = VideoControl::Instance()) video->Play();
    }
    m_State = next;
    // Cleared before the start callback, so that a preparation begun inside the callback keeps its
    // own result.
    m_IsPreparationEnd = false;
    FireStart();
    if (!m_IsMovieFailed) return;
    if (from == eState::Movie_StartCall) {
        // The clear picture plays the part of the clear movie.
        m_IsStandIn = true;
        m_StandInTime = kStandInSeconds;
        ShowPicture(m_ClearSpr);
    } else if (m_State == next) {
        EndVideo();
    }
}

void scr_02_00_FieldResultControl::on_step(float dt) {
    switch (m_State) {
        case eState::Movie_StartCall:
        case eState::OP_StartCall:
        case eState::Connect_StartCall:
            StepStartCall(dt);
            break;
        case eState::Movie_Wait:
            if (m_IsStandIn) {
                m_StandInTime -= dt;
                if (m_StandInTime <= 0.0f) EndVideo();
            }
            break;
        case eState::Movie_End:
            m_State = eState::End;
            break;
        case eState::OkawariSprite:
        case eState::EndSprite: {
            const bool okawari = m_State == eState::OkawariSprite;
            PlayJingle(okawari ? m_BGM_Clear : m_BGM_Failed);
            ShowPicture(okawari ? m_OkawariSprList[static_cast<std::size_t>(std::clamp(ToInt(m_OkawariState), 0, 2))]
                                : m_FailedSprList[static_cast<std::size_t>(LastSubStage())]);
            FireStart();
            // Set after the start callback, so unlike in StepStartCall a state chosen by that
            // callback does not survive.
            m_State = eState::Okawari_Wait;
            m_WaitTime = m_OkawariWaitTime;
            m_SprFadeWaitTime = kSprFadeSeconds;
            break;
        }
        case eState::Okawari_Wait:
            // The picture stays opaque for m_OkawariWaitTime, and the fade begins on the step
            // after that time has run out.
            if (m_WaitTime > 0.0f) {
                m_WaitTime -= dt;
                break;
            }
            m_SprFadeWaitTime -= dt;
            if (rt::UiImage* image = m_SpriteImage.get()) {
                // Alpha is the share of fade time left: with one sixth of a second in all, a
                // twelfth left gives 0.5. A long step can take the time below zero, hence the max.
                image->color.a = std::max(0.0f, m_SprFadeWaitTime / kSprFadeSeconds);
            }
            if (m_SprFadeWaitTime <= 0.0f) {
                HidePicture();
                m_State = eState::End;
            }
            break;
        case eState::WaitView:
            m_WaitTime -= dt;
            if (m_WaitTime < 0.0f) m_State = eState::TouchWait;
            break;
        case eState::TouchWait:
            if (world()->input().primary_pressed_this_frame()) {
                if (m_ResultEndCallBack) m_ResultEndCallBack();
                HidePicture();
                m_State = eState::End;
            }
            break;
        case eState::End:
            m_State = eState::None;
            break;
        default:
            break;
    }
}

const char* scr_02_00_FieldResultControl::StateName(eState state) {
    // Indexed by the value of eState, so a new state needs its name at the same position. Values
    // outside 0..13 give "?".
    static constexpr const char* kNames[] = {
        "None",     "Movie_StartCall", "Movie_Wait",   "Movie_End", "OkawariSprite",     "Okawari_Wait", "EndSprite",
        "WaitView", "TouchWait",       "OP_StartCall", "OP_Wait",   "Connect_StartCall", "Connect_Wait", "End",
    };
    const int i = ToInt(state);
    return i >= 0 && i < ToInt(eState::nMax) ? kNames[i] : "?";
}

void scr_02_00_FieldResultControl::expose(rt::Exposed& out) const {
    out.add("state", StateName(m_State));
    out.add("movie", m_MovieName);
    out.add("movieFailed", m_IsMovieFailed);
    if (const rt::UiImage* image = m_SpriteImage.get(); image && image->object()->active_self()) {
        out.add("picture", image->image());
    }
}
