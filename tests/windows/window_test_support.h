// A world with the window templates, an event system and helpers to step and tap.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_manager.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"
#include "windows/msg_window_base_control.h"
#include "windows/msg_window_templates.h"
#include "windows/pup_msg_bg.h"
#include "windows/result_log.h"

// Drives message windows without drawing them: a test opens one in the world, advances time or
// taps, then reads back which windows are open and what they show. Taps go in through the world's
// input and take effect as the world steps, so window state should be read after a step. Lookups
// scan the world's root objects afresh on each call, and none of the pointers they return are
// owned by the caller.
class WindowWorld : public ::testing::Test {
protected:
    // Thirty steps make one second of world time, so step(15) advances half a second.
    static constexpr float kDt = 1.0f / 30.0f;

    WindowWorld() {
        TextManager::SetLanguageOverride("en");
        es = rt::EventSystem::ensure(w);
        RegisterMsgWindowTemplates(w);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            w.input().begin_frame();
            w.step(kDt);
        }
    }
    // A press and a release at a y-up screen point, a frame each.
    void tap_at(rt::Vec2 p) {
        w.input().begin_frame();
        w.input().mouse_button(true, p);
        w.step(kDt);
        w.input().begin_frame();
        w.input().mouse_button(false, p);
        w.step(kDt);
    }
    void tap(const rt::Object& obj) { tap_at(rt::ui_to_screen(obj, w.screen_size()).apply({0, 0})); }
    void tap_backdrop() { tap_at({12, 12}); }

    // The open window of a template kind, the newest first.
    scr_10_00_MsgWindowBaseControl* window(const std::string& kind) {
        // The scan doesn't stop at the first match: a later root overwrites an earlier one, so the
        // last in root order wins. Null means none is open.
        scr_10_00_MsgWindowBaseControl* found = nullptr;
        for (rt::Object* r : w.roots()) {
            if (r->destroying()) continue;
            if (auto* win = r->get<scr_10_00_MsgWindowBaseControl>(); win && win->m_Kind == kind) found = win;
        }
        return found;
    }
    std::vector<scr_10_00_MsgWindowBaseControl*> open_windows() {
        std::vector<scr_10_00_MsgWindowBaseControl*> out;
        for (rt::Object* r : w.roots()) {
            if (r->destroying()) continue;
            if (auto* win = r->get<scr_10_00_MsgWindowBaseControl>()) out.push_back(win);
        }
        return out;
    }
    rt::Object* part(scr_10_00_MsgWindowBaseControl* win, const std::string& name) {
        return win ? win->object()->find_deep(name) : nullptr;
    }
    std::string label(scr_10_00_MsgWindowBaseControl* win, const std::string& button) {
        rt::Object* o = part(win, button);
        auto* t = o ? o->get_in_children<rt::UiText>(true) : nullptr;
        // The marker keeps a missing window, button or text apart from a label that is present but
        // empty.
        return t ? t->text() : "<none>";
    }
    bool shown(scr_10_00_MsgWindowBaseControl* win, const std::string& name) {
        rt::Object* o = part(win, name);
        return o && o->active_in_hierarchy();
    }
    PupMsgBG* bg() { return PupMsgBG::Instance(); }

    // A handler that records every result it gets.
    struct Recorder {
        std::vector<eCALLBACK_TYPE> results;
        MessageWindowResultHandller handler() {
            // The lambda captures this recorder by address, so the recorder must stay in place and
            // outlive every window that could still call it.
            return [this](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE t) { results.push_back(t); };
        }
    };

    rt::World w;
    rt::EventSystem* es = nullptr;
};
