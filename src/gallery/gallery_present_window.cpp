/*
 * Fills the present window once, in Start, from m_cls_getItemInfo. The present's type picks the
 * caption, the picture and the digit and stock limits; a present with nothing to count hides the
 * counter group and ends early.
 */
#include "gallery/gallery_present_window.h"

#include <algorithm>

#include "base/text_manager.h"
#include "data/game_data_control.h"
#include "runtime/object.h"

using ID = TextData_SCT::ID;

void scr_10_04_MsgWindowGalleryGetItemCtrl::Start() {
    scr_10_00_MsgWindowBaseControl::Start();
    BindResultButton(BtnOK.get(), eCALLBACK_TYPE::Ok);
    BindResultButton(BtnAds.get(), eCALLBACK_TYPE::Ads);
    if (auto* o = ObjBtnAds.get()) o->set_active(m_IsEnableAds);

    const CGetItemInfo& info = m_cls_getItemInfo;
    const CPresentInfo& present = info.m_cls_presentInfo;
    using PT = CPresentInfo::PRESENT_TYPE;
    const bool isSkill = present.m_e_presentType == PT::SKILL;
    const bool isCoin = present.m_e_presentType == PT::COIN;
    if (auto* t = ItemText.get()) {
        std::string caption;
        if (isSkill) caption = TextManager::Text(scr_GameDataControl::GetSkillNameTextId(present.m_e_skillType));
        if (isCoin) caption = TextManager::Text(ID::GALLERY_38);
        t->set_text(caption);
    }
    if (auto* img = ItemImage.get()) {
        std::string sprite;
        if (isCoin) sprite = CoinSprite;
        // The skill number is used as an index, so both ends are checked. A number outside the
        // list leaves the name empty, and the picture is hidden below.
        if (isSkill && present.m_e_skillType >= 0 && present.m_e_skillType < static_cast<int>(SkillSprites.size()))
            sprite = SkillSprites[static_cast<std::size_t>(present.m_e_skillType)];
        img->object()->set_active(!sprite.empty());
        if (!sprite.empty()) img->set_image(sprite);
    }

    const bool counted = info.m_i_addNum > 0 && (isSkill || isCoin);
    if (auto* o = NumObj.get()) o->set_active(counted);
    if (auto* n = AddNumCtrl.get()) {
        n->object()->set_active(counted);
        n->SetNumOfDigits(isCoin ? CMsgWinItemEtcPrm::COIN_NUM_MAX_DIGITS : CMsgWinItemEtcPrm::SKILL_NUM_MAX_DIGITS);
        n->SetNumber(counted ? info.m_i_addNum : 0);
    }
    if (!counted) return;
    const int cap = isCoin ? CMsgWinItemEtcPrm::COIN_NUM_MAX : CMsgWinItemEtcPrm::SKILL_NUM_MAX;
    const int before = std::clamp(info.m_i_befNum, 0, cap);
    // Both figures stop at the cap, while the counter above shows the full gift. With a stock one
    // below the cap and a gift of 5, the line ends at the cap and the counter still reads 5.
    const int after = std::clamp(info.m_i_befNum + info.m_i_addNum, 0, cap);
    if (auto* t = NumTextPreFix.get()) t->set_text(TextManager::Text(ID::HAVNUM));
    if (auto* t = NumTextBef.get()) t->set_text(std::to_string(before));
    if (auto* t = NumTextAft.get()) t->set_text(std::to_string(after));
    if (auto* t = NumTextEndFix.get()) t->set_text(TextManager::Text(ID::HAVNUMEND));
}

// OK is appended after the base window's own buttons. This override does not add the video button,
// so the back key cannot start a video through it.
void scr_10_04_MsgWindowGalleryGetItemCtrl::BackKeyButtons(std::vector<rt::Button*>& out) const {
    scr_10_00_MsgWindowBaseControl::BackKeyButtons(out);
    out.push_back(BtnOK.get());
}
