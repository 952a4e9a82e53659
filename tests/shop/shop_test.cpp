// The skill shop: the purchase rule at its limits, a purchase through the window and its second
// check, and the skill box's 15-minute wait against the device's clock.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gallery/menu_world.h"
#include "shop/shop_buy_window.h"
#include "shop/shop_window.h"

namespace {

using Shop = scr_10_03_MsgWindowShopCtrl;
using Buy = scr_10_03_MsgWindowShopBuySkillCtrl;
using Reward = AdsManager::eREWARD_RESULT;

// Tests the shop on two levels: first the static rules for prices, limits, the skill box's wait
// and its countdown text, then the windows themselves in the menu world. There a card's button
// opens a second window, and the outcome is read from the hub's coins and stock, the stored
// preferences and the buttons. The window tests replace the shop's reward request to choose how a
// video ends, and set the world's clock to move the wait along.
TEST(ShopRules, APurchaseAtItsLimits) {
    const struct {
        const char* name;
        int num, stock, coins, unit;
        bool allowed;
    } cases[] = {
        {"exactly enough coins", 2, 0, 1000, 500, true},
        {"one coin short", 2, 0, 999, 500, false},
        {"stock reaches 999", 1, 998, 5000, 500, true},
        {"stock already at 999", 1, 999, 5000, 500, false},
        {"stock would pass 999", 2, 998, 5000, 500, false},
        {"quantity 0", 0, 0, 5000, 500, false},
        {"quantity 99", 99, 0, 99 * 2000, 2000, true},
        {"quantity 100", 100, 0, 1000000, 1, false},
        {"a price past int", 99, 0, 2000000000, 30000000, false},
    };
    // A purchase needs a quantity of 1 to 99, a stock of at most 999 afterwards and enough coins.
    // In the last case 99 * 30000000 is 2970000000, above the int limit of 2147483647; wrapped to
    // 32 bits it would be negative and seem affordable, so the rule must not compare a wrapped
    // product.
    for (const auto& c : cases)
        EXPECT_EQ(Buy::IsBuyAllowed(c.num, c.stock, c.coins, c.unit), c.allowed) << c.name;
    // The four skills and nothing else have a price.
    EXPECT_EQ(Shop::UnitPrice(ToInt(eSKILL_TYPE::Back)), 500);
    EXPECT_EQ(Shop::UnitPrice(ToInt(eSKILL_TYPE::Change)), 1000);
    EXPECT_EQ(Shop::UnitPrice(ToInt(eSKILL_TYPE::Clean)), 700);
    EXPECT_EQ(Shop::UnitPrice(ToInt(eSKILL_TYPE::LvUp)), 2000);
    EXPECT_EQ(Shop::UnitPrice(ToInt(eSKILL_TYPE::None)), 0);
    EXPECT_EQ(Shop::UnitPrice(9), 0);
    // Item numbers that stand for no skill, negative ones included, give None, whose price is 0.
    EXPECT_EQ(Shop::SkillOfItem(1), eSKILL_TYPE::None);
    EXPECT_EQ(Shop::SkillOfItem(6), eSKILL_TYPE::None);
    EXPECT_EQ(Shop::SkillOfItem(-3), eSKILL_TYPE::None);
}

TEST(ShopRules, TheSkillBoxWaitsFifteenMinutes) {
    const rt::DateTime now = *rt::DateTime::parse_iso("2025-03-01T10:00:00");
    const struct {
        const char* name;
        std::string stored;
        bool ready;
        int remaining;
        bool future;
    } cases[] = {
        {"never used", "", true, 0, false},
        {"14:59 ago", "03/01/2025 09:45:01", false, 1, false},
        {"15:00 ago", "03/01/2025 09:45:00", true, 0, false},
        {"a moment ago", "03/01/2025 10:00:00", false, 900, false},
        {"yesterday", "02/28/2025 10:00:00", true, 0, false},
        {"the clock set back by a day", "03/02/2025 10:00:00", false, 900, true},
        {"unreadable", "soon", true, 0, false},
        {"an impossible date", "02/30/2025 09:59:00", true, 0, false},
        {"the other order of day and month", "2025-03-01 09:59:00", true, 0, false},
    };
    for (const auto& c : cases) {
        // No case expects -1, so the call has to write the remaining time even when the box is
        // ready.
        int remaining = -1;
        bool future = false;
        // The wait is 900 seconds and ends on the exact second: 899 seconds after use leaves 1,
        // 900 leaves 0. A stamp a day ahead is held to 900 and not 900 + 86400. Text that is no
        // valid date counts as never used, so a damaged preference cannot lock the box.
        EXPECT_EQ(Shop::IsEnableUseSkillBox(c.stored, now, remaining, &future), c.ready) << c.name;
        EXPECT_EQ(remaining, c.remaining) << c.name;
        EXPECT_EQ(future, c.future) << c.name;
    }
    EXPECT_EQ(Shop::FormatSkillBoxTime(now), "03/01/2025 10:00:00");
    EXPECT_EQ(Shop::ParseSkillBoxTime("03/01/2025 10:00:00"), now);
    // The whole wait, hours included.
    EXPECT_EQ(Shop::CountdownText(900), "15:00");
    EXPECT_EQ(Shop::CountdownText(899), "14:59");
    EXPECT_EQ(Shop::CountdownText(5), "00:05");
    // 3787 is 1 * 3600 + 3 * 60 + 7. The hour appears only when there is one, while minutes and
    // seconds keep two digits.
    EXPECT_EQ(Shop::CountdownText(3787), "1:03:07");
    EXPECT_EQ(Shop::CountdownText(-4), "00:00");
}

// Opens the shop with a scripted video in place of the real reward request. The replacement
// captures the fixture and reads `answer` at each request, so a test can change the outcome
// between two presses.
class ShopWindowTest : public MenuWorld {
protected:
    Shop* Open() {
        scr_10_00_MsgWindowBaseControl::ShowMsgWindow_MenuShop(w, nullptr);
        auto* s = dynamic_cast<Shop*>(window("Shop"));
        if (s) {
            s->m_RequestReward = [this](std::function<void(Reward)> done) {
                ++requests;
                // The answer arrives inside the request itself, before it returns. With `answer`
                // empty the request is only counted and `done` is never called.
                if (answer) done(*answer);
            };
        }
        step(2);
        return s;
    }
    Buy* Purchase() { return dynamic_cast<Buy*>(window("ShopBuySkill")); }
    // The buy button of a card of the shop: 0 the skill box, then Back, Change, Clean, LvUp.
    void Press(Shop* s, int card) {
        s->BuyItemBtnCtrls[static_cast<std::size_t>(card)]->BtnBuy->click();
        step();
    }

    std::optional<Reward> answer;
    int requests = 0;
};

TEST_F(ShopWindowTest, ABoughtSkillIsPaidForAndSaved) {
    hub->SetCoinPoint(2000);
    Shop* s = Open();
    ASSERT_NE(s, nullptr);
    Press(s, 1);
    Buy* buy = Purchase();
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->m_i_num, 1);
    click(buy, "BtnUp");
    click(buy, "BtnUp");
    EXPECT_EQ(buy->m_i_num, 3);
    // m_i_coin is the total for the chosen quantity, not the player's coins: 3 * 500.
    EXPECT_EQ(buy->m_i_coin, 1500);
    EXPECT_TRUE(buy->BtnOK->interactable());
    click(buy, "BtnUp");  // 2000 coins for 4: exactly enough
    EXPECT_TRUE(buy->BtnOK->interactable());
    click(buy, "BtnUp");  // 5: one short
    EXPECT_FALSE(buy->BtnOK->interactable());
    EXPECT_NE(buy->NumText->color, Buy::kNumColor) << "the quantity turns red";
    // Back to 4, as OK stays disabled at 5, where 2500 coins would be needed.
    click(buy, "BtnDown");
    click(buy, "BtnOK");
    step();
    EXPECT_EQ(Purchase(), nullptr);
    EXPECT_EQ(hub->GetCoinPoint(), 0);
    EXPECT_EQ(hub->GetBackSkillHave(), 4);
    // The hub and the stored values are compared separately: the purchase itself has to save,
    // since the test asks for no save.
    EXPECT_EQ(stored_int("CoinPoint"), 0);
    EXPECT_EQ(stored_int("BackHaveNum"), 4);
}

TEST_F(ShopWindowTest, APurchaseIsCheckedAgainWhenItIsConfirmed) {
    hub->SetCoinPoint(1000);
    Shop* s = Open();
    ASSERT_NE(s, nullptr);
    Press(s, 1);
    Buy* buy = Purchase();
    ASSERT_NE(buy, nullptr);
    // The argument is a step and not a quantity: the window opens at 1, so this makes 2.
    buy->ChangeNum(1);  // 2 for 1000
    // The coins went elsewhere in the same frame, after the button was last drawn.
    hub->SetCoinPoint(600);
    // Calls the handler directly, so the state of the button plays no part: 1000 is more than the
    // 600 coins left, and the window has to stay open.
    buy->OnClickOK();
    EXPECT_FALSE(buy->IsClosed());
    // An OK forced through anyway is checked by the shop against the coins of that moment.
    buy->ReqClose(eCALLBACK_TYPE::Ok);
    step();
    EXPECT_EQ(hub->GetCoinPoint(), 600);
    EXPECT_EQ(hub->GetBackSkillHave(), 0);

    // Stock at its limit: nothing is bought.
    hub->SetCoinPoint(5000);
    hub->SetSkillHave(ToInt(eSKILL_TYPE::LvUp), 999);
    Press(s, 4);
    buy = Purchase();
    ASSERT_NE(buy, nullptr);
    // The 5000 coins would cover the 2000, so only the stock, which would reach 1000, disables the
    // button.
    EXPECT_FALSE(buy->BtnOK->interactable());
    buy->ReqClose(eCALLBACK_TYPE::Ok);
    step();
    EXPECT_EQ(hub->GetCoinPoint(), 5000);
    EXPECT_EQ(hub->GetSkillHave(ToInt(eSKILL_TYPE::LvUp)), 999);

    // A button whose item is not configured opens nothing.
    s->OnClickBuy(1);
    s->OnClickBuy(42);
    step();
    EXPECT_EQ(Purchase(), nullptr);
}

TEST_F(ShopWindowTest, TheSkillBoxGivesOneSkillAfterAWatchedVideoAndThenWaits) {
    Shop* s = Open();
    ASSERT_NE(s, nullptr);
    // ASSERT_NE returns from the function it stands in, here only the lambda; the test goes on
    // after a failed confirm.
    auto confirm = [&] {
        Press(s, 0);
        auto* help = window("ShopHelp");
        ASSERT_NE(help, nullptr);
        click(help, "BtnOK");
        step();
    };
    // Neither outcome may start the wait, or the second pass could not open the help window again.
    for (Reward r : {Reward::SKIP, Reward::FAIL}) {
        answer = r;
        confirm();
        EXPECT_EQ(window("Roulatte"), nullptr);
        EXPECT_TRUE(Shop::IsEnableUseSkillBox()) << "nothing watched, nothing waits";
    }
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(s->BuyItemBtnCtrls[0]->ObjNewMark->active_in_hierarchy());

    answer = Reward::SHOW;
    confirm();
    ASSERT_NE(window("Roulatte"), nullptr);
    // The roulette lands on a Clean item.
    hub->SetSkillType(ToInt(eSKILL_TYPE::Clean));
    // Calls the close handler with the skill already set in the hub, so the result does not depend
    // on where the roulette would stop.
    s->OnCloseSkillRoulette(eCALLBACK_TYPE::Ok);
    step();
    EXPECT_EQ(hub->GetCleanSkillHave(), 1);
    EXPECT_EQ(prefs.get_string("UseSkillBoxDateTime", ""), "03/01/2025 10:00:00");
    EXPECT_FALSE(Shop::IsEnableUseSkillBox());
    EXPECT_FALSE(s->BuyItemBtnCtrls[0]->BtnBuy->interactable());
    EXPECT_EQ(s->BuyItemBtnCtrls[0]->TextCountDown->text(), "15:00");

    // 899 seconds after the stamp, the last second in which the box is still closed.
    w.clock().set(*rt::DateTime::parse_iso("2025-03-01T10:14:59"));
    step();
    EXPECT_EQ(s->BuyItemBtnCtrls[0]->TextCountDown->text(), "00:01");
    // Goes past the disabled button, so the handler has to check the wait by itself.
    s->OnClickBuy(ToInt(Shop::ITEM_TYPE::FREE_ITEM));
    step();
    EXPECT_EQ(window("ShopHelp"), nullptr) << "a press in the last second opens nothing";

    // The clock set back an hour: the wait starts again from now, never longer than 15 minutes.
    w.clock().set(*rt::DateTime::parse_iso("2025-03-01T09:14:59"));
    step();
    int remaining = 0;
    EXPECT_FALSE(Shop::IsEnableUseSkillBox(remaining));
    EXPECT_EQ(remaining, 900);
    // The stored stamp itself moves back from 10:00:00. Were only the remaining time held to 900,
    // the box would stay closed until the clock reached 10:15:00.
    EXPECT_EQ(hub->GetUseSkillBoxDateTime(), "03/01/2025 09:14:59");

    // Exactly 900 seconds after the new stamp of 09:14:59.
    w.clock().set(*rt::DateTime::parse_iso("2025-03-01T09:29:59"));
    step();
    EXPECT_TRUE(Shop::IsEnableUseSkillBox());
    EXPECT_TRUE(s->BuyItemBtnCtrls[0]->BtnBuy->interactable());
}

}  // namespace
