#include "windows/back_key.h"

#include <vector>

#include "runtime/draw.h"
#include "runtime/world.h"
#include "windows/msg_window_base_control.h"

namespace {

// The sorting order a window is drawn at: that of the nearest canvas at or above its object.
int SortingOrder(const scr_10_00_MsgWindowBaseControl& window) {
    if (const rt::Canvas* canvas = window.m_Canvas.get()) return canvas->sorting_order;
    for (const rt::Object* o = window.object(); o; o = o->parent()) {
        if (const auto* canvas = o->get<rt::Canvas>()) return canvas->sorting_order;
    }
    return 0;
}

bool Live(const rt::Component& c) {
    return c.active_and_enabled() && !c.object()->destroying();
}

}  // namespace

scr_10_00_MsgWindowBaseControl* TopMsgWindow(const rt::World& world) {
    std::vector<scr_10_00_MsgWindowBaseControl*> windows;
    world.hidden_root()->get_all_in_children(windows);
    scr_10_00_MsgWindowBaseControl* top = nullptr;
    int topOrder = 0;
    for (scr_10_00_MsgWindowBaseControl* w : windows) {
        if (!Live(*w) || w->IsClosed()) continue;
        // The tree lists older roots first: among equal orders the newer window wins.
        const int order = SortingOrder(*w);
        if (!top || order >= topOrder) {
            top = w;
            topOrder = order;
        }
    }
    return top;
}

ScreenBack* ScreenBack::Current(const rt::World& world) {
    std::vector<ScreenBack*> screens;
    world.hidden_root()->get_all_in_children(screens);
    ScreenBack* current = nullptr;
    for (ScreenBack* s : screens) {
        if (Live(*s)) current = s;
    }
    return current;
}

void ScreenBack::on_awake() {
    BackKeyControl::Ensure(*world());
}

BackKeyControl* BackKeyControl::Ensure(rt::World& world) {
    if (BackKeyControl* existing = InstanceHandle(world).live()) return existing;
    rt::Object* root = world.create("BackKeyControl");
    root->set_persistent(true);
    auto* control = root->add<BackKeyControl>();
    return control->IsDuplicate() ? nullptr : control;
}

void BackKeyControl::Press() {
    rt::World& w = *world();
    if (w.scenes().loading()) return;
    if (scr_10_00_MsgWindowBaseControl* window = TopMsgWindow(w)) {
        // A window that offers no way back must be answered: the key does nothing then.
        window->OnBackKey();
        return;
    }
    if (ScreenBack* screen = ScreenBack::Current(w); screen && screen->m_OnBack) {
        const auto onBack = screen->m_OnBack;  // the action may replace the screen
        onBack();
    }
}

void BackKeyControl::on_step(float /*dt*/) {
    // Copied: a press may open windows that read the keys of this frame as well.
    const std::vector<rt::Key> keys = world()->input().keys_pressed();
    for (rt::Key key : keys) {
        if (key == rt::Key::Escape) Press();
    }
}
