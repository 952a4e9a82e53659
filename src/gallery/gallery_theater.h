// The theater page of the gallery: the seven story movies, each unlocked by the progress it
// belongs to, watched full screen any number of times with its own music and a skip button, and
// carrying a one-time present the first time it is unlocked.
//
// Watching a movie (m_i_playMovState, a video phase in the high nibble and a fade phase in the
// low one):
//
//     0x00 idle --select--> 0x11 (video asked for, screen fading to black)
//     0x11 --fade done--> 0x12, --prepared--> 0x21; both --> 0x22: the movie starts, 0x33
//     0x33 --ended or skipped--> 0x43 --> 0x44 (fading to black) --> background removed, fade
//          back in, 0x00
//
// A movie that cannot be played (its clip is not registered, or it never gets prepared within
// kPreparePatience) ends the same way from wherever it is, after the screen has gone black, and
// tells the player so; the music comes back as it was. Nothing can be selected from the first
// tap until the screen is back, and the back key skips a playing movie.
//
// Music: when the movie's music is the clip now playing on the first channel, that channel keeps
// it (a stop fading out is turned around when the movie starts); otherwise the movie's music plays
// on the second channel while the first is muted, and both are put back when the movie closes,
// however it closes (the window going away included).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/video_control.h"
#include "data/game_types.h"
#include "runtime/audio.h"
#include "runtime/ui/button.h"
#include "runtime/ui/image.h"
#include "runtime/ui/scroll_view.h"
#include "runtime/ui/text.h"
#include "runtime/ui/touch_blocker.h"
#include "sound/sound_manager.h"

class scr_GameDataControl;

// One movie panel: the movie's picture (or the lock picture), its label, the button that plays it
// and its star.
class scr_10_04_GalleryTheaterMovPnlCtrl : public rt::Component {
public:
    enum class PANEL_STATE : int { NONE = 0, LOCK = 1, UNLOCK = 2, PRESENTED = 3, MAX = 4 };

    rt::Handle<rt::UiImage> PanelImage;
    rt::Handle<rt::UiText> ChangeLangText;
    rt::Handle<rt::Button> SelectBtn;
    rt::Handle<rt::Object> StarObj;
    rt::Handle<rt::Object> StarEffObj;
    rt::Handle<rt::Button> StarBtn;
    std::string LockImageSprite = "home/stage_btn_locked";
    std::string m_spr_unlockImage;
    int m_e_unlockTxtID = -1;  // a TextData_SCT::ID

    void SetPrm(const std::string& sprUnlockImg, int txtID);
    void SetState(PANEL_STATE state);
    PANEL_STATE GetState() const { return m_e_state; }
    void SetOnClick_SelectMov(std::function<void()> action);
    void SetOnClickGetPreset(std::function<void()> action);

    void expose(rt::Exposed& out) const override;

private:
    PANEL_STATE m_e_state = PANEL_STATE::NONE;
};

// The full-screen background of a playing movie, with its skip button.
class scr_10_04_GalleryMovBgCtrl : public rt::Component {
public:
    rt::Handle<rt::Button> BtnSkip;
    void SetOnClickSkip(std::function<void()> action);
};

// The theater's own black cover: fades the whole screen out and back in over the movie, and takes
// every touch while it shows.
class scr_10_04_GalleryMovFade : public rt::Component {
public:
    rt::Handle<rt::TouchBlocker> m_Cover;

    // Towards black (true) or back to the picture over `seconds`, from wherever the cover is now;
    // onEnd follows when it gets there (a new Kick drops the old handler).
    void Kick(bool toBlack, float seconds, std::function<void()> onEnd);
    bool IsRunning() const { return m_Running; }
    // Some black is showing (or is on its way).
    bool IsCovering() const;
    float Alpha() const { return m_Alpha; }

    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    void Apply();
    float m_Alpha = 0.0f;
    float m_From = 0.0f;
    float m_To = 0.0f;
    float m_Time = 0.0f;
    float m_Duration = 0.0f;
    bool m_Running = false;
    std::function<void()> m_OnEnd;
};

class CTheaterTabCtrl {
public:
    using PANEL_STATE = scr_10_04_GalleryTheaterMovPnlCtrl::PANEL_STATE;
    using BGM_TYPE = SoundManager::BGM_TYPE;

    static constexpr float FADE_SEC = 0.5f;
    // A movie not prepared by then is given up.
    static constexpr float kPreparePatience = 10.0f;
    // The movies draw over every window; the background lies just under them, the skip button and
    // the fade just over them.
    static constexpr int kMovieSortingOrder = 20000;

    class CMovPanelCtrl {
    public:
        rt::Handle<scr_10_04_GalleryTheaterMovPnlCtrl> MoviePanelCtrl;
        std::string MovieImage;
        std::string MovieClip;
        std::string RefSizeObjectName = "MovieArea";
        std::string BGMClip;
        bool IsBGMLoop = true;
        PANEL_STATE m_e_pnlState = PANEL_STATE::NONE;
    };

    std::array<CMovPanelCtrl, ToInt(eMOVIE_TYPE::nMax)> MoviePanelCtrls;
    // The template of the movie background.
    std::string MovieBgCtrl = "Gallery_MovieBg";
    rt::ClipRef SelectMovSE;
    rt::Handle<rt::ScrollView> ScrollCtrl;
    // Where the movie background and the fade go (the window's root).
    rt::Handle<rt::Object> m_Owner;

    rt::Handle<VideoControl> m_moviePlayCtrl;
    rt::Handle<scr_10_04_GalleryMovBgCtrl> m_cls_mogBgCtrl;
    rt::ClipRef m_movieBGM;
    BGM_TYPE m_e_playBgmType = BGM_TYPE::BGM2;
    bool m_isMovieBGMLP = true;
    std::function<void(int movType)> m_ev_onClickGetPresent;
    int m_i_playMovState = 0x00;
    // What is told to the player once the screen is back after a movie that could not be played.
    std::function<void()> m_OnMovieFailed;

    // The video clip and music of each movie, as the game registers them.
    static std::string MovieClipName(eMOVIE_TYPE movie);
    static std::string MovieMusicName(eMOVIE_TYPE movie);
    static bool IsMovieUnlocked(const scr_GameDataControl& hub, int movType);
    static PANEL_STATE MovieStateOf(const scr_GameDataControl& hub, int movType);
    static bool IsExsitStar(const scr_GameDataControl& hub);

    void CallStart(const scr_GameDataControl& hub);
    // Some panel waits with its present.
    bool IsExsitStar() const;
    // The page comes into view.
    void SetEnable();
    // Every frame, whichever page is shown.
    void CallUpdate(float dt);
    void SetGetPresent(int movType);

    void OnClick_SelMovie(int movType);
    void OnPrepareMovie();
    void OnStartMovie();
    void OnEndMovie();
    void OnClickSkip();
    void OnFadeOutPlayMovie();
    void OnFadeOutEndMovie();

    // From the first tap on a movie until the screen is back.
    bool IsBusy() const;
    // The movie is on screen (its skip button can be pressed).
    bool IsPlaying() const { return m_i_playMovState == 0x33; }
    rt::Button* SkipButton() const;
    // The movie's music and the first channel as they were, the video stopped, the background
    // gone: what closing the window in the middle of a movie must leave.
    void Abandon();

private:
    rt::World* World() const;
    scr_10_04_GalleryMovFade* Fade();
    VideoControl* EnsureVideoControl();
    void StartMusicChoice(const CMovPanelCtrl& panel);
    void RestoreMusic(bool movieStarted);
    void CloseMovie();
    // Nothing more to wait for: the movie failed or was given up before it showed.
    void GiveUp();

    rt::Handle<scr_10_04_GalleryMovFade> m_Fade;
    // Handlers given to the video control and the fade check it: they outlive nothing of this page.
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
    // A movie canvas that lay under the windows, lifted for the movie and put back afterwards.
    rt::Handle<rt::Canvas> m_RaisedCanvas;
    int m_RaisedFrom = 0;
    rt::ClipRef m_Bgm1Before;  // what the first channel played when the movie was chosen
    bool m_Bgm1WasPlaying = false;
    bool m_Failed = false;
    float m_PrepareWait = 0.0f;
};
