// The ShowMsgWindow_ requests: each creates its window from the template of its
// kind and fills the fields the caller gave. Nothing happens (and no handler is
// ever called) when the template is missing.
#include <functional>

#include "base/text_manager.h"
#include "runtime/world.h"
#include "windows/msg_window_frames.h"
#include "windows/msg_window_items.h"
#include "windows/msg_window_roulette.h"

using ID = TextData_SCT::ID;
using Base = scr_10_00_MsgWindowBaseControl;

namespace {

// The hook of a world, kept among its services.
struct StageMenuHookSlot {
    // Empty until SetStageMenuHook stores something, so OpenMenu tests it before the call: calling
    // an empty std::function throws.
    std::function<void(rt::World&)> hook;
};

// Accepts a null window, so requests with nothing else to fill can pass the result of CreateWindow
// straight in. An empty handler leaves the window's own handler field as it was instead of
// overwriting it.
void Attach(Base* w, const MessageWindowResultHandller& handler) {
    if (w && handler) w->m_AtachCallBackHandller = handler;
}

// "" keeps the label the window has; any other text replaces it. None given empties it.
void GivenLabel(std::string& field, const MsgText& text) {
    // The missing case has to be tested first, since text->empty() looks inside the optional. With
    // a template label of "OK": none gives "", "" leaves "OK", and "Yes" gives "Yes".
    if (!text) {
        field.clear();
    } else if (!text->empty()) {
        field = *text;
    }
}

// Treats none and "" alike as not given, whereas GivenLabel tells them apart. Which of the two a
// request uses decides whether a caller passing none loses the template's label or keeps it.
bool Given(const MsgText& t) {
    return t && !t->empty();
}

// Common path of the option, shop and gallery menus. The hook runs inside the request, after the
// handler is attached, and is skipped when the window could not be created.
template <class W>
W* OpenMenu(rt::World& world, const char* kind, const MessageWindowResultHandller& handler) {
    W* w = Base::CreateWindow<W>(world, kind);
    if (!w) return nullptr;
    Attach(w, handler);
    if (const auto* slot = world.services().find<StageMenuHookSlot>(); slot && slot->hook) {
        // Calls go through a copy because a hook that calls SetStageMenuHook assigns over the
        // slot, which would destroy the running callable together with its captures.
        const auto hook = slot->hook;  // the hook may replace itself
        hook(world);
    }
    return w;
}

// Shared by the MsgCom and MsgCom_L requests, which differ in the template they open. It takes the
// window unchecked from CreateWindow, so the null test here is the one both rely on.
void FillMsgCom(scr_10_00_MsgWindowControl* w, const MessageWindowResultHandller& handler, bool OkOnly, MsgText title,
                MsgText msg, const MsgText& okText, const MsgText& backText, bool IsDelBatsuButton, bool IsOKTapSE) {
    if (!w) return;
    Attach(w, handler);
    // Title and message are assigned even when none was given, which wipes any text the template
    // had. The two labels below go through GivenLabel instead, where "" keeps the template's text.
    w->m_MainTitle = std::move(title);
    w->m_MainMsg = std::move(msg);
    w->m_IsOkOnly = OkOnly;
    w->m_IsDelBatsuButton = IsDelBatsuButton;
    w->m_IsOKTapSE = IsOKTapSE;
    GivenLabel(w->m_OkBtnText, okText);
    GivenLabel(w->m_BackBtnText, backText);
}

// Shared by the three item window requests. There is no flag for the number of buttons: it follows
// from whether a cancel text was given.
void FillItemEtc(scr_10_00_MsgWindowItemEtc* w, const MessageWindowResultHandller& handler,
                 const CMsgWinItemEtcPrm& winPrm, const MsgText& okBtnText, const MsgText& cancelBtnText,
                 bool okActive) {
    if (!w) return;
    Attach(w, handler);
    w->m_MainTitle = winPrm.m_str_title;
    w->m_SubTitle = winPrm.m_str_subTitle;
    // Applies to each of the three templates that come through here, whatever state the template
    // has the group in.
    SetButtonGroupActive(w->m_AdsBtn.get(), false);
    w->m_IsOkActive = okActive;
    // Unlike GivenLabel, none does not empty the label here: both none and "" leave the template's
    // text in place.
    if (Given(okBtnText)) w->m_OkBtnText = *okBtnText;
    // The cancel text sets the label and the button layout together. "No" gives a window with
    // m_IsOkOnly false and that label; none or "" gives m_IsOkOnly true and leaves the label field
    // untouched.
    if (Given(cancelBtnText)) {
        w->m_CancelBtnText = *cancelBtnText;
        w->m_IsOkOnly = false;
    } else {
        w->m_IsOkOnly = true;
    }
    // Stores a full copy in the window's optional, so the caller's parameter object may go out of
    // scope as soon as the request returns.
    w->m_cls_winPrm = winPrm;
    // Keeps the window's own kind equal to the one in the copied parameters; without this line it
    // would stay at its default, Shop, even for a Field item.
    w->m_RouType = winPrm.m_e_rouletteType;
}

// Shared by the normal and the event refill window. The two differ in their template, in useMsg
// and in the picture index.
void FillOkawari(scr_10_00_MsgWindowRefileControl* w, const MessageWindowResultHandller& handler, MsgText title,
                 MsgText msg, bool useMsg, const std::string& okText, const std::string& backText,
                 const std::string& maxScore, const std::string& score, bool IsOKTapSE, int imageIndex) {
    if (!w) return;
    Attach(w, handler);
    w->m_MainTitle = std::move(title);
    // With useMsg false the message argument is dropped and the window keeps the message of its
    // template.
    if (useMsg) w->m_MainMsg = std::move(msg);
    // Both labels are assigned as given, so "" empties them here, while in GivenLabel it would
    // keep the template's text.
    w->m_OkBtnText = okText;
    w->m_BackBtnText = backText;
    w->m_MaxScore = maxScore;
    w->m_ScoreNum = score;
    // An empty back text also removes the choice: "" gives m_IsOkOnly true, "Back" gives false. A
    // caller wanting two buttons must therefore pass a back text.
    w->m_IsOkOnly = backText.empty();
    w->m_IsOKTapSE = IsOKTapSE;
    // Position in m_OkawariImageList, so the list of each template needs an entry at the index its
    // request passes: 0 from the normal one, 1 from the event one.
    w->m_OkawariIndex = imageIndex;
}

// The parts the notice and the event message share; returns the window for the rest.
scr_10_00_MsgWindowInfoCtrl* FillInfo(scr_10_00_MsgWindowInfoCtrl* w, const MessageWindowResultHandller& handler,
                                      const std::string& okText, const std::string& title, const std::string& top,
                                      const std::string& toggle) {
    // Handing null back lets the notice request stop before it writes its further fields; the
    // event message request has none and ignores the result.
    if (!w) return nullptr;
    Attach(w, handler);
    // The four texts are assigned without a test, so "" replaces whatever the template had.
    w->m_OkBtnText = okText;
    w->m_MainTitle = title;
    w->m_TopText = top;
    w->m_TglText = toggle;
    w->m_IsDelBatsuButton = true;
    return w;
}

}  // namespace

// Without a current world the hook is dropped, not kept for a world made later, so this must be
// called once a world is in place.
void Base::SetStageMenuHook(std::function<void(rt::World&)> hook) {
    if (rt::World* world = rt::World::current()) SetStageMenuHook(*world, std::move(hook));
}

// Each world holds one hook: a second call replaces the first, and passing an empty function
// switches the hook off, since OpenMenu checks for that.
void Base::SetStageMenuHook(rt::World& world, std::function<void(rt::World&)> hook) {
    world.services().get<StageMenuHookSlot>().hook = std::move(hook);
}

// The three menu requests return no window, so the handler is the caller's one link to the result.
// If the template is missing, neither the handler nor the stage menu hook is called.
void Base::ShowMsgWindow_MenuOption(rt::World& world, MessageWindowResultHandller handler) {
    OpenMenu<scr_10_02_MsgWindowOptionFrame>(world, "Option", handler);
}

void Base::ShowMsgWindow_MenuShop(rt::World& world, MessageWindowResultHandller handler) {
    OpenMenu<scr_10_03_MsgWindowShopFrame>(world, "Shop", handler);
}

void Base::ShowMsgWindow_MenuGallery(rt::World& world, MessageWindowResultHandller handler) {
    OpenMenu<scr_10_04_MsgWindowGalleryFrame>(world, "Gallery", handler);
}

void Base::ShowMsgWindow_MsgCom(rt::World& world, MessageWindowResultHandller handler, bool OkOnly, MsgText title,
                                MsgText msg, MsgText okText, MsgText backText, bool IsDelBatsuButton,
                                bool m_IsOKTapSE) {
    FillMsgCom(CreateWindow<scr_10_00_MsgWindowControl>(world, "MsgCom"), handler, OkOnly, std::move(title),
               std::move(msg), okText, backText, IsDelBatsuButton, m_IsOKTapSE);
}

// Same window class and same fill rules as MsgCom; a change in FillMsgCom reaches both.
void Base::ShowMsgWindow_MsgComL(rt::World& world, MessageWindowResultHandller handler, bool OkOnly, MsgText title,
                                 MsgText msg, MsgText okText, MsgText backText, bool IsDelBatsuButton,
                                 bool m_IsOKTapSE) {
    FillMsgCom(CreateWindow<scr_10_00_MsgWindowControl>(world, "MsgCom_L"), handler, OkOnly, std::move(title),
               std::move(msg), okText, backText, IsDelBatsuButton, m_IsOKTapSE);
}

// Opens the same template as MsgComL but does not go through FillMsgCom: it adds the OK state and
// leaves the close button and OK sound flags as the window was created with them.
void Base::ShowMsgWindow_MsgComStageBuy(rt::World& world, MessageWindowResultHandller handler, bool OkOnly,
                                        bool isNotEnableOk, MsgText title, MsgText msg, MsgText okText,
                                        MsgText backText) {
    auto* w = CreateWindow<scr_10_00_MsgWindowControl>(world, "MsgCom_L");
    if (!w) return;
    Attach(w, handler);
    w->m_MainTitle = std::move(title);
    w->m_MainMsg = std::move(msg);
    w->m_IsOkOnly = OkOnly;
    w->m_IsNotEnableOk = isNotEnableOk;
    GivenLabel(w->m_OkBtnText, okText);
    GivenLabel(w->m_BackBtnText, backText);
}

// May return null when the template is missing; Attach tolerates that, but the caller has to test
// before using the window.
scr_10_00_MsgWindowStageSelect* Base::ShowMsgWindow_StageSelect(rt::World& world, MessageWindowResultHandller handler) {
    auto* w = CreateWindow<scr_10_00_MsgWindowStageSelect>(world, "StageSelect");
    Attach(w, handler);
    return w;
}

scr_10_00_MsgWindowFieldItem* Base::ShowMsgWindow_UseItem(rt::World& world, MessageWindowResultHandller handler,
                                                          int skillType, bool isTutp) {
    auto* w = CreateWindow<scr_10_00_MsgWindowFieldItem>(world, "UseItem");
    if (!w || !handler) return nullptr;
    Attach(w, handler);
    // Kept as a plain int without a range check, so the caller must pass a valid eSKILL_TYPE
    // value.
    w->m_SkillType = skillType;
    w->m_IsSkillTutorial = isTutp;
    return w;
}

// Here "" means "keep" for the title as well as the labels. The window's own click methods close
// it with FieldBack, FieldReset and FieldEnd, so a handler has to expect those results.
void Base::ShowMsgWindow_FieldMenu(rt::World& world, MessageWindowResultHandller handler, bool isNotEnd,
                                   const std::string& home, const std::string& reset, const std::string& end,
                                   const std::string& title) {
    auto* w = CreateWindow<scr_10_00_MsgWindowFieldMenu>(world, "FieldMenu");
    if (!w) return;
    Attach(w, handler);
    if (!home.empty()) w->m_HomeBtnText = home;
    if (!reset.empty()) w->m_ResetBtnText = reset;
    if (!end.empty()) w->m_EndBtnText = end;
    if (!title.empty()) w->m_MainTitle = title;
    w->m_IsNotEndBtn = isNotEnd;
}

void Base::ShowMsgWindow_RouLatte(rt::World& world, MessageWindowResultHandller handler, int rouType) {
    auto* w = CreateWindow<scr_10_00_MsgWindowRoulatteControl>(world, "Roulatte");
    if (!w || !handler) return;
    Attach(w, handler);
    // The cast does not check the range: 1 becomes Shop and 2 becomes Field, and callers must stay
    // within the values of eROULATTE_TYPE.
    w->m_RoulatteType = static_cast<eROULATTE_TYPE>(rouType);
}

void Base::ShowMsgWindow_Check(rt::World& world, MessageWindowResultHandller handler, MsgText title, MsgText msg,
                               MsgText okBtnText, bool IsDelBatsuButton, bool m_IsOKTapSE) {
    auto* w = CreateWindow<scr_10_00_MsgWindowControl>(world, "Check");
    if (!w) return;
    Attach(w, handler);
    w->m_MainTitle = std::move(title);
    w->m_MainMsg = std::move(msg);
    // None and "" both fall back to the standard OK text from TextManager, so the label in the
    // template is replaced in either case.
    w->m_OkBtnText = Given(okBtnText) ? *okBtnText : TextManager::Text(ID::OK);
    w->m_IsDelBatsuButton = IsDelBatsuButton;
    w->m_IsOKTapSE = m_IsOKTapSE;
}

void Base::ShowMsgWindow_Okawari(rt::World& world, MessageWindowResultHandller handler, MsgText title, MsgText msg,
                                 const std::string& okText, const std::string& backText, const std::string& maxScore,
                                 const std::string& score, bool IsOKTapSE) {
    FillOkawari(CreateWindow<scr_10_00_MsgWindowRefileControl>(world, "Okawari"), handler, std::move(title),
                std::move(msg), true, okText, backText, maxScore, score, IsOKTapSE, 0);
}

// Takes a message like the normal request but does not show it: useMsg is false, so the template's
// own message stays.
void Base::ShowMsgWindow_OkawariEvent(rt::World& world, MessageWindowResultHandller handler, MsgText title, MsgText msg,
                                      const std::string& okText, const std::string& backText,
                                      const std::string& maxScore, const std::string& score, bool IsOKTapSE) {
    FillOkawari(CreateWindow<scr_10_00_MsgWindowRefileControl>(world, "OkawariEvent"), handler, std::move(title),
                std::move(msg), false, okText, backText, maxScore, score, IsOKTapSE, 1);
}

void Base::ShowMsgWindow_FieldGiveUp(rt::World& world, MessageWindowResultHandller handler, MsgText title, MsgText msg,
                                     const std::string& backText, const std::string& endText,
                                     const std::string& adsText, bool notAdsBtn) {
    auto* w = CreateWindow<scr_10_00_MsgWindowControl>(world, "GiveUp");
    if (!w) return;
    Attach(w, handler);
    w->m_MainTitle = std::move(title);
    w->m_MainMsg = std::move(msg);
    // The end text goes to the OK button and the back text to the back button, so the argument
    // order, back before end, is the reverse of these two lines.
    if (!endText.empty()) w->m_OkBtnText = endText;
    if (!backText.empty()) w->m_BackBtnText = backText;
    if (!adsText.empty()) w->m_AdsBtnText = adsText;
    // The group is only ever switched off here. With notAdsBtn false it stays in the state the
    // template gives it.
    if (notAdsBtn) SetButtonGroupActive(w->m_AdsBtn.get(), false);
    w->m_IsDelBatsuButton = true;
}

void Base::ShowMsgWindow_ItemEtc(rt::World& world, MessageWindowResultHandller handler, const CMsgWinItemEtcPrm& winPrm,
                                 MsgText okBtnText, MsgText cancelBtnText, bool okActive) {
    FillItemEtc(CreateWindow<scr_10_00_MsgWindowItemEtc>(world, "ItemEtc"), handler, winPrm, okBtnText, cancelBtnText,
                okActive);
}

// Differs from ItemEtc in the template alone; labels, button count and parameters follow the same
// rules in FillItemEtc.
void Base::ShowMsgWindow_ItemEtcAds(rt::World& world, MessageWindowResultHandller handler,
                                    const CMsgWinItemEtcPrm& winPrm, MsgText okBtnText, MsgText cancelBtnText,
                                    bool okActive) {
    FillItemEtc(CreateWindow<scr_10_00_MsgWindowItemEtc>(world, "ItemEtc_Ads"), handler, winPrm, okBtnText,
                cancelBtnText, okActive);
}

void Base::ShowMsgWindow_ItemTutoEtc(rt::World& world, MessageWindowResultHandller handler,
                                     const CMsgWinItemEtcPrm& winPrm, MsgText okBtnText, MsgText cancelBtnText,
                                     bool okActive) {
    FillItemEtc(CreateWindow<scr_10_00_MsgWindowItemEtc>(world, "ItemTuto"), handler, winPrm, okBtnText, cancelBtnText,
                okActive);
}

void Base::ShowMsgWindow_ItemRwd(rt::World& world, MessageWindowResultHandller handler, int winType,
                                 const std::string& strSubTitle, const std::string& strOkBtnText,
                                 const std::string& strCancelBtnText, bool IsOKTapSE) {
    auto* w = CreateWindow<scr_10_00_MsgWindowItemRwd>(world, "ItemRwd");
    if (!w) return;
    Attach(w, handler);
    w->m_IsOKTapSE = IsOKTapSE;
    // The number is cast unchecked: 1 means FROM_CAT, 2 means FROM_UFO. The labels travel inside
    // the parameters, and "" is passed on as it is instead of standing for the template's label.
    w->SetWinPrm(scr_10_00_MsgWindowItemRwd::CWinPrm(static_cast<scr_10_00_MsgWindowItemRwd::WIN_TYPE>(winType),
                                                     strSubTitle, strOkBtnText, strCancelBtnText));
}

void Base::ShowMsgWindow_DailyMsg(rt::World& world, MessageWindowResultHandller handler, bool okOnly,
                                  const std::string& okBtnText, const std::string& backBtnText, MsgText title,
                                  const std::string& subTitle, const std::string& questTitle,
                                  const std::string& dayItem, int type, int num, bool IsOKTapSE) {
    auto* w = CreateWindow<scr_10_00_MsgWindowDailyMsg>(world, "Daily");
    if (!w) return;
    Attach(w, handler);
    w->m_IsOkOnly = okOnly;
    // For the two button labels "" keeps the template's text; the title and the three texts below
    // are overwritten whatever their value.
    if (!okBtnText.empty()) w->m_OkBtnText = okBtnText;
    if (!backBtnText.empty()) w->m_BackBtnText = backBtnText;
    w->m_MainTitle = std::move(title);
    w->m_SubText = subTitle;
    w->m_UpdateText = questTitle;
    w->m_DayItemText = dayItem;
    // Number of the reward kind, which also picks the picture from m_SpriteList, so it has to
    // match the order of that list.
    w->m_ItemType = type;
    w->m_GetNum = num;
    w->m_IsDelBatsuButton = true;
    w->m_IsOKTapSE = IsOKTapSE;
}

void Base::ShowMsgWindow_MsgNotice(rt::World& world, MessageWindowResultHandller handler, int notice,
                                   const std::string& okBtnText, const std::string& titleText,
                                   const std::string& topText, const std::string& urlText, const std::string& underText,
                                   const std::string& tglText) {
    auto* w = FillInfo(CreateWindow<scr_10_00_MsgWindowInfoCtrl>(world, "MsgNotice"), handler, okBtnText, titleText,
                       topText, tglText);
    if (!w) return;
    w->m_NoticeType = notice;
    // The text shown is also the address the window's OnClick works from, so it must be the
    // complete web address and not a caption.
    w->m_URLText = urlText;
    w->m_UnderText = underText;
}

// Uses the same window class as the notice but sets no notice type, address or lower text; those
// keep the values the window was created with.
void Base::ShowMsgWindow_AdventMsg(rt::World& world, MessageWindowResultHandller handler, const std::string& okBtnText,
                                   const std::string& titleText, const std::string& topText,
                                   const std::string& tglText) {
    FillInfo(CreateWindow<scr_10_00_MsgWindowInfoCtrl>(world, "Msg_Eve"), handler, okBtnText, titleText, topText,
             tglText);
}

void Base::ShowMsgWindow_OptionTutorial(rt::World& world, MessageWindowResultHandller handler,
                                        const CMsgWinOptTutorialPrm& winPrm) {
    auto* w = CreateWindow<scr_10_02_MsgWindowOptionTutorialFrame>(world, "OptTutorial");
    if (!w) return;
    Attach(w, handler);
    w->SetWinPrm(winPrm);
}

// Returns null when the template is missing, so callers must check before they touch the window.
scr_10_03_MsgWindowShopBuySkillFrame* Base::ShowMsgWindow_ShopBuySkill(rt::World& world,
                                                                       MessageWindowResultHandller handler,
                                                                       int skillType) {
    auto* w = CreateWindow<scr_10_03_MsgWindowShopBuySkillFrame>(world, "ShopBuySkill");
    if (!w) return nullptr;
    Attach(w, handler);
    w->m_SkillType = skillType;
    return w;
}

void Base::ShowMsgWindow_ShopHelp(rt::World& world, MessageWindowResultHandller handler) {
    Attach(CreateWindow<scr_10_03_MsgWindowShopQueCtrl>(world, "ShopHelp"), handler);
}

scr_10_04_MsgWindowGalleryGetItemFrame* Base::ShowMsgWindow_GalleryGetItem(rt::World& world,
                                                                           MessageWindowResultHandller handler,
                                                                           const CMsgWinGalleryGetItemPrm& winPrm) {
    auto* w = CreateWindow<scr_10_04_MsgWindowGalleryGetItemFrame>(world, "GalleryGetItem");
    if (!w) return nullptr;
    w->SetWinPrm(winPrm);
    Attach(w, handler);
    // Set here for each caller, as the request has no argument for the close button.
    w->m_IsDelBatsuButton = true;
    return w;
}

void Base::ShowMsgWindow_Kiyaku(rt::World& world, MessageWindowResultHandller handler) {
    Attach(CreateWindow<scr_10_00_MsgWindowKiyaku>(world, "KIYAKU"), handler);
}

void Base::ShowMsgWindow_GDPRInput(rt::World& world, MessageWindowResultHandller handler) {
    Attach(CreateWindow<scr_10_00_MsgWindowGDPRInput>(world, "GDPRAge"), handler);
}

void Base::ShowMsgWindow_GDPR(rt::World& world, MessageWindowResultHandller handler, MsgText strTitle, MsgText strMsg) {
    auto* w = CreateWindow<scr_10_00_MsgWindowGDPR>(world, "GDPR");
    if (!w) return;
    Attach(w, handler);
    // None and "" both keep the window's own title, and the next line does the same for the
    // message. This differs from MsgCom, where none overwrites.
    if (Given(strTitle)) w->m_Title = strTitle;
    if (Given(strMsg)) w->m_Msg = strMsg;
}
