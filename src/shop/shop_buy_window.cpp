/*
 * Lets the player choose how many of one skill item to buy. ChangeNum sets the amount and its
 * cost, Refresh shows them, and every check goes through IsBuyAllowed. OK only closes the window
 * with the Ok result; no coins or stock change here.
 */
#include "shop/shop_buy_window.h"

#include <algorithm>

#include "base/text_manager.h"
#include "data/game_data_control.h"
#include "runtime/object.h"

using ID = TextData_SCT::ID;
using Shop = scr_10_03_MsgWindowShopCtrl;
using Buy = scr_10_03_MsgWindowShopBuySkillCtrl;

// Holds the whole rule: at least one item, no more than NUM_MAX at once, a stock that stays within
// BUY_SKILL_MAX, and enough coins. At 100 each, 250 coins cover 2 items (200) but not 3 (300).
bool Buy::IsBuyAllowed(int num, int stock, int coins, int unitPrice) {
    if (num <= 0 || num > Shop::NUM_MAX || unitPrice < 0) return false;
    if (stock + num > Shop::BUY_SKILL_MAX) return false;
    // Multiplied as long long so that a large price cannot overflow int.
    return static_cast<long long>(coins) >= static_cast<long long>(unitPrice) * num;
}

bool Buy::IsAllowedNow() const {
    const auto* hub = scr_GameDataControl::Instance();
    if (!hub) return false;
    const int skill = ToInt(m_e_skillType);
    return IsBuyAllowed(m_i_num, hub->GetSkillHave(skill), hub->GetCoinPoint(), Shop::UnitPrice(skill));
}

void Buy::ChangeNum(int delta, bool playSE) {
    if (IsClosed()) return;
    // Zero can be chosen, but IsBuyAllowed refuses it, so OK is then disabled.
    m_i_num = std::clamp(m_i_num + delta, 0, Shop::NUM_MAX);
    m_i_coin = Shop::UnitPrice(ToInt(m_e_skillType)) * m_i_num;
    if (auto* b = BtnDown.get()) b->set_interactable(m_i_num > 0);
    if (auto* b = BtnUp.get()) b->set_interactable(m_i_num < Shop::NUM_MAX);
    if (playSE) MsgWindowSounds::Play(SEUpDown);
    Refresh();
}

void Buy::OnClickOK() {
    // The button's look is a frame old; the purchase is judged as it stands.
    if (IsClosed() || !IsAllowedNow()) return;
    MsgWindowSounds::Play(SEBuy);
    ReqClose(eCALLBACK_TYPE::Ok);
}

void Buy::Start() {
    scr_10_00_MsgWindowBaseControl::Start();
    // Must come before ChangeNum below, which looks up the price by this type.
    m_e_skillType = static_cast<eSKILL_TYPE>(m_SkillType);
    if (auto* t = SkillNameTextCtrl.get()) t->set_text(SkillName(m_SkillType));
    if (auto* t = SkilllCommetnTextCtrl.get()) t->set_text(SkillDescription(m_SkillType));
    if (auto* img = m_SkillImage.get();
        img && m_SkillType >= 0 && m_SkillType < static_cast<int>(m_SkillImages.size())) {
        img->set_image(m_SkillImages[static_cast<std::size_t>(m_SkillType)]);
    }
    if (auto* info = SkillInfoCtrl.get()) {
        info->SkillType = m_SkillType;
        info->Refresh();
    }
    if (auto* t = BtnOKText.get()) t->set_text(TextManager::Text(ID::OK));
    if (auto* t = BtnCancelText.get()) t->set_text(TextManager::Text(ID::CANCEL));
    const rt::Handle<Buy> self(this);
    if (auto* b = BtnOK.get())
        b->on_click.add([self] {
            if (auto* w = self.get()) w->OnClickOK();
        });
    BindResultButton(BtnCancel.get(), eCALLBACK_TYPE::Cancel);
    if (auto* b = BtnUp.get())
        b->on_click.add([self] {
            if (auto* w = self.get()) w->ChangeNum(1);
        });
    if (auto* b = BtnDown.get())
        b->on_click.add([self] {
            if (auto* w = self.get()) w->ChangeNum(-1);
        });
    // Going from 0 through ChangeNum leaves 1 chosen, with cost, arrows and texts set the usual
    // way but no sound.
    m_i_num = 0;
    ChangeNum(1, false);
}

void Buy::Refresh() {
    if (auto* t = CoinText.get()) t->set_text(std::to_string(m_i_coin));
    const bool allowed = IsAllowedNow();
    if (auto* t = NumText.get()) {
        t->set_text(std::to_string(m_i_num));
        // Red marks an amount that cannot be bought; zero keeps the normal colour although OK is
        // disabled.
        t->color = m_i_num > 0 && !allowed ? kNumRedColor : kNumColor;
    }
    if (auto* b = BtnOK.get()) b->set_interactable(allowed);
}

// Judged again at each step, so OK follows coins or stock that change while the window is open.
void Buy::Step(float /*dt*/) {
    Refresh();
}

void Buy::BackKeyButtons(std::vector<rt::Button*>& out) const {
    scr_10_00_MsgWindowBaseControl::BackKeyButtons(out);
    out.push_back(BtnCancel.get());
}

void Buy::expose(rt::Exposed& out) const {
    scr_10_03_MsgWindowShopBuySkillFrame::expose(out);
    out.add("skill", ToInt(m_e_skillType));
    out.add("num", m_i_num);
    out.add("coin", m_i_coin);
    out.add("allowed", IsAllowedNow());
}
