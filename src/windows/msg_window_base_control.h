// The message window framework: the base of every window, its result codes and
// the requests that open each kind of window.
//
// A request creates the window from its template (registered in the world's
// template registry under MsgWindowTemplateName(kind)) as a root of the current
// scene and sets its fields; the window starts before the next picture (at the
// end of the frame of the request, or at the start of the next frame when asked
// between frames): it takes its place on the backdrop stack, sets up its close
// button, pops open and plays the opening sound. ReqClose delivers the result to the caller's handler exactly
// once and destroys the window at the end of the frame.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/audio.h"
#include "runtime/ui/button.h"
#include "runtime/ui/text.h"

namespace rt {
class World;
}

enum class eCALLBACK_TYPE : int { Back = 0, Ok, Cancel, Ads, FieldBack, FieldReset, FieldEnd, nMax };
const char* CallbackTypeName(eCALLBACK_TYPE type);

class scr_10_00_MsgWindowBaseControl;
// Receives the window (still alive during the call) and its result.
using MessageWindowResultHandller = std::function<void(scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE)>;
// A text given to a request: nullopt is "none given", which differs from "".
using MsgText = std::optional<std::string>;

// The sounds every window of a world shares (the system's popup, OK and cancel
// effects). They default to the game's synthesised clips; the system root may
// replace them for its world (the current one).
struct MsgWindowSounds {
    static rt::ClipRef Popup();
    static rt::ClipRef Ok();
    static rt::ClipRef Cancel();
    static void Set(rt::ClipRef popup, rt::ClipRef ok, rt::ClipRef cancel);
    static void Reset();
    // Plays through the sound manager; nothing when it or the clip is missing.
    static void Play(const rt::ClipRef& clip);
};

// The input receiver of a window's drawing layer. While it is disabled the window
// ignores taps on the backdrop.
class MsgWindowRaycaster : public rt::Component {};

class CMsgWinItemEtcPrm;
class CMsgWinOptTutorialPrm;
class CMsgWinGalleryGetItemPrm;
class scr_10_00_MsgWindowStageSelect;
class scr_10_00_MsgWindowFieldItem;
class scr_10_03_MsgWindowShopBuySkillFrame;
class scr_10_04_MsgWindowGalleryGetItemFrame;

class scr_10_00_MsgWindowBaseControl : public rt::Component {
public:
    using eCALLBACK_TYPE = ::eCALLBACK_TYPE;

    // ---- configured by the template ----
    rt::Handle<rt::Canvas> m_Canvas;
    rt::Handle<rt::Button> m_BatsuButton;
    bool m_IsDelBatsuButton = false;
    rt::ClipRef m_SE_Pupup;
    bool m_IsThisSECall = false;
    // Closing with Ok plays no OK sound.
    bool m_IsOKTapSE = false;
    bool m_IsDeleleBatsu = false;
    // The panel that pops open (scaled up from a little smaller).
    rt::Handle<rt::Object> m_PopPanel;

    // ---- state ----
    MessageWindowResultHandller m_AtachCallBackHandller;
    rt::Handle<rt::Button> m_CloseBtn;
    rt::Handle<MsgWindowRaycaster> m_cvsGrhRayCaster;
    // The request kind that opened the window ("MsgCom", "ItemEtc" ...).
    std::string m_Kind;

    // Start step (the frame after creation) and per-frame step.
    virtual void Start();
    virtual void Step(float /*dt*/) {}

    // Close with a result: leave the backdrop, tell the caller, play the OK sound,
    // destroy the window. A window closes once; later calls do nothing.
    void ReqClose(eCALLBACK_TYPE cbType);
    // A tap on the backdrop while this window is on top.
    void OnClickOtherSide();
    bool IsClosed() const { return m_IsClosed; }
    // The id of this window's backdrop entry, 0 while it has none.
    int BackdropEntry() const { return m_BackdropId; }
    // Makes a button close the window with `type`.
    void BindResultButton(rt::Button* button, eCALLBACK_TYPE type);

    // The buttons the back key may press, first choice first: the close button, then what the
    // window kind offers to back out (its back or cancel button). A kind whose every button is a
    // real answer (agree or disagree) offers none beyond the close button.
    virtual void BackKeyButtons(std::vector<rt::Button*>& out) const;
    // The back key on this window: clicks the first of its back-key buttons that can be clicked
    // now (shown, enabled, interactable). False when there is none; the window stays.
    bool OnBackKey();

    void on_start() override { Start(); }
    void on_step(float dt) override { Step(dt); }
    void on_destroy() override;
    void expose(rt::Exposed& out) const override;

    // ---- requests ----
    static void ShowMsgWindow_MenuOption(rt::World& world, MessageWindowResultHandller handler);
    static void ShowMsgWindow_MenuShop(rt::World& world, MessageWindowResultHandller handler);
    static void ShowMsgWindow_MenuGallery(rt::World& world, MessageWindowResultHandller handler);
    static void ShowMsgWindow_MsgCom(rt::World& world, MessageWindowResultHandller handler, bool OkOnly, MsgText title,
                                     MsgText msg, MsgText okText = std::string(), MsgText backText = std::string(),
                                     bool IsDelBatsuButton = false, bool m_IsOKTapSE = false);
    static void ShowMsgWindow_MsgComL(rt::World& world, MessageWindowResultHandller handler, bool OkOnly, MsgText title,
                                      MsgText msg, MsgText okText = std::string(), MsgText backText = std::string(),
                                      bool IsDelBatsuButton = false, bool m_IsOKTapSE = false);
    static void ShowMsgWindow_MsgComStageBuy(rt::World& world, MessageWindowResultHandller handler, bool OkOnly,
                                             bool isNotEnableOk, MsgText title, MsgText msg,
                                             MsgText okText = std::string(), MsgText backText = std::string());
    static scr_10_00_MsgWindowStageSelect* ShowMsgWindow_StageSelect(rt::World& world,
                                                                     MessageWindowResultHandller handler);
    static scr_10_00_MsgWindowFieldItem* ShowMsgWindow_UseItem(rt::World& world, MessageWindowResultHandller handler,
                                                               int skillType, bool isTutp);
    static void ShowMsgWindow_FieldMenu(rt::World& world, MessageWindowResultHandller handler, bool isNotEnd,
                                        const std::string& home, const std::string& reset, const std::string& end,
                                        const std::string& title);
    static void ShowMsgWindow_RouLatte(rt::World& world, MessageWindowResultHandller handler, int rouType);
    static void ShowMsgWindow_Check(rt::World& world, MessageWindowResultHandller handler, MsgText title, MsgText msg,
                                    MsgText okBtnText = std::nullopt, bool IsDelBatsuButton = false,
                                    bool m_IsOKTapSE = false);
    static void ShowMsgWindow_Okawari(rt::World& world, MessageWindowResultHandller handler, MsgText title, MsgText msg,
                                      const std::string& okText, const std::string& backText,
                                      const std::string& maxScore, const std::string& score, bool IsOKTapSE);
    static void ShowMsgWindow_OkawariEvent(rt::World& world, MessageWindowResultHandller handler, MsgText title,
                                           MsgText msg, const std::string& okText, const std::string& backText,
                                           const std::string& maxScore, const std::string& score, bool IsOKTapSE);
    static void ShowMsgWindow_FieldGiveUp(rt::World& world, MessageWindowResultHandller handler, MsgText title,
                                          MsgText msg, const std::string& backText, const std::string& endText,
                                          const std::string& adsText, bool notAdsBtn);
    static void ShowMsgWindow_ItemEtc(rt::World& world, MessageWindowResultHandller handler,
                                      const CMsgWinItemEtcPrm& winPrm, MsgText okBtnText = std::nullopt,
                                      MsgText cancelBtnText = std::nullopt, bool okActive = true);
    static void ShowMsgWindow_ItemEtcAds(rt::World& world, MessageWindowResultHandller handler,
                                         const CMsgWinItemEtcPrm& winPrm, MsgText okBtnText = std::nullopt,
                                         MsgText cancelBtnText = std::nullopt, bool okActive = true);
    static void ShowMsgWindow_ItemTutoEtc(rt::World& world, MessageWindowResultHandller handler,
                                          const CMsgWinItemEtcPrm& winPrm, MsgText okBtnText = std::nullopt,
                                          MsgText cancelBtnText = std::nullopt, bool okActive = true);
    static void ShowMsgWindow_ItemRwd(rt::World& world, MessageWindowResultHandller handler, int winType,
                                      const std::string& strSubTitle, const std::string& strOkBtnText,
                                      const std::string& strCancelBtnText, bool IsOKTapSE = false);
    static void ShowMsgWindow_DailyMsg(rt::World& world, MessageWindowResultHandller handler, bool okOnly,
                                       const std::string& okBtnText, const std::string& backBtnText, MsgText title,
                                       const std::string& subTitle, const std::string& questTitle,
                                       const std::string& dayItem, int type, int num, bool IsOKTapSE = false);
    static void ShowMsgWindow_MsgNotice(rt::World& world, MessageWindowResultHandller handler, int notice,
                                        const std::string& okBtnText, const std::string& titleText,
                                        const std::string& topText, const std::string& urlText,
                                        const std::string& underText, const std::string& tglText);
    static void ShowMsgWindow_AdventMsg(rt::World& world, MessageWindowResultHandller handler,
                                        const std::string& okBtnText, const std::string& titleText,
                                        const std::string& topText, const std::string& tglText);
    static void ShowMsgWindow_OptionTutorial(rt::World& world, MessageWindowResultHandller handler,
                                             const CMsgWinOptTutorialPrm& winPrm);
    static scr_10_03_MsgWindowShopBuySkillFrame* ShowMsgWindow_ShopBuySkill(rt::World& world,
                                                                            MessageWindowResultHandller handler,
                                                                            int skillType);
    static void ShowMsgWindow_ShopHelp(rt::World& world, MessageWindowResultHandller handler);
    static scr_10_04_MsgWindowGalleryGetItemFrame* ShowMsgWindow_GalleryGetItem(rt::World& world,
                                                                                MessageWindowResultHandller handler,
                                                                                const CMsgWinGalleryGetItemPrm& winPrm);
    static void ShowMsgWindow_Kiyaku(rt::World& world, MessageWindowResultHandller handler);
    static void ShowMsgWindow_GDPRInput(rt::World& world, MessageWindowResultHandller handler);
    static void ShowMsgWindow_GDPR(rt::World& world, MessageWindowResultHandller handler, MsgText strTitle,
                                   MsgText strMsg);

    // What a menu request does to a running stage: stop its flying visitor and mark it
    // as being in a menu. The stage code installs it in its world (the current one, or
    // the given one); without one nothing happens.
    static void SetStageMenuHook(std::function<void(rt::World&)> hook);
    static void SetStageMenuHook(rt::World& world, std::function<void(rt::World&)> hook);

    // Creates the window of `kind` from its template as a new scene root; nullptr
    // when the template is missing or holds no window of type W.
    template <class W>
    static W* CreateWindow(rt::World& world, const std::string& kind) {
        return dynamic_cast<W*>(CreateWindowBase(world, kind));
    }
    static scr_10_00_MsgWindowBaseControl* CreateWindowBase(rt::World& world, const std::string& kind);

protected:
    // The window's sorting order when it opens: at least two above the window that is
    // on top now, so its backdrop covers that window.
    void TakeStackPlace();
    void PlayOpenEffect();
    void SetText(rt::UiText* text, const std::string& value) const;

    bool m_IsClosed = false;
    int m_BackdropId = 0;
};

// The template name of a window kind: "MsgWin_10_00_PupMsg_" + kind.
std::string MsgWindowTemplateName(const std::string& kind);
// The first UI text in a button's subtree (its label).
rt::UiText* ButtonLabel(rt::Button* button);
// Sets a button's label text; nothing without a button or label.
void SetButtonLabel(rt::Button* button, const std::string& text);
// Puts a given text into an element: "" keeps the element's text, none empties it.
void ShowGiven(rt::UiText* element, const MsgText& text);
// Hides (or shows) the group object that carries a button: the button's parent.
void SetButtonGroupActive(rt::Button* button, bool active);
