// scr_01_00_HomeControl: the controller of the home scene, the hub every stage returns to.
//
// When the scene starts it rebuilds the screen from the saved state (music, event decoration, home
// cat, stage buttons, daily button and badge, coin view, refill icon, menu bar) and then runs an
// arrival sequence, one step a frame, chosen by the home state a stage left in the hub:
//   Default, DailyItemGet   notices, the message that daily quests are released, the daily prompt,
//                           the login bonus (with its doubling by a rewarded video)
//   FailedStage             stage select, left open
//   Stage                   stage select, then a chance at the item roulette
//   ReleaseNormalAnim,
//   ReleaseHardAnim         stage select with the key unlock animation, then the roulette chance
//                           (or nothing more when the store review is due)
//   Refile                  the roulette chance
// Any other value reads as Default. While the sequence runs every home button and the menu are
// disabled; its last step (End) unlocks the screen, saves and goes idle. Idle, the screen opens stage
// select, the daily prompt, the refill window and the event home, watches for the login day to
// change (then the whole sequence runs again in place) and finishes the event-home switch.
//
// Every step that waits for a window or a video ends: each window result and each video result
// moves the step on.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/game_types.h"
#include "home/login_data.h"
#include "runtime/audio.h"
#include "runtime/handle.h"
#include "runtime/ui/button.h"
#include "runtime/ui/image.h"
#include "services/ads_manager.h"
#include "windows/cmn_num_control.h"
#include "windows/menu_control.h"
#include "windows/msg_window_base_control.h"

class scr_10_00_MsgWindowStageSelect;
class scr_01_00_AdventObjData;

class scr_01_00_HomeControl : public rt::Component {
public:
    enum class eHOME_STEP : int {
        None = 0,
        HomeWait = 1,
        Notice = 2,
        Notice_EndWait = 3,
        DailyNotice = 4,
        DailyNotice_EndWait = 5,
        Daily = 6,
        Daily_EndWait = 7,
        Login = 8,
        Login_EndWait = 9,
        ReleaseAnim = 10,
        ReleaseAnim_EndWait = 11,
        StageFailed = 12,
        StageClear = 13,
        EasyPopUp = 14,
        HardPopUp = 15,
        GetItemRoulatte_WaitTime = 16,
        GetItemRoulatte = 17,
        GetItemRoulatte_EndWait = 18,
        End = 19,
        nMax = 20
    };
    using eHOME_STATE = ::eHOME_STATE;

    // One home cat: its picture (facing left) and where it sits, in canvas pixels.
    struct CCatPlace {
        std::string m_Art;
        rt::Vec2 m_Position;
        float m_Size = 300.0f;
        bool m_FlipX = false;
    };

    // ---- scene references ----
    rt::Handle<rt::Object> m_CoinviewObj;
    rt::Handle<scr_10_00_CmnNumBaseControl> m_NumCtrl;
    rt::Handle<scr_10_01_MenuControl> m_MenuControl;
    rt::Handle<rt::Button> m_DailyBtn;
    rt::Handle<rt::Button> m_RefillBtn;
    rt::Handle<rt::UiImage> m_RefillBtnImage;
    std::array<std::string, 4> m_RefillBtnImageList;  // by eREFILE_ICON
    std::array<std::string, 2> m_AdvRefillBtnImage;   // by event type
    std::array<CCatPlace, 6> m_CatPlace;              // by eHOMECAT_TYPE
    rt::Handle<rt::Object> m_InstanceCatTrans;
    std::array<rt::Handle<rt::UiImage>, 5> m_StageImage;
    std::array<rt::Handle<rt::Button>, 5> m_StageBtn;
    // The pictures of the open stage buttons, and the one of a closed stage.
    std::array<std::string, 5> m_StageSprite;
    std::string m_UnlockSprite;
    rt::Handle<rt::Button> m_StageCharaIconBtn;
    rt::Handle<rt::Button> m_AdventEventBtn;
    rt::Handle<rt::UiImage> m_AdventBtnImage;
    std::array<std::string, 2> m_AdventBtnImageList;  // 0: back to the normal home; else by event type
    std::vector<rt::Handle<rt::Object>> m_HomeActiveList;
    // The event decorations by event type: built under the parent given; none for an empty entry.
    std::array<std::function<scr_01_00_AdventObjData*(rt::Object* parent)>, 2> m_AdventDataList;
    rt::Handle<rt::Object> m_AdventDataParent;
    rt::ClipRef m_BGM_Home;
    rt::ClipRef m_BGM_Advent;
    rt::ClipRef m_StageStartSE;
    std::array<rt::ClipRef, 2> m_SE_ModeChange;
    float m_HomeWaitTime = 1.0f;
    // How a rewarded video is asked for: the handler hears SHOW, SKIP or FAIL once. The utilities'
    // request (UtilsReward) when unset.
    std::function<void(std::function<void(AdsManager::eREWARD_RESULT)>)> m_RewardRequest;

    // ---- state ----
    float m_WaitTime = 0.0f;
    int m_HomeStep = ToInt(eHOME_STEP::None);
    LoginData::LoginBonus m_LoginBonus;
    rt::Handle<rt::Object> m_CatTitleObj;
    bool m_IsModeChange = false;
    rt::Handle<rt::Object> m_AdventActiveData;
    rt::Handle<scr_01_00_AdventObjData> m_AdvInstantiate;
    // What the last build's login check answered.
    LoginData::LOGIN_TYPE m_LoginResult = LoginData::LOGIN_TYPE::None;
    // The stock before today's bonus was granted, and what the grant really added (an undo takes
    // back exactly that).
    int m_LoginStockBefore = 0;
    int m_LoginGranted = 0;
    // The stage select window opened by home, while it is open.
    rt::Handle<scr_10_00_MsgWindowStageSelect> m_StageSelect;
    // The event-home switch runs (from the wipe-out to the end of the wipe-in).
    bool m_IsModeSwitching = false;

    scr_01_00_HomeControl();

    eHOME_STEP Step() const { return static_cast<eHOME_STEP>(m_HomeStep); }
    void SetStep(eHOME_STEP step) { m_HomeStep = ToInt(step); }
    static const char* StepName(eHOME_STEP step);
    static const char* StateName(int homeState);
    // The home state as the arrival reads it: a value it does not know is Default.
    static eHOME_STATE ArrivalState(int stored);

    // Builds the screen from the saved state; isReload for the rerun on a new login day (listeners
    // are attached only on the first build).
    void Init(bool isReload);
    void SetCoinView();
    // The stage select window's unlock animation has ended.
    void KeyOpenEndEvent();

    // ---- buttons ----
    void OnClick_StageBtn(int stageId);
    void OnClick_StageBtn();
    void OnClick_DailyBtn();
    void OnClick_RefillBtn();
    void OnClick_AdventBtn();
    void SetIsEnableBtns(bool isEnable);

    // ---- window results ----
    using Win = scr_10_00_MsgWindowBaseControl;
    void MsgWindow_StagePopUpEndEvent(Win* window, eCALLBACK_TYPE result);
    void MsgWindow_DailyOpenEndEvent(Win* window, eCALLBACK_TYPE result);
    void MsgWindow_LoginDailyPopUpEndEvent(Win* window, eCALLBACK_TYPE result);
    void MsgWindow_ClearDailyPopUpEndEvent(Win* window, eCALLBACK_TYPE result);
    void MsgWindow_LoginPopUpNotAdsEndEvent(Win* window, eCALLBACK_TYPE result);
    void MsgWindow_LoginPopUpAdsEndEvent(Win* window, eCALLBACK_TYPE result);
    void MsgWindow_GetItemPopUpEndEvent(Win* window, eCALLBACK_TYPE result);
    void MsgWindow_RoulatteEndEvent(Win* window, eCALLBACK_TYPE result);
    void MsgWindow_RoulettePopUpAdsEndEvent(Win* window, eCALLBACK_TYPE result);
    void MsgWindow_RefillPopUpEndEvent(Win* window, eCALLBACK_TYPE result);
    void _ShowInfoWinowExitCallBackFunc(Win* window, eCALLBACK_TYPE result);
    // Rewarded-video results.
    void MsgWindow_AdsEndEvent(AdsManager::eREWARD_RESULT result);
    void MsgWindow_ItemChanceEndEvent(AdsManager::eREWARD_RESULT result);

    // ---- notices, daily prompt, refill ----
    // The notice sequence from the notice after noticeType (from the first for 2 or more).
    void ShowNews(int noticeType);
    // Whether the second notice (the winter event) is shown at this date: in November 2021 only.
    static bool IsNotice2Season(const rt::DateTime& now);
    void DailyPopUp();
    void DailyStageStart();
    void SetOkawariText(std::string& titleMsg, std::string& maxScoreText, std::string& scoreNumText) const;
    bool IsPlayData() const;
    void ReqStageRefill();

    // ---- event home ----
    void WipeOutEvent();
    void ModeChange();
    void SetModeObj(int advent);

    // ---- the back key on the bare home screen ----
    void OnBackKey();

    void on_start() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    void StepMachine(float dt);
    void RequestReward(std::function<void(AdsManager::eREWARD_RESULT)> handler);
    void StepIdle();
    void StepLogin();
    void StepRoulette();
    void OpenStageSelect(bool withKeyCallback);
    void ShowRouletteChance();
    void ShowDailyReleased(MessageWindowResultHandller handler);
    void PlayHomeBGM(const rt::ClipRef& clip, float fadeIn);
    // Saves the login bonus grant (stock, day's flags, cycle position) in one flush.
    void SaveLoginGrant();
    bool WindowsOrFadeUp() const;
    bool m_Attached = false;
    // The login check of a build has run (the first frame builds the screen).
    bool m_Built = false;
};
