// The gallery window: two pages behind tab buttons, the pieces of the six stages (the artwork of
// every panel level a stage's board has made, each with a one-time present behind its star) and
// the theater of the seven story movies (gallery_theater.h).
//
//     scr_10_00_MsgWindowBaseControl::ShowMsgWindow_MenuGallery(world, handler);
//
// What a present holds is the table aryPresentInfo_Pieace (by stage and panel level) or
// aryPresentInfo_Theater (by movie). Collecting one adds it at once, marks it taken and saves, then
// the present window offers to double it with a rewarded video: after SHOW the same amount is added
// once more; after SKIP or FAIL nothing more, and the window comes back with its video button.
//
// The star test (IsExistStar) also drives the menu's "new" mark. A star is shown only where there
// is something to collect: an unlocked piece of a stage the gallery shows, whose present is not
// taken and holds a count above 0. (A record of count 0 would otherwise leave a star that no tap
// can ever take away.)
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/game_types.h"
#include "gallery/gallery_theater.h"
#include "runtime/anim/animator.h"
#include "runtime/ui/scroll_view.h"
#include "services/ads_manager.h"
#include "windows/btn_color_control.h"
#include "windows/msg_window_frames.h"
#include "windows/select_tab_ctrl.h"

class scr_GameDataControl;

// One piece panel: the upper and lower half of the piece's picture, its level label and its star.
class scr_10_04_GalleryPieceStgPnlCtrl : public rt::Component {
public:
    enum class PANEL_STATE : int { NONE = 0, LOCK = 1, UNLOCK = 2, PRESENTED = 3, MAX = 4 };

    rt::Handle<rt::UiImage> PanelImage;
    rt::Handle<rt::UiImage> PanelImageDown;
    rt::Handle<rt::Animator> PanelAnimtor;
    rt::Handle<rt::Animator> PanelAnimtorDown;
    // The lock: a locked piece shows the locked piece art in place of its picture (so the picture
    // stays a surprise) rather than a tinted copy of it.
    std::string LockMaterial = "gallery/piece_locked_up";
    std::string LockMaterialDown = "gallery/piece_locked_dn";
    rt::Handle<rt::UiText> ChangeLangText;
    rt::Handle<rt::Object> StarObj;
    rt::Handle<rt::Object> StarEffObj;
    rt::Handle<rt::Button> StarBtn;

    // The piece's two pictures (an empty name hides that half) and their animation controllers
    // (none: still), and the label's text.
    void SetPrm(const std::string& sprUp, const std::string& sprDown,
                std::shared_ptr<const rt::AnimatorController> animUp,
                std::shared_ptr<const rt::AnimatorController> animDown, const std::string& label);
    void SetState(PANEL_STATE state);
    PANEL_STATE GetState() const { return m_e_state; }
    void SetOnClickStar(std::function<void()> action);

    void expose(rt::Exposed& out) const override;

private:
    std::string m_SprUp;
    std::string m_SprDown;
    PANEL_STATE m_e_state = PANEL_STATE::NONE;
};

class scr_10_04_MsgWindowGalleryCtrl : public scr_10_04_MsgWindowGalleryFrame {
public:
    using CPresentInfo = scr_10_04_MsgWindowGalleryGetItemFrame::CPresentInfo;
    using CGetItemInfo = scr_10_04_MsgWindowGalleryGetItemFrame::CGetItemInfo;
    using PRESENT_TYPE = CPresentInfo::PRESENT_TYPE;
    using GET_ITEM_TYPE = CGetItemInfo::GET_ITEM_TYPE;

    enum class TAB_PAGE : int { NONE = 0, PIECE = 1, THEATER = 2, MAX = 3 };

    static constexpr int kStageCount = ToInt(eSTAGE_ID::nMax);         // 6, StageEX included
    static constexpr int kPieceSlots = ToInt(ePANEL_LEVEL::nMax);      // 15 records per stage
    static constexpr int kPieceCount = ToInt(ePANEL_LEVEL::nMax) - 1;  // 14 pieces, levels 1 .. 14

    // The present of each piece by stage and panel level (index 0 holds nothing).
    static const std::array<std::array<CPresentInfo, kPieceSlots>, kStageCount> aryPresentInfo_Pieace;
    // The present of each movie.
    static const std::array<CPresentInfo, ToInt(eMOVIE_TYPE::nMax)> aryPresentInfo_Theater;

    class CStagePanelCtrl {
    public:
        enum class STAGE_STATE : int { NONE = 0, LOCK = 1, UNLOCK = 2, MAX = 3 };

        rt::Handle<rt::Button> SelectStgBtn;
        rt::Handle<scr_10_00_BtnColorControl> SelectStgBtnCol;
        rt::Handle<rt::Object> SelectStgBtnNewMark;
        rt::Handle<rt::Object> LockObj;
        rt::Handle<rt::Animator> LockAnim;
        rt::Handle<rt::Object> UnlockObj;
        // The template of a piece panel.
        std::string StagePanelCtrl = "Gallery_PiecePanel";
        std::array<std::string, kPieceSlots> LvPanelSprs;
        std::array<std::string, kPieceSlots> LvPanelDwnSprs;
        std::array<std::shared_ptr<const rt::AnimatorController>, kPieceSlots> LvPanelAnims;
        std::array<std::shared_ptr<const rt::AnimatorController>, kPieceSlots> LvPanelDwnAnims;

        STAGE_STATE m_e_stageState = STAGE_STATE::NONE;
        bool m_b_playUnlockAnim = false;
        bool m_b_playUnlockAnimStart = false;
        std::array<scr_10_04_GalleryPieceStgPnlCtrl::PANEL_STATE, kPieceSlots> m_ary_pnlStates{};

        // Lock and unlock pictures and whether the button takes taps.
        void ShowState();
    };
    using STAGE_STATE = CStagePanelCtrl::STAGE_STATE;
    using PANEL_STATE = scr_10_04_GalleryPieceStgPnlCtrl::PANEL_STATE;

    class CPieceTabCtrl {
    public:
        // The state and name the unlock animation of a stage's lock reaches.
        static constexpr const char* kUnlockTrigger = "unlock";
        static constexpr const char* kUnlockState = "Base Layer.ani_10_00_img_key_unlock";

        rt::Handle<rt::Object> StagePanelParentObj;
        std::array<CStagePanelCtrl, kStageCount> StagePanelCtrls;
        rt::ClipRef SelectStgSE;
        rt::ClipRef UnlockSE;
        rt::Handle<rt::ScrollView> ScrollCtrl;
        eSTAGE_ID m_e_nowStage = eSTAGE_ID::Stage1;
        eSTAGE_ID m_e_befStage = eSTAGE_ID::StageEX;
        std::function<void(int stage, int pnlLv)> m_ev_onClickGetPresent;
        std::array<rt::Handle<scr_10_04_GalleryPieceStgPnlCtrl>, kPieceSlots> m_aryStgPnlCtrl;

        void CallStart(const scr_GameDataControl& hub);
        void CallUpdate(scr_GameDataControl& hub, bool isShowGalleryFirst);
        // Some stage plays its unlock animation now.
        bool IsPlayUnlockAnim() const;
        // The stage buttons' look without rebuilding (the page comes back into view).
        void SetEnable();
        void OnClick_SelStage(int stage);
        // Rebuilds the pieces of the current stage.
        void ExecChanceStage(const scr_GameDataControl& hub);
        // A piece whose present was just taken.
        void SetPresented(int stage, int pnlLv);

        static bool IsExistStar(const scr_GameDataControl& hub, int stage);

    private:
        void ColorStageButtons();
    };

    // ---- configured by the template ----
    rt::ClipRef SelectTabSE;
    CSelectTabCtrl SelPieceTabCtrl;
    CSelectTabCtrl SelThaterTabCtrl;
    CPieceTabCtrl PieceTabCtrl;
    CTheaterTabCtrl TheaterTabCtrl;
    rt::ClipRef GetPresentBtnPushSE;

    // ---- state ----
    TAB_PAGE m_e_nowTabPage = TAB_PAGE::PIECE;
    TAB_PAGE m_e_befTabPage = TAB_PAGE::NONE;
    // The present whose doubling video was asked for.
    std::optional<CGetItemInfo> m_cls_tmpGetItemInfo;
    // The first-visit hint is open.
    bool m_b_isShowGalleryFirst = false;

    // How the doubling video is asked for: the handler gets SHOW, SKIP or FAIL exactly once. By
    // default the utilities' rewarded request; tests put their own here.
    using RewardRequest = std::function<void(std::function<void(AdsManager::eREWARD_RESULT)>)>;
    RewardRequest m_RequestReward;

    // ---- the rules ----
    // Some present waits anywhere in the gallery (the menu's "new" mark).
    static bool IsExistStar();
    static bool IsExistStar(const scr_GameDataControl& hub);
    // A gallery stage, leaving its unlock animation aside: Stage1 and StageEX always, Stage2 ..
    // Stage5 once the fifth substage of the stage before has been cleared.
    static STAGE_STATE StageStateOf(const scr_GameDataControl& hub, int stage);
    // The piece of level pnlLv + 1 (pnlLv 0 .. 13); NONE for an index without a piece.
    static PANEL_STATE PieceStateOf(const scr_GameDataControl& hub, int stage, int pnlLv);
    // The present record of a piece, or a "none" record outside the table.
    static CPresentInfo PiecePresent(int stage, int level);
    // What a present gives, with the stock it adds to as it stands now.
    static CGetItemInfo MakeGetItemInfo(const scr_GameDataControl& hub, const CPresentInfo& present);
    static TAB_PAGE FirstTabPage(const scr_GameDataControl& hub);

    // ---- operations ----
    void OnClick_SelectTabBtn(TAB_PAGE selTabPage);
    void OnClickGetPresent_Pieace(int stageID, int pnlLv);
    void OnClickGetPresent_Theater(int movType);
    void OnClickGetPresent(const CGetItemInfo& getItemInfo);
    void ReqOpenMsgWinGalleryGetItem(const CMsgWinGalleryGetItemPrm& winPrm, float addNumRate, bool bIsPlaySE,
                                     bool b_IsAftDbl);
    void OnCloseGetPresent(scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE result);
    void OnEndPresentRewardShow(AdsManager::eREWARD_RESULT result);
    void OnCloseGalleryFirst();

    void Start() override;
    void Step(float dt) override;
    // While a movie plays the back key skips it; while one starts or closes it does nothing.
    void BackKeyButtons(std::vector<rt::Button*>& out) const override;
    void on_destroy() override;
    void expose(rt::Exposed& out) const override;

private:
    void ShowTabs();
    void RequestReward(std::function<void(AdsManager::eREWARD_RESULT)> done);
};
