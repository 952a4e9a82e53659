/*
 * Runs the shop: what an item costs, when the free skill box may be used, and what a press on a
 * buy button sets off. A skill item opens the purchase window, and its result is checked and paid
 * for in OnCloseBuySkill. The skill box goes through a longer chain of callbacks: help window,
 * reward video, roulette, then the prize window, with the wait starting only once a prize is
 * given. Coins, stock and the time of the last use live in the game data hub and are read afresh
 * on each step, so the display follows any change. Callbacks hold a handle to the shop and test
 * it, because the shop may be gone when they arrive.
 */
#include "shop/shop_window.h"

#include <charconv>
#include <cstdio>

#include "base/text_manager.h"
#include "base/utils_control.h"
#include "data/game_data_control.h"
#include "runtime/world.h"
#include "services/analytics.h"
#include "services/utils_reward.h"
#include "shop/shop_buy_window.h"
#include "windows/msg_window_items.h"

using ID = TextData_SCT::ID;
using Shop = scr_10_03_MsgWindowShopCtrl;
using ITEM_TYPE = Shop::ITEM_TYPE;

namespace {

// The cool time is kept in minutes, while the clock arithmetic below works in seconds.
constexpr int kCoolSeconds = Shop::SKILL_BOX_COOL_TIME * 60;

// An item outside the list gives UNKNOWN, which on_start takes as a sign to leave the name alone.
ID ItemLabel(int itemType) {
    switch (static_cast<ITEM_TYPE>(itemType)) {
        case ITEM_TYPE::FREE_ITEM:
            return ID::SHOP_01;
        case ITEM_TYPE::SKILL_CLEAN:
            return ID::SKILL_00;
        case ITEM_TYPE::SKILL_BACK:
            return ID::SKILL_02;
        case ITEM_TYPE::SKILL_CHANGE:
            return ID::SKILL_06;
        case ITEM_TYPE::SKILL_LVUP:
            return ID::SKILL_04;
        default:
            return ID::UNKNOWN;
    }
}

// The digits are checked first because from_chars would accept a leading minus: "-5" is refused,
// "07" gives 7. A number too large for an int fails through r.ec.
bool ParseDigits(std::string_view text, int& out) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

// ---- the rules ----

eSKILL_TYPE Shop::SkillOfItem(int itemType) {
    // An item number outside the table counts as an item without a skill, so callers need no range
    // check.
    if (itemType < 0 || itemType >= static_cast<int>(ArrayItemSkill.size())) return eSKILL_TYPE::None;
    return ArrayItemSkill[static_cast<std::size_t>(itemType)];
}

// A price of 0 means not for sale: OnCloseBuySkill refuses it.
int Shop::UnitPrice(int skillType) {
    if (skillType < 0 || skillType >= static_cast<int>(ArraySkillItemCost.size())) return 0;
    return ArraySkillItemCost[static_cast<std::size_t>(skillType)];
}

// Month first, with zeros in front. The padding matters, since ParseSkillBoxTime accepts exactly
// 19 characters with the separators in fixed places.
std::string Shop::FormatSkillBoxTime(const rt::DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute, t.second);
    return buf;
}

std::optional<rt::DateTime> Shop::ParseSkillBoxTime(std::string_view text) {
    // MM/dd/yyyy HH:mm:ss
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    rt::DateTime t;
    // The separators are already checked, so each field can be cut out at its fixed offset.
    if (!ParseDigits(text.substr(0, 2), t.month) || !ParseDigits(text.substr(3, 2), t.day) ||
        !ParseDigits(text.substr(6, 4), t.year) || !ParseDigits(text.substr(11, 2), t.hour) ||
        !ParseDigits(text.substr(14, 2), t.minute) || !ParseDigits(text.substr(17, 2), t.second)) {
        return std::nullopt;
    }
    // The ISO reader knows which dates exist.
    char iso[24];
    // The widths checked above limit the text to 19 characters and its terminator, which fits the
    // 24.
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return rt::DateTime::parse_iso(iso);
}

// The rule itself, free of the hub and clock. A missing or unreadable time counts as ready, so
// damaged data cannot lock the box. A use 10 seconds ago leaves kCoolSeconds - 10; at exactly
// kCoolSeconds the box is ready again.
bool Shop::IsEnableUseSkillBox(std::string_view stored, const rt::DateTime& now, int& remainingSeconds,
                               bool* isFuture) {
    remainingSeconds = 0;
    if (isFuture) *isFuture = false;
    if (stored.empty()) return true;
    const std::optional<rt::DateTime> used = ParseSkillBoxTime(stored);
    if (!used) return true;
    const std::int64_t since = now.to_seconds() - used->to_seconds();
    // The stored time lies ahead of the clock, as after the clock was set back. The full wait is
    // reported and the caller told, so that it can restart the wait from now instead of letting it
    // last until that time comes.
    if (since < 0) {
        if (isFuture) *isFuture = true;
        remainingSeconds = kCoolSeconds;
        return false;
    }
    if (since >= kCoolSeconds) return true;
    remainingSeconds = static_cast<int>(kCoolSeconds - since);
    return false;
}

// Applies the rule to the hub's stored time. This is not a pure query: a time in the future is
// replaced by the present one, so the next call counts down normally. Without a hub or world there
// is no clock to ask, and the box counts as ready.
bool Shop::IsEnableUseSkillBox(int& remainingSeconds) {
    remainingSeconds = 0;
    auto* hub = scr_GameDataControl::Instance();
    if (!hub || !hub->object() || !hub->object()->world()) return true;
    const rt::DateTime now = hub->object()->world()->clock().now();
    bool future = false;
    const bool ok = IsEnableUseSkillBox(hub->GetUseSkillBoxDateTime(), now, remainingSeconds, &future);
    if (future) hub->SetUseSkillBoxDateTime(FormatSkillBoxTime(now));
    return ok;
}

bool Shop::IsEnableUseSkillBox() {
    int remaining = 0;
    return IsEnableUseSkillBox(remaining);
}

// The hours appear only when there are any: 3725 gives 1:02:05, 125 gives 02:05. A negative time
// shows as 00:00.
std::string Shop::CountdownText(int seconds) {
    if (seconds < 0) seconds = 0;
    const int h = seconds / 3600;
    const int m = (seconds / 60) % 60;
    const int s = seconds % 60;
    char buf[24];
    if (h > 0) {
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d", h, m, s);
    } else {
        std::snprintf(buf, sizeof buf, "%02d:%02d", m, s);
    }
    return buf;
}

// ---- buttons and stock ----

void scr_10_03_ShopButtonCtrl::on_start() {
    const ID label = ItemLabel(ItemType);
    if (auto* t = ItemNameText.get(); t && label != ID::UNKNOWN) t->set_text(TextManager::Text(label));
    if (auto* t = TextCoinPrice.get()) {
        const eSKILL_TYPE skill = Shop::SkillOfItem(ItemType);
        if (skill != eSKILL_TYPE::None) t->set_text(std::to_string(Shop::UnitPrice(ToInt(skill))));
    }
    // Hidden at first; the shop window's Step decides when it shows.
    if (auto* o = ObjNewMark.get()) o->set_active(false);
}

// Asks for the state on each step, so the button returns by itself when the wait ends.
void scr_10_03_ShopButtonCtrl::on_step(float /*dt*/) {
    if (static_cast<ITEM_TYPE>(ItemType) == ITEM_TYPE::FREE_ITEM) {
        int remaining = 0;
        const bool ready = Shop::IsEnableUseSkillBox(remaining);
        if (auto* t = BtnBuyTextCtrl.get()) t->set_text(TextManager::Text(ID::SHOP_09));
        if (auto* b = BtnBuy.get()) b->set_interactable(ready);
        if (auto* o = ObjBuyEff.get()) o->set_active(!ready);
        if (auto* o = BGObjCountDown.get()) o->set_active(!ready);
        if (auto* t = TextCountDown.get(); t && !ready) t->set_text(Shop::CountdownText(remaining));
        return;
    }
    // Skill items can be pressed even without enough coins; the purchase window applies that
    // limit.
    if (auto* b = BtnBuy.get()) b->set_interactable(true);
    if (auto* o = ObjBuyEff.get()) o->set_active(false);
    if (auto* o = BGObjCountDown.get()) o->set_active(false);
}

void scr_10_03_ShopButtonCtrl::expose(rt::Exposed& out) const {
    out.add("item", ItemType);
    // The countdown text keeps its last value after the wait, so it is reported only while its
    // plate is shown.
    if (const auto* t = TextCountDown.get(); t && BGObjCountDown.get() && BGObjCountDown->active_self())
        out.add("countdown", t->text());
}

// The handles are optional: the cards set the digit counter, the purchase window the text. Without
// a hub the stock reads 0.
void scr_10_03_ShopSkillInfoCtrl::Refresh() {
    const auto* hub = scr_GameDataControl::Instance();
    const int stock = hub ? hub->GetSkillHave(SkillType) : 0;
    if (auto* n = NumCtrl.get()) n->SetNumber(stock);
    if (auto* t = NumText.get()) t->set_text(std::to_string(stock));
    if (auto* img = SkillImage.get(); img && SkillType >= 0 && SkillType < static_cast<int>(SkillImageSprites.size())) {
        const std::string& sprite = SkillImageSprites[static_cast<std::size_t>(SkillType)];
        // An entry without a picture leaves the current one in place.
        if (!sprite.empty()) img->set_image(sprite);
    }
}

void scr_10_03_ShopSkillInfoCtrl::on_step(float /*dt*/) {
    Refresh();
}

// ---- the window ----

rt::DateTime Shop::Now() const {
    return object()->world()->clock().now();
}

void Shop::Start() {
    MsgFrameWindow::Start();
    // The click handlers keep this handle rather than a bare pointer, so a press that outlives the
    // window does nothing.
    const rt::Handle<Shop> self(this);
    for (const auto& h : BuyItemBtnCtrls) {
        auto* btn = h.get();
        if (!btn || !btn->BtnBuy.get()) continue;
        const int type = btn->ItemType;
        btn->BtnBuy->on_click.add([self, type] {
            if (auto* w = self.get()) w->OnClickBuy(type);
        });
    }
    // Fills in the coins and the new mark at once, before the first regular step.
    Step(0.0f);
}

void Shop::Step(float /*dt*/) {
    if (auto* n = CoinNumCtrl.get()) {
        const auto* hub = scr_GameDataControl::Instance();
        n->SetNumber(hub ? hub->GetCoinPoint() : 0);
    }
    const bool ready = IsEnableUseSkillBox();
    for (const auto& h : BuyItemBtnCtrls) {
        auto* btn = h.get();
        if (btn && static_cast<ITEM_TYPE>(btn->ItemType) == ITEM_TYPE::FREE_ITEM) {
            if (auto* mark = btn->ObjNewMark.get()) mark->set_active(ready);
        }
    }
}

void Shop::OnClickBuy(int itemType) {
    // A press can still arrive after the window was closed.
    if (IsClosed()) return;
    rt::World& world = *object()->world();
    const rt::Handle<Shop> self(this);
    if (static_cast<ITEM_TYPE>(itemType) == ITEM_TYPE::FREE_ITEM) {
        // The button may have been pressed in the frame the wait began.
        if (!IsEnableUseSkillBox()) return;
        ShowMsgWindow_ShopHelp(world, [self](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE r) {
            if (auto* w = self.get()) w->OnCloseRewardSkillBox(r);
        });
        return;
    }
    const eSKILL_TYPE skill = SkillOfItem(itemType);
    // A button without a configured item does nothing.
    if (skill == eSKILL_TYPE::None) return;
    ShowMsgWindow_ShopBuySkill(
        world,
        [self](scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE r) {
            if (auto* w = self.get()) w->OnCloseBuySkill(window, r);
        },
        ToInt(skill));
}

void Shop::OnCloseRewardSkillBox(eCALLBACK_TYPE result) {
    if (result != eCALLBACK_TYPE::Ok) return;
    // Counted when the player agrees to the video, before its outcome is known.
    AnalyticsController::AdsReward(AnalyticsController::eREWARD_AREA::Shop);
    const rt::Handle<Shop> self(this);
    RequestReward([self](AdsManager::eREWARD_RESULT r) {
        if (auto* w = self.get()) w->OnEndSkillBoxRewardShow(r);
    });
}

void Shop::OnEndSkillBoxRewardShow(AdsManager::eREWARD_RESULT result) {
    // A video skipped or failed gives nothing, and the box stays ready.
    if (result != AdsManager::eREWARD_RESULT::SHOW || IsClosed()) return;
    // The shop is checked for being closed above, since it may have been closed while the video
    // ran.
    ReqCallSkillRoulette();
}

void Shop::ReqCallSkillRoulette() {
    // Only what this roulette draws counts: an earlier draw left in the hub does not.
    if (auto* hub = scr_GameDataControl::Instance()) hub->SetSkillType(ToInt(eSKILL_TYPE::None));
    const rt::Handle<Shop> self(this);
    ShowMsgWindow_RouLatte(
        *object()->world(),
        [self](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE r) {
            if (auto* w = self.get()) w->OnCloseSkillRoulette(r);
        },
        ToInt(eROULATTE_TYPE::Shop));
}

void Shop::OnCloseSkillRoulette(eCALLBACK_TYPE result) {
    auto* hub = scr_GameDataControl::Instance();
    if (result != eCALLBACK_TYPE::Ok || !hub || IsClosed()) return;
    const int skill = hub->GetSkillType();
    // Still None means that the roulette drew nothing; the box then stays ready, as no time is
    // stored.
    if (skill <= ToInt(eSKILL_TYPE::None) || skill >= ToInt(eSKILL_TYPE::nMax)) return;
    m_e_skillBoxGetSkillType = static_cast<eSKILL_TYPE>(skill);
    m_e_skillBoxAddSkillNum = 1;
    // Read before the stock changes, so the prize window can show the step from before to after,
    // such as 4 to 5.
    const int before = hub->GetSkillHave(skill);
    const rt::Handle<Shop> self(this);
    ShowMsgWindow_ItemEtc(
        *object()->world(),
        [self](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE) {
            if (auto* w = self.get()) w->OnCloseSkillBoxGet();
        },
        CMsgWinItemEtcPrm(TextManager::Text(ID::SHOP_01), hub->GetSkillName(skill), eROULATTE_TYPE::Shop, 1, before,
                          before + 1, true, false),
        TextManager::Text(ID::OK));
    // The second argument is the number to add, not the new total, as in OnCloseBuySkill.
    hub->SetSkillHave(skill, 1);
    // The wait begins here, with the prize, so a cancelled roulette costs the player nothing. The
    // save comes last to hold both the skill and the time.
    hub->SetUseSkillBoxDateTime(FormatSkillBoxTime(Now()));
    hub->ShopSave();
}

void Shop::OnCloseSkillBoxGet() {
    m_e_skillBoxGetSkillType = eSKILL_TYPE::None;
    m_e_skillBoxAddSkillNum = 0;
}

void Shop::OnCloseBuySkill(scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE result) {
    if (result != eCALLBACK_TYPE::Ok) return;
    // Gives null for a window of another kind, which ends the purchase below.
    auto* buy = dynamic_cast<scr_10_03_MsgWindowShopBuySkillCtrl*>(window);
    auto* hub = scr_GameDataControl::Instance();
    if (!buy || !hub) return;
    const auto info = buy->GetBuySkillInfo();
    const int skill = ToInt(info.m_e_skillType);
    // The total must match this price: at 30 a piece, 3 pieces must come to 90. An unknown skill
    // has price 0 and is refused.
    const int unit = UnitPrice(skill);
    // Checked again against the coins and stock of this moment, whatever the window let through.
    if (unit <= 0 || info.m_i_num > NUM_MAX || info.m_i_coin != unit * info.m_i_num ||
        !scr_10_03_MsgWindowShopBuySkillCtrl::IsBuyAllowed(info.m_i_num, hub->GetSkillHave(skill), hub->GetCoinPoint(),
                                                           unit)) {
        return;
    }
    // Everything that can refuse the purchase lies above, so coins and stock change together and
    // are saved once.
    hub->AddCoinPoint(-info.m_i_coin);
    hub->SetSkillHave(skill, info.m_i_num);
    AnalyticsController::ShopBuySkill(info.m_e_skillType);
    hub->ShopSave();
}

// A handler in m_RequestReward takes the place of the ad service. If neither is there, `done` is
// still called, with FAIL, so the caller always gets an answer on that path.
void Shop::RequestReward(std::function<void(AdsManager::eREWARD_RESULT)> done) {
    if (m_RequestReward) {
        m_RequestReward(std::move(done));
        return;
    }
    UtilsControl* utils = UtilsControl::Instance();
    if (!utils) {
        done(AdsManager::eREWARD_RESULT::FAIL);
        return;
    }
    // Set before the request, so a result that comes at once already has its receiver.
    UtilsReward::SetOnEndRewardEventCallback(*utils, std::move(done));
    UtilsReward::ReqCallReward(*utils);
}

void Shop::expose(rt::Exposed& out) const {
    MsgFrameWindow::expose(out);
    int remaining = 0;
    const bool ready = IsEnableUseSkillBox(remaining);
    out.add("skill_box_ready", ready);
    // The wait is left out when the box is ready, instead of being reported as 0.
    if (!ready) out.add("skill_box_wait", remaining);
}
