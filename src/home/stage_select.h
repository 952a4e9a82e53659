// Stage select: the window that shows one opened stage at a time with its five substage buttons
// and the difficulty buttons. The player flips between the opened stages with the arrows or a
// horizontal swipe, picks a difficulty, and starts a substage (continuing its saved board or
// starting again); a closed substage right after an opened one can be bought with coins. After a
// clear that opened something the window plays the key unlock animation on the new substage, the
// Hard-mode message when Hard has just been released, and asks once for a store review after the
// first clear of stage 1.
//
// Opened by home through ShowMsgWindow_StageSelect (the template registered here replaces the frame
// of the windows floor); it closes with Ok when it starts a stage and with Cancel from its close
// button or a tap beside it.
//
// Level buttons are in one of four states: open, buyable, closed, or unlocking (waiting, then the
// key animation) until the substage has been opened.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/game_types.h"
#include "data/stage_open_coin_data.h"
#include "runtime/anim/animator.h"
#include "runtime/audio.h"
#include "runtime/ui/image.h"
#include "runtime/ui/text.h"
#include "windows/btn_color_control.h"
#include "windows/msg_window_frames.h"

class scr_01_00_StageSelectWindow;

class scr_10_00_StageLevelBtnControl : public rt::Component {
public:
    static constexpr const char* kKeyLayer = "Base Layer";
    static constexpr const char* kKeyUnlockState = "Base Layer.ani_10_00_img_key_unlock";
    static constexpr const char* kKeyTrigger = "unlock";

    // ---- scene references ----
    rt::Handle<rt::UiText> m_StageNameText;
    rt::Handle<rt::UiText> m_HighScoreText;
    rt::Handle<rt::Object> m_LockObj;
    rt::Handle<rt::Button> m_Button;
    rt::Handle<rt::Animator> m_KeyAnimator;
    rt::Handle<rt::UiText> m_CoinNum;
    // The coin badge; its parent is what is shown or hidden.
    rt::Handle<rt::Object> m_Coin;
    rt::ClipRef m_SE_Key;
    float m_WaitTime = 2.0f;
    float m_BuyWaitTime = 0.5f;
    rt::Color m_GreyColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};

    // ---- state ----
    float m_Time = 0.0f;
    bool m_IsWait = false;
    bool m_IsBuyBtn = false;
    bool m_IsStageOpen = false;
    bool m_IsKeyOpen = false;
    std::function<void()> m_KeyOpenEvent;
    int m_StageId = 0;
    int m_SubStageId = 0;

    // Draws the button for (stage, substage) on a difficulty (algorithm of the four states).
    void SetStageData(int stageId, int subStageId, int dif);
    // Starts the unlock: a wait (shorter after a purchase), then the key animation; the button takes
    // no touches and the backdrop ignores taps meanwhile.
    void CallKeyOpen(bool isBuy);
    // Opens the substage: its predecessor (the fifth substage of the previous stage for a first
    // substage; 1-5 for 1-1) gets its Easy flag and at least one clear, the substage opens on
    // Normal, and both are saved.
    void StageOpen();
    // The predecessor of a substage.
    static void Previous(int stageId, int subStageId, int& prevStage, int& prevSubStage);
    // "MAX：" and the score with at least eight digits; "" for 0.
    static std::string HighScoreText(int score);
    // Whether the button is in its unlock (waiting or animating).
    bool IsUnlocking() const { return m_IsWait || m_IsKeyOpen; }

    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    void SetClosedLook(bool interactable);
    void SetButtonColors(const rt::Color& c);
};

// Relays the events of the window's animations to it.
class scr_01_00_StageSelectAnimCtrl : public rt::Component {
public:
    rt::Handle<scr_01_00_StageSelectWindow> MsgWinStageSel;
    void Listen(rt::Animator& animator);
    void OnEvent(const std::string& name);
};

class scr_01_00_StageSelectWindow : public scr_10_00_MsgWindowStageSelect {
public:
    enum class ePOPUP_STATE : int {
        None = 0,
        PopUp_Wait = 1,
        PopUp = 2,
        PopUp_EndWait = 3,
        ReView = 4,
        ReView_EndWait = 5,
        End = 6,
        nMax = 7
    };

    // ---- scene references ----
    rt::Handle<rt::Button> m_LeftArrowBtn;
    rt::Handle<rt::Button> m_RightArrowBtn;
    rt::Handle<rt::UiText> m_TitleText;
    std::array<rt::Handle<scr_10_00_BtnColorControl>, 3> m_DifBtn;  // by eDIFFICULT_LEVEL
    std::array<rt::Handle<scr_10_00_StageLevelBtnControl>, 5> m_StageBtn;
    // The stage icons are built by this function into the icon parent (one per stage).
    std::function<rt::Object*(rt::Object* parent, int stage)> m_StageIcon;
    rt::Handle<rt::Object> m_InstanceIconTrans;
    // 15 entries per stage: the icon's picture and its base by the number of levels reached.
    std::array<std::vector<std::string>, 5> m_StageReplaceImage;
    std::array<std::vector<std::string>, 5> m_StageBaseReplaceImage;
    rt::ClipRef m_SE_StageIn;
    rt::Handle<rt::Button> m_QuestionBtn;
    rt::ClipRef m_SE_SelStage;
    rt::ClipRef m_SE_SelDificulty;
    rt::Handle<rt::Animator> m_Anm_StegeSel;
    rt::Color m_NormalColor{0.36f, 0.25f, 0.24f, 1.0f};
    rt::Color m_HardColor{0.55f, 0.27f, 0.78f, 1.0f};
    // The Hard mark beside the title while Hard is shown.
    rt::Handle<rt::Object> m_HardMark;
    // Swallows every touch on the window while its buttons are locked.
    rt::Handle<rt::Object> m_TouchLock;
    // What the window reports to home after a purchase (the coin view); set by home.
    std::function<void()> m_CoinViewCallBack;

    // ---- state ----
    rt::Handle<rt::UiImage> m_PnlImage;
    rt::Handle<rt::UiImage> m_PnlBaseImage;
    int m_DifLevel = ToInt(eDIFFICULT_LEVEL::Normal);
    int m_OpenStageId = 0;
    float m_PopWaitTime = 0.0f;
    ePOPUP_STATE m_State = ePOPUP_STATE::End;
    int m_SubStageId = 0;
    rt::Handle<rt::UiText> m_EasyBtnTitle;
    rt::Handle<rt::UiText> m_HardBtnTitle;
    rt::Handle<rt::Object> m_EasyBtnLock;
    rt::Handle<rt::Object> m_HardBtnLock;
    rt::Handle<rt::Object> m_objStageIcon;
    bool m_IsHardOpenPop = false;
    float m_WaitReView = 0.5f;
    bool m_IsLocked = false;

    void Start() override;
    void Step(float dt) override;
    void StageSelectTouchEnable(bool isEnable) override;

    // Refresh of everything shown for the last played stage.
    void SetStageData();
    void ChangeStage(int k);
    void ExecChangeStage(int k);
    void OnClick_ArrowRight() { ChangeStage(+1); }
    void OnClick_ArrowLeft() { ChangeStage(-1); }
    void OnClick_DifBtn(int dif);
    void OnClick_StageBtn(int subStageId);
    void OnClick_QuestionBtn();
    void PlayStage();
    void CallKeyOpenAnim();
    void KeyOpenEndEvent();
    void OnStartStageSelect();
    void OnEndStageSelect();
    void OnStageChange_L() { ExecChangeStage(+1); }
    void OnStageChange_R() { ExecChangeStage(-1); }

    void MsgWindow_MiddlePopUpEndEvent(scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE result);
    void MsgWindow_NewStartPopUpEndEvent(scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE result);
    void MsgWindow_StageBuyEndEvent(scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE result);
    void MsgWindow_EndEvent(scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE result);

    // Locks (or unlocks) the window's buttons: no touches on the difficulty and level buttons, the
    // arrows, the question and the close button disabled, no swipes, and nothing on the window
    // takes a tap.
    void LockButtons(bool isLock);
    // The window's touch receiver: off, nothing on the window or beside it takes a tap.
    void SetGraphicRay(bool isEnable);
    bool GraphicRayEnabled() const;
    // The number of consecutive gallery levels reached on a stage, counted from level 2 (0 .. 13).
    static int ReachedLevels(int stage);
    // "STAGE 2 - 3".
    static std::string StartTitle(int stage, int subStage);
    // The level button of a substage, or none.
    scr_10_00_StageLevelBtnControl* LevelButton(int subStageId) const;

    void expose(rt::Exposed& out) const override;

private:
    void PreparePopUp();
    void StepSwipe();
    void OpenPopUp();
    bool HardReleased() const;
};

// Registers the stage select template (kind "StageSelect") with the world.
void RegisterStageSelectTemplate(rt::World& world);
