/*
 * Holds the parameters and start steps of the windows about items, rewards, daily quests, skills,
 * the stage menu, notices and refills. A request stores its values in the window's fields or
 * parameter object, and Start copies them to the screen after the parent's Start has done the
 * common wiring. That order matters, because several windows deliberately overwrite what the
 * parent wrote. Game state such as the boost type or the daily clear flag is read from
 * scr_GameDataControl, which may be absent. Only the daily window shown here keeps updating after
 * its start, to run its countdown.
 */
#include "windows/msg_window_items.h"

#include <algorithm>
#include <cstdio>

#include "base/text_manager.h"
#include "data/game_data_control.h"
#include "runtime/device.h"
#include "runtime/world.h"

using ID = TextData_SCT::ID;

namespace {

// Switches the whole object that carries the component, so everything else on that object appears
// or disappears with it. A null component is ignored.
void SetActive(rt::Component* c, bool active) {
    if (c) c->object()->set_active(active);
}

void SetActive(const rt::Handle<rt::Object>& o, bool active) {
    if (auto* obj = o.get()) obj->set_active(active);
}

// A picture by index from a list; the element keeps its picture when the list has none there.
void SetPicture(rt::UiImage* image, const std::vector<std::string>& list, int index) {
    // The size is cast to int so that a negative index is compared as a signed number. For a list
    // of four, 0 to 3 pass and -1 or 4 return.
    if (!image || index < 0 || index >= static_cast<int>(list.size())) return;
    if (list[static_cast<std::size_t>(index)].empty()) return;
    image->set_image(list[static_cast<std::size_t>(index)]);
}

}  // namespace

// ---------------------------------------------------------------- item window

CMsgWinItemEtcPrm::CMsgWinItemEtcPrm(std::string title, std::string subTitle, eROULATTE_TYPE rouType, int itemNum,
                                     int befNum, int aftNum, bool b_isDisableCloseBtn, bool b_isDisableOKBtnSE,
                                     bool bIsTitleRed, bool bIsSubTitleRed, bool bIsNumRed)
    : m_e_winType(WINTYPE::SHOW_NUM),
      m_e_rouletteType(rouType),
      m_str_title(std::move(title)),
      m_b_isTitleRed(bIsTitleRed),
      m_str_subTitle(std::move(subTitle)),
      m_b_isSubTitleRed(bIsSubTitleRed),
      m_i_itemNum(itemNum),
      m_b_isNumRed(bIsNumRed),
      m_i_befNum(std::min(befNum, NumLimit(rouType))),
      m_i_aftNum(std::min(aftNum, NumLimit(rouType))),
      m_b_isDisabelCloseBtn(b_isDisableCloseBtn),
      m_b_isDisabelOKBtnSE(b_isDisableOKBtnSE) {}

// Delegates to the constructor above, so befNum and aftNum are capped at NumLimit(rouType) here
// too, while itemNum is stored as given. The false argument leaves the OK sound flag off, as this
// form has no parameter for it.
CMsgWinItemEtcPrm::CMsgWinItemEtcPrm(std::string title, std::string subTitle, std::string subTitle2,
                                     eROULATTE_TYPE rouType, int itemNum, int befNum, int aftNum,
                                     bool b_isDisableCloseBtn, bool bIsTitleRed, bool bIsSubTitleRed, bool bIsNumRed)
    : CMsgWinItemEtcPrm(std::move(title), std::move(subTitle), rouType, itemNum, befNum, aftNum, b_isDisableCloseBtn,
                        false, bIsTitleRed, bIsSubTitleRed, bIsNumRed) {
    m_str_subTitle2 = std::move(subTitle2);
}

// Builds the variant that shows a message in place of the before and after counts. Those counts
// keep their defaults, which is harmless because the window hides their elements for SHOW_MSG.
CMsgWinItemEtcPrm CMsgWinItemEtcPrm::Message(std::string title, std::string subTitle, eROULATTE_TYPE rouType,
                                             int itemNum, std::string strMsg, bool b_isDisableCloseBtn,
                                             bool bIsTitleRed, bool bIsSubTitleRed, bool bIsNumRed) {
    CMsgWinItemEtcPrm p;
    p.m_e_winType = WINTYPE::SHOW_MSG;
    p.m_e_rouletteType = rouType;
    p.m_str_title = std::move(title);
    p.m_b_isTitleRed = bIsTitleRed;
    p.m_str_subTitle = std::move(subTitle);
    p.m_b_isSubTitleRed = bIsSubTitleRed;
    p.m_i_itemNum = itemNum;
    p.m_b_isNumRed = bIsNumRed;
    p.m_str_msg = std::move(strMsg);
    p.m_b_isDisabelCloseBtn = b_isDisableCloseBtn;
    return p;
}

void scr_10_00_MsgWindowItemEtc::Start() {
    if (m_cls_winPrm) {
        // Both flags must be settled before the parent's Start, since the close button is set up
        // there.
        m_IsDelBatsuButton = m_cls_winPrm->m_b_isDisabelCloseBtn;
        // This flips the flag instead of setting it: from its default of false it becomes true,
        // and closing with Ok is then silent.
        if (m_cls_winPrm->m_b_isDisabelOKBtnSE) m_IsOKTapSE = !m_IsOKTapSE;
    }
    scr_10_00_MsgWindowControl::Start();
    // A window opened with a parameter object takes all its content from the first path; one
    // without it uses the separate string fields of the second.
    if (m_cls_winPrm) {
        StartWithParameters(*m_cls_winPrm);
    } else {
        StartLegacy();
    }
}

void scr_10_00_MsgWindowItemEtc::StartWithParameters(const CMsgWinItemEtcPrm& prm) {
    // Runs after the parent's Start, so m_IsOkActive has the last word over m_IsNotEnableOk.
    if (auto* ok = m_OkBtn.get()) ok->set_interactable(m_IsOkActive);
    if (prm.m_b_isTitleRed) {
        if (auto* t = m_TextTitle.get()) t->color = kRed;
    }
    if (auto* t = m_SubTitleText.get()) {
        // The text comes from the window's own m_SubTitle; the parameter object supplies only the
        // colour here, so m_SubTitle has to be filled as well.
        t->set_text(m_SubTitle);
        if (prm.m_b_isSubTitleRed) t->color = kRed;
    }
    if (auto* t = m_ItemTitleText.get()) t->set_text(prm.m_str_subTitle2);

    const bool field = prm.m_e_rouletteType == eROULATTE_TYPE::Field;
    // Field items are pictured by the current boost type and shop items by the current skill type.
    // Other roulette types, or a missing hub, keep the template's picture.
    if (auto* hub = scr_GameDataControl::Instance()) {
        if (field) {
            SetPicture(m_ItemImage.get(), m_FieldItemImages, hub->GetBoostType());
        } else if (prm.m_e_rouletteType == eROULATTE_TYPE::Shop) {
            SetPicture(m_ItemImage.get(), m_SkillImages, hub->GetSkillType());
        }
    }
    if (auto* num = m_SkillCmnNum.get()) {
        // Field amounts use the coin digit count; every other type uses the skill one.
        num->SetNumOfDigits(field ? CMsgWinItemEtcPrm::COIN_NUM_MAX_DIGITS : CMsgWinItemEtcPrm::SKILL_NUM_MAX_DIGITS);
        num->SetNumber(prm.m_i_itemNum);
        if (prm.m_b_isNumRed) num->SetNumColor(kRed);
    }

    // The before and after texts and the triangle belong to the count variant only. m_MsgComment
    // serves both: it is the heading of the counts in one and the message itself in the other.
    const bool showNum = prm.m_e_winType == CMsgWinItemEtcPrm::WINTYPE::SHOW_NUM;
    SetActive(m_BefTextComment.get(), showNum);
    SetActive(m_AftTextComment.get(), showNum);
    SetActive(m_AftEndTextComment.get(), showNum);
    SetActive(m_TriangleObj, showNum);
    if (showNum) {
        SetText(m_MsgComment.get(), TextManager::Text(ID::HAVNUM));
        SetText(m_BefTextComment.get(), std::to_string(prm.m_i_befNum));
        SetText(m_AftTextComment.get(), std::to_string(prm.m_i_aftNum));
        SetText(m_AftEndTextComment.get(), TextManager::Text(ID::HAVNUMEND));
    } else {
        SetText(m_MsgComment.get(), prm.m_str_msg);
    }
}

// An empty field means "not given" and leaves the template's text. The triangle points to the
// after count, so it is shown only when that count was given.
void scr_10_00_MsgWindowItemEtc::StartLegacy() {
    if (!m_SubTitle.empty()) SetText(m_SubTitleText.get(), m_SubTitle);
    if (!m_ItemTitle.empty()) SetText(m_ItemTitleText.get(), m_ItemTitle);
    if (!m_BefNum.empty()) SetText(m_BefTextComment.get(), m_BefNum);
    if (!m_AftNum.empty()) SetText(m_AftTextComment.get(), m_AftNum);
    SetActive(m_TriangleObj, !m_AftNum.empty());
    // Here the Cancel button's group follows m_IsActiveAdsBtn, which also overrides the hiding
    // done by m_IsOkOnly in the parent's Start.
    SetButtonGroupActive(m_CancelBtn.get(), m_IsActiveAdsBtn);
    if (auto* c = m_CancelBtn.get()) c->set_interactable(m_CancelBtnActive);
}

// ---------------------------------------------------------------- reward window

void scr_10_00_MsgWindowItemRwd::Start() {
    scr_10_00_MsgWindowBaseControl::Start();
    // This window builds directly on the base, which knows nothing of its buttons, so both results
    // are bound here.
    BindResultButton(BtnOK.get(), eCALLBACK_TYPE::Ok);
    BindResultButton(BtnCancel.get(), eCALLBACK_TYPE::Cancel);
    SetText(TextSubTitle.get(), m_cls_winPrm.m_str_subTitle);
    SetText(TextBtnOK.get(), m_cls_winPrm.m_str_okBtnText);
    // Any other window type leaves both pictures as the template has them.
    if (m_cls_winPrm.m_winType == WIN_TYPE::FROM_CAT) {
        SetActive(ImageCat.get(), true);
        SetActive(ImageUfo.get(), false);
    } else if (m_cls_winPrm.m_winType == WIN_TYPE::FROM_UFO) {
        SetActive(ImageCat.get(), false);
        SetActive(ImageUfo.get(), true);
    }
    // An empty cancel text means the window offers no cancel choice: ObjTextBtnPar is hidden and
    // the label is left alone.
    const bool cancel = !m_cls_winPrm.m_str_cancelBtnText.empty();
    SetActive(ObjTextBtnPar, cancel);
    if (cancel) SetText(TextBtnCancel.get(), m_cls_winPrm.m_str_cancelBtnText);
}

// ---------------------------------------------------------------- daily quest window

rt::DateTime scr_10_00_MsgWindowDailyMsg::NextQuestTime(const rt::DateTime& now) {
    rt::DateTime today = now;
    today.hour = 4;
    today.minute = 0;
    today.second = 0;
    const std::int64_t t = today.to_seconds();
    // The quest day turns at 04:00:00. At 03:00:00 the target is one hour away, on the same date;
    // at exactly 04:00:00 the comparison fails and 24 * 3600 seconds are added, giving the next
    // day.
    return rt::DateTime::from_seconds(now.to_seconds() < t ? t : t + 24 * 3600);
}

// Splits the seconds left into hours, minutes and seconds: 3725 gives 01:02:05. A target that has
// passed stays at 00:00:00. Hours wrap at 24, so the text never shows days, and a full 86400
// seconds also reads 00:00:00.
std::string scr_10_00_MsgWindowDailyMsg::CountdownText(const rt::DateTime& now, const rt::DateTime& target) {
    const std::int64_t left = target.to_seconds() - now.to_seconds();
    if (left <= 0) return "00:00:00";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>((left / 3600) % 24),
                  static_cast<int>((left / 60) % 60), static_cast<int>(left % 60));
    return buf;
}

void scr_10_00_MsgWindowDailyMsg::Start() {
    scr_10_00_MsgWindowControl::Start();
    if (!m_SubText.empty()) SetText(m_SubTitle.get(), m_SubText);
    if (!m_UpdateText.empty()) SetText(m_UpdateTitle.get(), m_UpdateText);
    if (!m_DayItemText.empty()) SetText(m_DayItem.get(), m_DayItemText);
    auto* hub = scr_GameDataControl::Instance();
    // Without the hub the day counts as not cleared, so the reward and its number are shown.
    const bool cleared = hub && hub->GetIsDailyClear();
    if (cleared) {
        if (auto* img = m_GetItemImage.get(); img && !m_NextImage.empty()) img->set_image(m_NextImage);
        if (auto* num = m_GetItemNum.get()) num->object()->set_active(false);
    } else {
        // The item type comes from the save file: an unknown one keeps the template's picture.
        SetPicture(m_GetItemImage.get(), m_SpriteList, m_ItemType);
        if (auto* num = m_GetItemNum.get()) num->SetNumber(m_GetNum);
    }
    // The target is fixed once per opening; a window left open past it stays at zero and does not
    // move on to the next day.
    m_StartNextDate = NextQuestTime(world()->clock().now());
    // Writes the countdown at once, so the template's placeholder is not left standing until the
    // next step.
    Step(0.0f);
}

void scr_10_00_MsgWindowDailyMsg::Step(float /*dt*/) {
    // Recomputed from the world's clock instead of summing dt, so uneven or skipped frames cause
    // no drift.
    if (auto* t = m_TimeDay.get()) t->set_text(CountdownText(world()->clock().now(), m_StartNextDate));
}

// ---------------------------------------------------------------- skill-use window

void scr_10_00_MsgWindowFieldItem::SetEnableOkBtn(bool isEnable) {
    // Also records the state in m_IsEnableOKBtn, which SetInteractableOkBtn does not do; the two
    // switch different properties of the button.
    m_IsEnableOKBtn = isEnable;
    if (auto* ok = m_OkBtn.get()) ok->set_enabled(isEnable);
}

void scr_10_00_MsgWindowFieldItem::SetInteractableOkBtn(bool isInteractable) {
    if (auto* ok = m_OkBtn.get()) ok->set_interactable(isInteractable);
}

void scr_10_00_MsgWindowFieldItem::Start() {
    scr_10_00_MsgWindowControl::Start();
    if (m_IsSkillTutorial) {
        // During the tutorial Cancel cannot be pressed, and OnBackKey passes over it for the same
        // reason.
        if (auto* c = m_CancelBtn.get()) c->set_interactable(false);
    }
    std::string msg;
    if (m_SkillType == static_cast<int>(eSKILL_TYPE::LvUp)) {
        msg = TextManager::Text(ID::SKILL_10);
    } else if (m_SkillType == static_cast<int>(eSKILL_TYPE::Change)) {
        msg = TextManager::Text(ID::SKILL_09);
    }
    // Replaces whatever the parent's Start put there from m_MainMsg. Only LvUp and Change have a
    // text; other skill types pass an empty string.
    SetText(m_MsgText.get(), msg);
}

// ---------------------------------------------------------------- stage menu

scr_10_00_MsgWindowFieldMenu::scr_10_00_MsgWindowFieldMenu()
    : m_HomeBtnText(TextManager::Text(ID::STAGE_01)),
      m_ResetBtnText(TextManager::Text(ID::STAGE_02)),
      m_EndBtnText(TextManager::Text(ID::STAGE_03)) {}

// The three stage buttons come on top of the general dialog's own, each closing with a Field
// result that tells the caller which way the player chose.
void scr_10_00_MsgWindowFieldMenu::Start() {
    scr_10_00_MsgWindowControl::Start();
    BindResultButton(m_HomeBackBtn.get(), eCALLBACK_TYPE::FieldBack);
    BindResultButton(m_ResetBtn.get(), eCALLBACK_TYPE::FieldReset);
    BindResultButton(m_EndBtn.get(), eCALLBACK_TYPE::FieldEnd);
    SetButtonLabel(m_HomeBackBtn.get(), m_HomeBtnText);
    SetButtonLabel(m_ResetBtn.get(), m_ResetBtnText);
    SetButtonLabel(m_EndBtn.get(), m_EndBtnText);
    // Hides the button's parent, so anything else placed under that parent in the template
    // vanishes with it.
    if (m_IsNotEndBtn) SetButtonGroupActive(m_EndBtn.get(), false);
}

// ---------------------------------------------------------------- notice window

void scr_10_00_MsgWindowInfoCtrl::OnClick() {
    // Only a web address goes to the browser; an empty or odd text does nothing.
    if (m_URLText.empty() || !rt::is_web_address(m_URLText)) return;
    // The window stays open, as following the link is not an answer to the notice.
    world()->device().open_url(m_URLText);
}

// A missing toggle counts as unchecked. The result handler can still ask this, because the window
// is alive during that call.
bool scr_10_00_MsgWindowInfoCtrl::IsCheck() const {
    auto* t = m_ToggleBtn.get();
    return t && t->is_on();
}

void scr_10_00_MsgWindowInfoCtrl::Start() {
    scr_10_00_MsgWindowControl::Start();
    SetText(m_TopMsgText.get(), m_TopText);
    if (auto* url = m_URL.get()) {
        url->set_text(m_URLText);
        url->color = kLinkColor;
    }
    // Without an address there is nothing to open, so the button's object is hidden.
    SetActive(m_URLBtn.get(), !m_URLText.empty());
    SetText(m_UndMsgText.get(), m_UnderText);
    SetText(m_ToggleText.get(), m_TglText);
    if (auto* b = m_URLBtn.get()) {
        // The handle, not a raw pointer, is captured, so a click arriving after the window is gone
        // finds nothing to call.
        b->on_click.add([h = rt::Handle<scr_10_00_MsgWindowInfoCtrl>(this)] {
            if (auto* self = h.get()) self->OnClick();
        });
    }
}

// ---------------------------------------------------------------- refill window

void scr_10_00_MsgWindowRefileControl::Start() {
    scr_10_00_MsgWindowControl::Start();
    SetText(m_MaxScoreText.get(), m_MaxScore);
    SetText(m_ScoreNumText.get(), m_ScoreNum);
    // An index outside the list, or an empty entry, keeps the template's picture.
    SetPicture(m_OkawariImage.get(), m_OkawariImageList, m_OkawariIndex);
}
