/*
 * Builds a tab bar and its buttons, and switches a tab between its chosen and unchosen look.
 * MakeSelectTab fills a set of handles and returns it by value; the switching methods work through
 * those handles and skip the ones that no longer resolve. Tabs know nothing of each other and get
 * no click action here, so the caller has to disable the old tab when it enables a new one.
 */
#include "windows/select_tab_ctrl.h"

#include "base/text_manager.h"
#include "runtime/object.h"
#include "windows/window_kit.h"

namespace {

constexpr float kBarHeight = 104.0f;
constexpr float kTabHeight = 84.0f;

}  // namespace

void CSelectTabCtrl::SetEnable() {
    if (auto* img = SelectBtnImage.get()) img->color = rt::Color(1, 1, 1, 1);
    if (auto* page = TabObj.get()) page->set_active(true);
    if (auto* label = SelectBtnText.get()) label->color = kSelectedLabel;
}

void CSelectTabCtrl::SetDisable() {
    // The image is made clear, not deactivated, so the bar shows through while the button object
    // stays active.
    if (auto* img = SelectBtnImage.get()) img->color = rt::Color(1, 1, 1, 0);
    if (auto* page = TabObj.get()) page->set_active(false);
    if (auto* label = SelectBtnText.get()) label->color = kUnselectedLabel;
}

bool CSelectTabCtrl::IsShown() const {
    const rt::Object* page = TabObj.get();
    // A tab whose page is unset or destroyed counts as not shown.
    return page && page->active_self();
}

rt::Object* MakeTabBar(rt::Object* parent, rt::Vec2 pos, float width) {
    rt::Object* bar = parent->create_child("TabBar");
    bar->set_local_position({pos.x, pos.y, 0});
    bar->add<rt::UiRect>(rt::Vec2{width, kBarHeight});
    auto* back = bar->add<rt::UiImage>("ui/btn_wide");
    back->color = rt::Color::rgb(0x8a6a62);
    back->raycast_target = false;
    return bar;
}

CSelectTabCtrl MakeSelectTab(rt::Object* bar, const std::string& name, const std::string& label, float x, float width,
                             rt::Object* page) {
    CSelectTabCtrl tab;
    rt::Object* o = bar->create_child(name);
    o->set_local_position({x, 0, 0});
    o->add<rt::UiRect>(rt::Vec2{width, kTabHeight});
    auto* img = o->add<rt::UiImage>("ui/btn_wide");
    auto* btn = o->add<rt::Button>();
    // The tab's own look comes from SetEnable / SetDisable; the button only darkens a little
    // while pressed.
    btn->colors.highlighted = rt::Color(1, 1, 1, 1);
    btn->colors.selected = rt::Color(1, 1, 1, 1);
    btn->colors.pressed = rt::Color(0.88f, 0.88f, 0.88f, 1);
    btn->colors.disabled = rt::Color(1, 1, 1, 1);
    btn->colors.fade_duration = 0.0f;
    // The label leaves 18 free on each side: a tab 200 wide gives it 164.
    rt::UiText* text = window_kit::MakeText(o, "Label", label, 36.0f, {width - 36.0f, 64.0f}, {0, 4}, true, false);
    window_kit::FitWidth(text);
    tab.SelectBtn = btn;
    tab.SelectBtnText = text;
    tab.SelectBtnImage = img;
    tab.TabObj = page;
    // This also hides the page passed in, so no page shows until the caller enables one tab.
    tab.SetDisable();
    return tab;
}
