// The windows with layout logic of their own: the item window, the visitors'
// reward window, the daily quest window, the skill-use window, the stage menu,
// the notice window and the refill stage window.
#pragma once

#include <vector>

#include "runtime/clock.h"
#include "runtime/ui/image.h"
#include "runtime/ui/toggle.h"
#include "windows/cmn_num_control.h"
#include "windows/msg_window_control.h"

// What the roulette draws: skills for the shop, stage items (counted in coins) for a stage.
enum class eROULATTE_TYPE : int { None = 0, Shop = 1, Field = 2, nMax = 3 };

// Parameters of the item window.
class CMsgWinItemEtcPrm {
public:
    enum class WINTYPE : int { UNKNOWN = 0, SHOW_NUM = 1, SHOW_MSG = 2, MAX = 3 };

    static constexpr int SKILL_NUM_MAX = 999;
    static constexpr int COIN_NUM_MAX = 99999;
    static constexpr int SKILL_NUM_MAX_DIGITS = 4;
    static constexpr int COIN_NUM_MAX_DIGITS = 6;

    WINTYPE m_e_winType = WINTYPE::UNKNOWN;
    eROULATTE_TYPE m_e_rouletteType = eROULATTE_TYPE::Shop;
    std::string m_str_title;
    bool m_b_isTitleRed = false;
    std::string m_str_subTitle;
    bool m_b_isSubTitleRed = false;
    std::string m_str_subTitle2;
    int m_i_itemNum = 0;
    bool m_b_isNumRed = false;
    std::string m_str_msg;
    int m_i_befNum = 0;
    int m_i_aftNum = 0;
    bool m_b_isDisabelCloseBtn = false;
    bool m_b_isDisabelOKBtnSE = false;

    CMsgWinItemEtcPrm() = default;
    // SHOW_NUM; the before and after stock are lowered to the display limit of the kind.
    CMsgWinItemEtcPrm(std::string title, std::string subTitle, eROULATTE_TYPE rouType, int itemNum, int befNum,
                      int aftNum, bool b_isDisableCloseBtn, bool b_isDisableOKBtnSE, bool bIsTitleRed = false,
                      bool bIsSubTitleRed = false, bool bIsNumRed = false);
    // SHOW_NUM with an item title line; the OK sound is left as the template has it.
    CMsgWinItemEtcPrm(std::string title, std::string subTitle, std::string subTitle2, eROULATTE_TYPE rouType,
                      int itemNum, int befNum, int aftNum, bool b_isDisableCloseBtn, bool bIsTitleRed = false,
                      bool bIsSubTitleRed = false, bool bIsNumRed = false);
    // SHOW_MSG: a message in place of the stock line.
    static CMsgWinItemEtcPrm Message(std::string title, std::string subTitle, eROULATTE_TYPE rouType, int itemNum,
                                     std::string strMsg, bool b_isDisableCloseBtn, bool bIsTitleRed = false,
                                     bool bIsSubTitleRed = false, bool bIsNumRed = false);

    // The display limit of the stock numbers for a kind.
    static int NumLimit(eROULATTE_TYPE rouType) {
        return rouType == eROULATTE_TYPE::Field ? COIN_NUM_MAX : SKILL_NUM_MAX;
    }
};

class scr_10_00_MsgWindowItemEtc : public scr_10_00_MsgWindowControl {
public:
    rt::Handle<rt::UiText> m_SubTitleText;
    rt::Handle<rt::UiText> m_ItemTitleText;
    rt::Handle<rt::UiText> m_MsgComment;
    rt::Handle<rt::UiText> m_BefTextComment;
    rt::Handle<rt::UiText> m_AftTextComment;
    rt::Handle<rt::UiText> m_AftEndTextComment;
    rt::Handle<rt::UiImage> m_ItemImage;
    rt::Handle<rt::Object> m_TriangleObj;
    std::vector<std::string> m_SkillImages;      // by eSKILL_TYPE
    std::vector<std::string> m_FieldItemImages;  // by eBOOST_TYPE
    rt::Handle<scr_10_00_CmnNumBaseControl> m_SkillCmnNum;
    std::string m_SubTitle;
    std::string m_ItemTitle;
    std::string m_BefNum;
    std::string m_AftNum;
    bool m_IsActiveAdsBtn = false;
    bool m_CancelBtnActive = true;
    bool m_IsOkActive = true;
    eROULATTE_TYPE m_RouType = eROULATTE_TYPE::Shop;
    std::optional<CMsgWinItemEtcPrm> m_cls_winPrm;

    static constexpr rt::Color kRed{0.86f, 0.2f, 0.24f, 1.0f};

    void Start() override;
    // Only the close button: the second button of an item window is often the plain way to take
    // the item (next to the one that doubles it), an answer rather than a way back.
    // A confirmation whose cancel button is a plain "No" sets this: the back key presses it too.
    bool m_IsBackKeyCancel = false;
    void BackKeyButtons(std::vector<rt::Button*>& out) const override {
        scr_10_00_MsgWindowBaseControl::BackKeyButtons(out);
        if (m_IsBackKeyCancel) out.push_back(m_CancelBtn.get());
    }

private:
    void StartWithParameters(const CMsgWinItemEtcPrm& prm);
    void StartLegacy();
};

class scr_10_00_MsgWindowItemRwd : public scr_10_00_MsgWindowBaseControl {
public:
    enum class WIN_TYPE : int { NONE = 0, FROM_CAT = 1, FROM_UFO = 2, MAX = 3 };
    struct CWinPrm {
        WIN_TYPE m_winType = WIN_TYPE::NONE;
        std::string m_str_subTitle;
        std::string m_str_okBtnText;
        std::string m_str_cancelBtnText;
        CWinPrm() = default;
        CWinPrm(WIN_TYPE winType, std::string strSubTitle, std::string strOkBtnText, std::string strCancelBtnText)
            : m_winType(winType),
              m_str_subTitle(std::move(strSubTitle)),
              m_str_okBtnText(std::move(strOkBtnText)),
              m_str_cancelBtnText(std::move(strCancelBtnText)) {}
    };

    rt::Handle<rt::Button> BtnOK;
    rt::Handle<rt::UiText> TextBtnOK;
    rt::Handle<rt::Button> BtnCancel;
    rt::Handle<rt::UiText> TextBtnCancel;
    rt::Handle<rt::Object> ObjTextBtnPar;
    rt::Handle<rt::UiImage> ImageCat;
    rt::Handle<rt::UiImage> ImageUfo;
    rt::Handle<rt::UiText> TextSubTitle;
    CWinPrm m_cls_winPrm;

    void SetWinPrm(const CWinPrm& winPrm) { m_cls_winPrm = winPrm; }
    void OnClickOK() { ReqClose(eCALLBACK_TYPE::Ok); }
    void OnClickCancel() { ReqClose(eCALLBACK_TYPE::Cancel); }
    void Start() override;
    void BackKeyButtons(std::vector<rt::Button*>& out) const override {
        scr_10_00_MsgWindowBaseControl::BackKeyButtons(out);
        out.push_back(BtnCancel.get());
    }
};

class scr_10_00_MsgWindowDailyMsg : public scr_10_00_MsgWindowControl {
public:
    rt::Handle<rt::UiText> m_SubTitle;
    rt::Handle<rt::UiText> m_UpdateTitle;
    rt::Handle<rt::UiText> m_TimeDay;
    rt::Handle<rt::UiText> m_DayItem;
    rt::Handle<rt::UiImage> m_GetItemImage;
    rt::Handle<scr_10_00_CmnNumBaseControl> m_GetItemNum;
    std::vector<std::string> m_SpriteList;  // reward pictures by item type
    std::string m_NextImage;                // shown once today's quest is cleared
    std::string m_SubText;
    std::string m_UpdateText;
    std::string m_DayItemText;
    int m_ItemType = 0;
    int m_GetNum = 0;
    rt::DateTime m_StartNextDate;

    // The next change of the login day after `now`: 04:00 today when it is still
    // earlier, else 04:00 tomorrow.
    static rt::DateTime NextQuestTime(const rt::DateTime& now);
    // "HH:MM:SS" of the time left from now to target; "00:00:00" once it is reached.
    static std::string CountdownText(const rt::DateTime& now, const rt::DateTime& target);

    void Start() override;
    void Step(float dt) override;
};

class scr_10_00_MsgWindowFieldItem : public scr_10_00_MsgWindowControl {
public:
    int m_SkillType = 0;  // eSKILL_TYPE being used
    bool m_IsEnableOKBtn = true;
    bool m_IsSkillTutorial = false;

    // Switches the OK button's component on or off.
    void SetEnableOkBtn(bool isEnable);
    void SetInteractableOkBtn(bool isInteractable);
    void Start() override;
};

class scr_10_00_MsgWindowFieldMenu : public scr_10_00_MsgWindowControl {
public:
    scr_10_00_MsgWindowFieldMenu();

    rt::Handle<rt::Button> m_HomeBackBtn;
    rt::Handle<rt::Button> m_ResetBtn;
    rt::Handle<rt::Button> m_EndBtn;
    std::string m_HomeBtnText;
    std::string m_ResetBtnText;
    std::string m_EndBtnText;
    bool m_IsNotEndBtn = false;

    void OnClick_HomeBack() { ReqClose(eCALLBACK_TYPE::FieldBack); }
    void OnClick_Reset() { ReqClose(eCALLBACK_TYPE::FieldReset); }
    void OnClick_End() { ReqClose(eCALLBACK_TYPE::FieldEnd); }
    void Start() override;
};

class scr_10_00_MsgWindowInfoCtrl : public scr_10_00_MsgWindowControl {
public:
    static constexpr rt::Color kLinkColor{0.0f, 0.0f, 1.0f, 1.0f};

    rt::Handle<rt::UiText> m_TopMsgText;
    rt::Handle<rt::UiText> m_URL;
    rt::Handle<rt::UiText> m_UndMsgText;
    rt::Handle<rt::UiText> m_ToggleText;
    rt::Handle<rt::Button> m_URLBtn;
    rt::Handle<rt::Toggle> m_ToggleBtn;
    std::string m_TopText;
    std::string m_URLText;
    std::string m_UnderText;
    std::string m_TglText;
    int m_NoticeType = 0;  // eNOTICE_TYPE

    // Opens the address shown, when it is a web address.
    void OnClick();
    // The do-not-show-again toggle.
    bool IsCheck() const;
    void Start() override;
};

class scr_10_00_MsgWindowRefileControl : public scr_10_00_MsgWindowControl {
public:
    rt::Handle<rt::UiText> m_MaxScoreText;
    rt::Handle<rt::UiText> m_ScoreNumText;
    std::string m_MaxScore;
    std::string m_ScoreNum;
    rt::Handle<rt::UiImage> m_OkawariImage;
    std::vector<std::string> m_OkawariImageList;  // 0 normal home, 1 winter event home
    int m_OkawariIndex = 0;

    void Start() override;
};
