// The skill shop the menu opens (ShowMsgWindow_MenuShop): the four skill items for coins, any
// quantity up to 99 a purchase (the purchase window, shop_buy_window.h), and the free skill box:
// a rewarded video, then the item roulette, then one skill item; the box then waits 15 minutes.
//
// The skill box's time is the device's local time of the last prize, kept as
// "MM/dd/yyyy HH:mm:ss". A time that cannot be read counts as no time. A time later than now
// (the clock was set back) is moved to now, so the box never waits more than 15 minutes from the
// moment the player can see it waiting; the countdown shows the whole wait, hours included if
// there ever were any ("14:59", "1:03:07").
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "data/game_types.h"
#include "runtime/clock.h"
#include "services/ads_manager.h"
#include "windows/cmn_num_control.h"
#include "windows/msg_window_frames.h"

class scr_GameDataControl;

// One button of the shop: its item's name, the button, its price and, on the skill box, the
// countdown and the dimming while the box waits.
class scr_10_03_ShopButtonCtrl : public rt::Component {
public:
    int ItemType = -1;  // an ITEM_TYPE of the shop window
    rt::Handle<rt::UiText> ItemNameText;
    rt::Handle<rt::Button> BtnBuy;
    rt::Handle<rt::UiText> BtnBuyTextCtrl;
    rt::Handle<rt::UiText> TextCoinPrice;
    rt::Handle<rt::Object> ObjBuyEff;
    rt::Handle<rt::UiText> TextCountDown;
    rt::Handle<rt::Object> BGObjCountDown;
    rt::Handle<rt::Object> ObjNewMark;

    void on_start() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;
};

// The stock of one skill: a digit counter (or a text) and the skill's picture.
class scr_10_03_ShopSkillInfoCtrl : public rt::Component {
public:
    int SkillType = 0;  // eSKILL_TYPE
    rt::Handle<scr_10_00_CmnNumBaseControl> NumCtrl;
    rt::Handle<rt::UiText> NumText;
    rt::Handle<rt::UiImage> SkillImage;
    std::array<std::string, 5> SkillImageSprites;  // by eSKILL_TYPE

    void on_step(float dt) override;
    // Shows the stock now (also every frame).
    void Refresh();
};

class scr_10_03_MsgWindowShopCtrl : public scr_10_03_MsgWindowShopFrame {
public:
    enum class ITEM_TYPE : int {
        NONE = -1,
        FREE_ITEM = 0,
        SKILL_CLEAN = 2,
        SKILL_BACK = 3,
        SKILL_CHANGE = 4,
        SKILL_LVUP = 5,
    };

    static constexpr int SKILL_BOX_COOL_TIME = 15;  // minutes between two skill boxes
    static constexpr int BUY_SKILL_MAX = 999;       // the largest stock of one skill after a purchase
    static constexpr int NUM_MAX = 99;              // the largest quantity of one purchase

    // Unit prices by eSKILL_TYPE.
    static constexpr std::array<int, 5> ArraySkillItemCost = {0, 500, 1000, 700, 2000};
    // The skill behind each ITEM_TYPE value 0 .. 5.
    static constexpr std::array<eSKILL_TYPE, 6> ArrayItemSkill = {eSKILL_TYPE::None,   eSKILL_TYPE::None,
                                                                  eSKILL_TYPE::Clean,  eSKILL_TYPE::Back,
                                                                  eSKILL_TYPE::Change, eSKILL_TYPE::LvUp};

    // ---- configured by the template ----
    rt::Handle<scr_10_00_CmnNumBaseControl> CoinNumCtrl;
    std::vector<rt::Handle<scr_10_03_ShopButtonCtrl>> BuyItemBtnCtrls;

    // ---- state: the skill box prize being shown ----
    eSKILL_TYPE m_e_skillBoxGetSkillType = eSKILL_TYPE::None;
    int m_e_skillBoxAddSkillNum = 0;

    // How the skill box's video is asked for (SHOW, SKIP or FAIL exactly once); by default the
    // utilities' rewarded request. Tests put their own here.
    using RewardRequest = std::function<void(std::function<void(AdsManager::eREWARD_RESULT)>)>;
    RewardRequest m_RequestReward;

    // ---- the rules ----
    // The skill of an item type; None for the skill box and for any value outside the table.
    static eSKILL_TYPE SkillOfItem(int itemType);
    // The unit price of a skill, 0 outside the table.
    static int UnitPrice(int skillType);
    // Whether the box can be opened at `now` after a prize at `stored`; otherwise the seconds left.
    // `stored` later than now reports *isFuture and a full wait.
    static bool IsEnableUseSkillBox(std::string_view stored, const rt::DateTime& now, int& remainingSeconds,
                                    bool* isFuture = nullptr);
    // The same for the game: the hub's time and the device's clock; a time later than now is moved
    // to now (in the hub).
    static bool IsEnableUseSkillBox(int& remainingSeconds);
    static bool IsEnableUseSkillBox();
    // "MM/dd/yyyy HH:mm:ss" and back (nullopt for any other text or an impossible date).
    static std::string FormatSkillBoxTime(const rt::DateTime& t);
    static std::optional<rt::DateTime> ParseSkillBoxTime(std::string_view text);
    // "MM:SS", or "H:MM:SS" from an hour up.
    static std::string CountdownText(int seconds);

    // ---- operations ----
    void OnClickBuy(int itemType);
    void OnCloseRewardSkillBox(eCALLBACK_TYPE result);
    void OnEndSkillBoxRewardShow(AdsManager::eREWARD_RESULT result);
    void ReqCallSkillRoulette();
    void OnCloseSkillRoulette(eCALLBACK_TYPE result);
    void OnCloseSkillBoxGet();
    void OnCloseBuySkill(scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE result);

    void Start() override;
    void Step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    void RequestReward(std::function<void(AdsManager::eREWARD_RESULT)> done);
    rt::DateTime Now() const;
};
