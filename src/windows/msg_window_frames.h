// Windows whose content belongs to their own screens (stage select, options, shop,
// gallery, consent). Each has its frame here: the window class
// with the fields its request sets, a title, a close button and the buttons that
// end it. A screen that fills one in derives from its class and registers its own
// template under the same kind; the requests find the window by its class. Where
// the screen's window carries the game's name for it, the frame is named after it
// with "Frame" (scr_10_04_MsgWindowGalleryFrame under the gallery's
// scr_10_04_MsgWindowGalleryCtrl).
#pragma once

#include <functional>

#include "runtime/ui/image.h"
#include "windows/msg_window_control.h"
#include "windows/msg_window_items.h"

// The buttons and texts of a frame window; every part may be absent.
struct CMsgWindowFrame {
    rt::Handle<rt::UiText> m_Title;
    rt::Handle<rt::UiText> m_Msg;
    rt::Handle<rt::Button> m_OkBtn;
    rt::Handle<rt::Button> m_CancelBtn;
};

// A window on a CMsgWindowFrame: its OK button closes it with Ok, its Cancel button with Cancel.
class MsgFrameWindow : public scr_10_00_MsgWindowBaseControl {
public:
    CMsgWindowFrame m_Frame;
    void Start() override;
    // After the close button: Cancel.
    void BackKeyButtons(std::vector<rt::Button*>& out) const override;
};

// Stage select; home fills it in (home/stage_select.h) and registers its template.
class scr_10_00_MsgWindowStageSelect : public MsgFrameWindow {
public:
    // Called once when a key unlock animation of the window has ended (not after a purchase).
    std::function<void()> m_KeyOpenEndCallBack;
    // Lets the window take swipes and touches again (true) or holds them (false).
    virtual void StageSelectTouchEnable(bool /*isEnable*/) {}
};

class scr_10_02_MsgWindowOptionFrame : public MsgFrameWindow {};

class CMsgWinOptTutorialPrm {
public:
    enum class LAYOUT_TYPE : int { A = 0, B = 1, C = 2, MAX = 3 };

    LAYOUT_TYPE m_e_layOutType = LAYOUT_TYPE::A;
    std::string m_str_title;
    std::string m_str_subTitle;
    std::string m_str_comment;
    std::string m_spr_image;  // art name

    CMsgWinOptTutorialPrm() = default;
    CMsgWinOptTutorialPrm(LAYOUT_TYPE layOutType, std::string strTitle, std::string strSubTitle, std::string strComm,
                          std::string sprImg)
        : m_e_layOutType(layOutType),
          m_str_title(std::move(strTitle)),
          m_str_subTitle(std::move(strSubTitle)),
          m_str_comment(std::move(strComm)),
          m_spr_image(std::move(sprImg)) {}

    LAYOUT_TYPE GetLayOutType() const { return m_e_layOutType; }
    void SetLayOutType(LAYOUT_TYPE t) { m_e_layOutType = t; }
    const std::string& GetTitle() const { return m_str_title; }
    void SetTitle(std::string s) { m_str_title = std::move(s); }
    const std::string& GetSubTitle() const { return m_str_subTitle; }
    void SetSubTitle(std::string s) { m_str_subTitle = std::move(s); }
    const std::string& GetComment() const { return m_str_comment; }
    void SetComment(std::string s) { m_str_comment = std::move(s); }
    const std::string& GetImage() const { return m_spr_image; }
    void SetImage(std::string s) { m_spr_image = std::move(s); }
};

class scr_10_02_MsgWindowOptionTutorialFrame : public MsgFrameWindow {
public:
    // One page layout: its group and the elements it has.
    struct CLayout {
        rt::Handle<rt::Object> m_Root;
        rt::Handle<rt::UiText> m_SubTitle;
        rt::Handle<rt::UiText> m_Comment;
        rt::Handle<rt::UiImage> m_Image;
    };
    CLayout m_Layouts[3];
    CMsgWinOptTutorialPrm m_WinPrm;

    void SetWinPrm(const CMsgWinOptTutorialPrm& winPrm);
};

class scr_10_03_MsgWindowShopBuySkillFrame : public MsgFrameWindow {
public:
    rt::Handle<rt::UiImage> m_SkillImage;
    std::vector<std::string> m_SkillImages;  // by eSKILL_TYPE
    int m_SkillType = 0;

    // The skill the window was opened for.
    int GetBuySkillInfo() const { return m_SkillType; }
    // Name and description texts of a skill for this window.
    static std::string SkillName(int skillType);
    static std::string SkillDescription(int skillType);
    void Start() override;
};

class scr_10_03_MsgWindowShopFrame : public MsgFrameWindow {};

class scr_10_03_MsgWindowShopQueCtrl : public scr_10_00_MsgWindowBaseControl {
public:
    rt::Handle<rt::UiText> TextMsg;
    rt::Handle<rt::Button> BtnOK;
    rt::Handle<rt::UiText> BtnOKText;
    rt::ClipRef SEBuy;
    rt::Handle<rt::Object> ObjBtnCancel;
    rt::Handle<rt::Button> BtnCancel;
    rt::Handle<rt::UiText> BtnCancelText;
    void Start() override;
    void BackKeyButtons(std::vector<rt::Button*>& out) const override;
};

class scr_10_04_MsgWindowGalleryFrame : public MsgFrameWindow {};

class scr_10_04_MsgWindowGalleryGetItemFrame : public scr_10_00_MsgWindowBaseControl {
public:
    // What a present holds: nothing, a skill item or coins.
    struct CPresentInfo {
        enum class PRESENT_TYPE : int { NONE = 0, SKILL = 1, COIN = 2, MAX = 3 };
        PRESENT_TYPE m_e_presentType = PRESENT_TYPE::NONE;
        int m_e_skillType = 0;
        int m_i_num = 0;
    };
    struct CGetItemInfo {
        enum class GET_ITEM_TYPE : int { NONE = 0, PIECE = 1, THEATER = 2, MAX = 3 };
        GET_ITEM_TYPE m_e_getItemType = GET_ITEM_TYPE::NONE;
        int m_e_stageID = 0;
        int m_e_pnlLv = 0;
        int m_e_movType = -1;
        CPresentInfo m_cls_presentInfo;
        int m_i_befNum = 0;
        int m_i_addNum = 0;
    };

    rt::Handle<rt::Button> BtnAds;
    rt::Handle<rt::Object> ObjBtnAds;
    rt::Handle<rt::Button> BtnOK;
    rt::Handle<rt::UiText> ItemText;
    rt::Handle<rt::UiImage> ItemImage;
    std::string CoinSprite;
    std::vector<std::string> SkillSprites;  // by eSKILL_TYPE
    rt::Handle<scr_10_00_CmnNumBaseControl> AddNumCtrl;
    CGetItemInfo m_cls_getItemInfo;
    bool m_IsEnableAds = false;

    void SetWinPrm(const class CMsgWinGalleryGetItemPrm& winPrm);
    void Start() override;
};

class CMsgWinGalleryGetItemPrm {
public:
    scr_10_04_MsgWindowGalleryGetItemFrame::CGetItemInfo m_cls_itemInfo;
    bool m_a_isEnableAds = false;
    CMsgWinGalleryGetItemPrm() = default;
    CMsgWinGalleryGetItemPrm(const scr_10_04_MsgWindowGalleryGetItemFrame::CGetItemInfo& getItemInfo, bool isEnableAds)
        : m_cls_itemInfo(getItemInfo), m_a_isEnableAds(isEnableAds) {}
};

// The terms and the consent question: agreeing and disagreeing are both answers the player gives
// on purpose, so the back key presses neither.
class scr_10_00_MsgWindowKiyaku : public MsgFrameWindow {
public:
    void BackKeyButtons(std::vector<rt::Button*>& out) const override {
        scr_10_00_MsgWindowBaseControl::BackKeyButtons(out);
    }
};

class scr_10_00_MsgWindowGDPRInput : public MsgFrameWindow {};

class scr_10_00_MsgWindowGDPR : public MsgFrameWindow {
public:
    MsgText m_Title = std::string();
    MsgText m_Msg = std::string();
    void Start() override;
    void BackKeyButtons(std::vector<rt::Button*>& out) const override {
        scr_10_00_MsgWindowBaseControl::BackKeyButtons(out);
    }
};
