// The purchase window of the shop (ShowMsgWindow_ShopBuySkill): one skill, a quantity from 0 to 99
// set with its up and down buttons, the total price and the stock. OK buys; it can be pressed
// only while the purchase is allowed (a quantity above 0, the stock after it at most 999, coins
// enough), the quantity turning red when it is not. A press of OK is checked again as it comes, and
// the shop checks once more against the coins and stock of that moment before it takes anything,
// so nothing that arrives within one frame can spend coins that are not there.
#pragma once

#include "shop/shop_window.h"
#include "windows/msg_window_frames.h"

class scr_10_03_MsgWindowShopBuySkillCtrl : public scr_10_03_MsgWindowShopBuySkillFrame {
public:
    // What the window was closed with.
    struct CBuySkillInfo {
        eSKILL_TYPE m_e_skillType = eSKILL_TYPE::None;
        int m_i_num = 0;
        int m_i_coin = 0;
    };

    static constexpr rt::Color kNumColor{0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr rt::Color kNumRedColor{0.86f, 0.2f, 0.24f, 1.0f};

    rt::Handle<rt::UiText> SkillNameTextCtrl;
    rt::Handle<rt::UiText> SkilllCommetnTextCtrl;
    rt::Handle<scr_10_03_ShopSkillInfoCtrl> SkillInfoCtrl;
    rt::Handle<rt::Button> BtnOK;
    rt::Handle<rt::UiText> BtnOKText;
    rt::ClipRef SEBuy;
    rt::Handle<rt::Button> BtnCancel;
    rt::Handle<rt::UiText> BtnCancelText;
    rt::Handle<rt::Button> BtnUp;
    rt::Handle<rt::Button> BtnDown;
    rt::ClipRef SEUpDown;
    rt::Handle<rt::UiText> CoinText;
    rt::Handle<rt::UiText> NumText;

    eSKILL_TYPE m_e_skillType = eSKILL_TYPE::None;
    int m_i_coin = 0;  // total price
    int m_i_num = 0;   // quantity

    // The purchase rule.
    static bool IsBuyAllowed(int num, int stock, int coins, int unitPrice);

    CBuySkillInfo GetBuySkillInfo() const { return {m_e_skillType, m_i_num, m_i_coin}; }
    // Changes the quantity by `delta`, within 0 .. 99.
    void ChangeNum(int delta, bool playSE = true);
    // Allowed with the hub as it stands now.
    bool IsAllowedNow() const;
    void OnClickOK();

    void Start() override;
    void Step(float dt) override;
    void BackKeyButtons(std::vector<rt::Button*>& out) const override;
    void expose(rt::Exposed& out) const override;

private:
    void Refresh();
};
