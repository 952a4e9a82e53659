/*
 * Fills the windows that have their own frames with texts, pictures and result buttons. Parameters
 * arrive first, through SetWinPrm or plain fields, and most windows put them on screen in Start,
 * after the parent's Start has run. The option tutorial differs by writing straight to its
 * elements in SetWinPrm. The shop's skill name lookup is shared with the gallery window.
 */
#include "windows/msg_window_frames.h"

#include "base/text_manager.h"
#include "data/game_types.h"
#include "runtime/object.h"

using ID = TextData_SCT::ID;

void MsgFrameWindow::Start() {
    scr_10_00_MsgWindowBaseControl::Start();
    BindResultButton(m_Frame.m_OkBtn.get(), eCALLBACK_TYPE::Ok);
    BindResultButton(m_Frame.m_CancelBtn.get(), eCALLBACK_TYPE::Cancel);
}

void MsgFrameWindow::BackKeyButtons(std::vector<rt::Button*>& out) const {
    scr_10_00_MsgWindowBaseControl::BackKeyButtons(out);
    out.push_back(m_Frame.m_CancelBtn.get());
}

// Shows one of the three layouts and hides the others: type B is 1, so m_Layouts[1] is active
// while 0 and 2 are not. With MAX (3) all three are hidden and only the title is written, because
// the range check comes before the array is indexed.
void scr_10_02_MsgWindowOptionTutorialFrame::SetWinPrm(const CMsgWinOptTutorialPrm& winPrm) {
    m_WinPrm = winPrm;
    const int shown = static_cast<int>(winPrm.m_e_layOutType);
    for (int i = 0; i < 3; ++i) {
        if (auto* root = m_Layouts[i].m_Root.get()) root->set_active(i == shown);
    }
    if (auto* t = m_Frame.m_Title.get()) t->set_text(winPrm.m_str_title);
    if (shown < 0 || shown >= 3) return;
    CLayout& l = m_Layouts[shown];
    if (auto* t = l.m_SubTitle.get()) t->set_text(winPrm.m_str_subTitle);
    if (auto* t = l.m_Comment.get()) t->set_text(winPrm.m_str_comment);
    if (auto* img = l.m_Image.get(); img && !winPrm.m_spr_image.empty()) img->set_image(winPrm.m_spr_image);
}

// The text ids do not follow the order of the skill types, so each type needs its own case. An
// unknown type gives an empty name.
std::string scr_10_03_MsgWindowShopBuySkillFrame::SkillName(int skillType) {
    switch (static_cast<eSKILL_TYPE>(skillType)) {
        case eSKILL_TYPE::Back:
            return TextManager::Text(ID::SKILL_02);
        case eSKILL_TYPE::Change:
            return TextManager::Text(ID::SKILL_06);
        case eSKILL_TYPE::Clean:
            return TextManager::Text(ID::SKILL_00);
        case eSKILL_TYPE::LvUp:
            return TextManager::Text(ID::SKILL_04);
        default:
            return "";
    }
}

std::string scr_10_03_MsgWindowShopBuySkillFrame::SkillDescription(int skillType) {
    switch (static_cast<eSKILL_TYPE>(skillType)) {
        case eSKILL_TYPE::Back:
            return TextManager::Text(ID::OPTION_32);
        case eSKILL_TYPE::Change:
            return TextManager::Text(ID::OPTION_23);
        case eSKILL_TYPE::Clean:
            return TextManager::Text(ID::OPTION_29);
        case eSKILL_TYPE::LvUp:
            return TextManager::Text(ID::OPTION_26);
        default:
            return "";
    }
}

// m_SkillType must be set before this runs, since later changes do not reach the texts or the
// picture. A type outside m_SkillImages leaves the template's picture in place.
void scr_10_03_MsgWindowShopBuySkillFrame::Start() {
    MsgFrameWindow::Start();
    if (auto* t = m_Frame.m_Title.get()) t->set_text(SkillName(m_SkillType));
    if (auto* t = m_Frame.m_Msg.get()) t->set_text(SkillDescription(m_SkillType));
    if (auto* img = m_SkillImage.get();
        img && m_SkillType >= 0 && m_SkillType < static_cast<int>(m_SkillImages.size())) {
        img->set_image(m_SkillImages[static_cast<std::size_t>(m_SkillType)]);
    }
}

void scr_10_03_MsgWindowShopQueCtrl::Start() {
    scr_10_00_MsgWindowBaseControl::Start();
    if (auto* t = TextMsg.get()) t->set_text(TextManager::Text(ID::SHOP_27) + "\n\n" + TextManager::Text(ID::SHOP_28));
    if (auto* t = BtnOKText.get()) t->set_text(TextManager::Text(ID::REWARD_06));
    if (auto* t = BtnCancelText.get()) t->set_text(TextManager::Text(ID::REWARD_07));
    if (auto* ok = BtnOK.get()) {
        // The OK button is not bound with BindResultButton because it plays SEBuy before closing.
        // The IsClosed check has to come before the sound: ReqClose ignores a second click by
        // itself, but the sound would play again.
        ok->on_click.add([h = rt::Handle<scr_10_03_MsgWindowShopQueCtrl>(this)] {
            auto* self = h.get();
            if (!self || self->IsClosed()) return;
            MsgWindowSounds::Play(self->SEBuy);
            self->ReqClose(eCALLBACK_TYPE::Ok);
        });
    }
    BindResultButton(BtnCancel.get(), eCALLBACK_TYPE::Cancel);
}

void scr_10_03_MsgWindowShopQueCtrl::BackKeyButtons(std::vector<rt::Button*>& out) const {
    scr_10_00_MsgWindowBaseControl::BackKeyButtons(out);
    out.push_back(BtnCancel.get());
}

// Only stores the values; nothing on screen changes until Start reads them, so call it before the
// window starts.
void scr_10_04_MsgWindowGalleryGetItemFrame::SetWinPrm(const CMsgWinGalleryGetItemPrm& winPrm) {
    m_cls_getItemInfo = winPrm.m_cls_itemInfo;
    m_IsEnableAds = winPrm.m_a_isEnableAds;
}

void scr_10_04_MsgWindowGalleryGetItemFrame::Start() {
    scr_10_00_MsgWindowBaseControl::Start();
    BindResultButton(BtnOK.get(), eCALLBACK_TYPE::Ok);
    BindResultButton(BtnAds.get(), eCALLBACK_TYPE::Ads);
    if (auto* o = ObjBtnAds.get()) o->set_active(m_IsEnableAds);
    const auto& present = m_cls_getItemInfo.m_cls_presentInfo;
    using PT = CPresentInfo::PRESENT_TYPE;
    if (auto* img = ItemImage.get()) {
        // A picture is replaced only when there is one to show: with four entries in SkillSprites,
        // type 3 is drawn, while type 4 or -1 leaves the image as it is, and so does an empty
        // CoinSprite.
        if (present.m_e_presentType == PT::COIN && !CoinSprite.empty()) {
            img->set_image(CoinSprite);
        } else if (present.m_e_presentType == PT::SKILL && present.m_e_skillType >= 0 &&
                   present.m_e_skillType < static_cast<int>(SkillSprites.size())) {
            img->set_image(SkillSprites[static_cast<std::size_t>(present.m_e_skillType)]);
        }
    }
    if (auto* t = ItemText.get()) {
        t->set_text(present.m_e_presentType == PT::COIN
                        ? TextManager::Text(ID::GALLERY_38)
                        : scr_10_03_MsgWindowShopBuySkillFrame::SkillName(present.m_e_skillType));
    }
    // The amount shown is m_i_addNum of the item info, not m_i_num of the present inside it.
    if (auto* n = AddNumCtrl.get()) n->SetNumber(m_cls_getItemInfo.m_i_addNum);
}

void scr_10_00_MsgWindowGDPR::Start() {
    MsgFrameWindow::Start();
    // An empty string keeps the template's wording, while nullopt clears the element.
    ShowGiven(m_Frame.m_Title.get(), m_Title);
    ShowGiven(m_Frame.m_Msg.get(), m_Msg);
}
