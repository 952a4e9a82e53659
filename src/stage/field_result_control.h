// scr_02_00_FieldResultControl: what the player sees when a stage ends. On a clear it plays the
// clear movie of the substage (the linking movie after the fifth) with the clear jingle, and after
// the fifth substage the stage's closing movie or the true ending with their music; on a failure it
// shows the failure picture of the substage with its jingle; the refill stages show a rating
// picture. The stage controller sets m_MoviePlayCallBack before each sequence: it is called once,
// when the movie or the picture starts.
//
// Every sequence ends. A movie is prepared through VideoControl; one that cannot be played (its
// clip is not registered, there is no player) or whose preparation does not come within
// kPreparePatience seconds starts anyway: the start callback runs, the clear picture stands in
// for a clear movie for the length a clear movie has, and the sequence goes on as if the movie had
// ended.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "board/step_groups.h"
#include "runtime/audio.h"
#include "runtime/component.h"
#include "runtime/handle.h"
#include "runtime/math.h"
#include "runtime/object.h"
#include "runtime/ui/image.h"

class scr_02_00_FieldResultControl : public rt::Component {
public:
    enum class eState : int {
        None = 0,
        Movie_StartCall = 1,
        Movie_Wait = 2,
        Movie_End = 3,
        OkawariSprite = 4,
        Okawari_Wait = 5,
        EndSprite = 6,
        WaitView = 7,
        TouchWait = 8,
        OP_StartCall = 9,
        OP_Wait = 10,
        Connect_StartCall = 11,
        Connect_Wait = 12,
        End = 13,
        nMax = 14
    };
    enum class eOKAWARI_LIST : int { Good = 0, Great = 1, Fantstic = 2, nMax = 3 };

    // How long a movie may take to be prepared before the sequence goes on without it.
    static constexpr float kPreparePatience = 5.0f;
    // How long the clear picture stands in for a clear movie that cannot be played.
    static constexpr float kStandInSeconds = 2.5f;
    static constexpr float kSprFadeSeconds = 0.16666667f;

    // ---- scene settings ----
    std::array<std::string, 5> m_SuccessClip{};  // clear movies by substage
    std::string m_OPMovie;
    std::array<std::string, 5> m_EDMovie{};  // closing movies by stage
    std::string m_TrueED;
    std::array<std::string, 5> m_FailedSprList{};   // failure pictures by substage
    std::array<std::string, 3> m_OkawariSprList{};  // rating pictures by eOKAWARI_LIST
    std::string m_ClearSpr;                         // stands in for a clear movie
    float m_OkawariWaitTime = 2.0f;
    float m_FailedWaitTime = 0.0f;
    rt::ClipRef m_BGM_Clear;
    rt::ClipRef m_BGM_Failed;
    rt::ClipRef m_SE_CatJamp;
    rt::ClipRef m_SE_Okawari;
    rt::ClipRef m_BGM_OP;
    rt::ClipRef m_BGM_ED;
    rt::ClipRef m_BGM_TrueED;
    // The places of the movies, in the display's canvas pixels; none: full screen.
    std::optional<rt::Rect> m_GuideClear;
    std::optional<rt::Rect> m_GuideLnk;
    std::optional<rt::Rect> m_GuideOPED;
    // The picture (failure, rating, stand-in), hidden while none is shown.
    rt::Handle<rt::UiImage> m_SpriteImage;

    // ---- state ----
    eState m_State = eState::None;
    float m_WaitTime = 0.0f;
    float m_SprFadeWaitTime = 0.0f;
    bool m_IsPreparationEnd = false;
    int m_StageId = 0;
    bool m_IsTrueED = false;
    eOKAWARI_LIST m_OkawariState = eOKAWARI_LIST::Good;
    bool m_IsCat = false;
    std::function<void()> m_MoviePlayCallBack;
    std::function<void()> m_ResultEndCallBack;
    // The clip of the movie prepared last, and whether it could not be played.
    std::string m_MovieName;
    bool m_IsMovieFailed = false;

    // Builds the display on the stage canvas and returns it.
    static scr_02_00_FieldResultControl* Build(rt::World& world, rt::Object* canvas_root);

    void CallPlayMovie(bool isCat);
    // Prepares the clear movie of the last played substage.
    void SetSuccessAnim();
    void SetVideo(const std::string& clip, std::optional<rt::Rect> rect);
    void PrepareVideo() { m_IsPreparationEnd = true; }
    void StartVideo() {}
    void EndVideo();
    void SetOPAnim();
    void CallOPAnim() { m_State = eState::OP_StartCall; }
    void SetConnectAnim(int stageId, bool isTrueED);
    void CallConnectAnim() { m_State = eState::Connect_StartCall; }
    void CallEndSprite(bool isOkawari, eOKAWARI_LIST okawari = eOKAWARI_LIST::Good);

    int step_group() const override { return kStepDisplay; }
    void on_start() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

    static const char* StateName(eState state);

private:
    void StepStartCall(float dt);
    void ShowPicture(const std::string& art);
    void HidePicture();
    void FireStart();
    void PlayMusic(const rt::ClipRef& clip, bool loop);

    float m_PrepareWait = 0.0f;
    bool m_IsStandIn = false;  // the clear picture plays the part of a movie that cannot be played
    float m_StandInTime = 0.0f;
    int m_VideoRequest = 0;  // tells the handlers of an older movie from the current one
};
