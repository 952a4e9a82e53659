/*
 * Plays a player's input from script commands: presses, releases, typed text and keys, spread over
 * frames. The two multi-frame commands check their arguments and target before any input is sent,
 * press the target at once and queue the remaining steps as one action a frame. After those frames
 * a condition is polled until the widget has settled, and the reply then reads the result back
 * from the widget itself. Targets are held through handles, because the game may destroy them
 * between steps. Pausing and resuming answer at once and change the world's pause state and clock
 * instead of its input.
 */
#include "app/input_commands.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "app/driver.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"
#include "shell/system_base_control.h"

namespace app {

namespace {

using CommandError = AutomationDriver::CommandError;

// Throws instead of returning null, so callers use the result unchecked. An object already being
// destroyed counts as absent, and an inactive one gets its own message.
rt::Object* ActiveObjectAt(rt::World& world, const std::string& path) {
    // The shape is checked before the lookup, so that a slip such as "a//b" or "/a" is told apart
    // from a path that names nothing.
    const bool well_formed =
        !path.empty() && path.front() != '/' && path.back() != '/' && path.find("//") == std::string::npos;
    if (!well_formed) throw CommandError("bad object path '" + path + "': names joined by single slashes");
    rt::Object* obj = world.find(path);
    if (!obj || obj->destroying()) throw CommandError("no object at '" + path + "'");
    if (!obj->active_in_hierarchy()) throw CommandError("'" + path + "' is not active");
    return obj;
}

// The whole word must be the number: "3x" leaves the x unread and is refused. from_chars also
// accepts "inf" and "nan", so the finite check is what keeps them out of the range comparisons of
// the callers.
double Number(const std::string& s, const char* what) {
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) {
        throw CommandError(std::string("bad ") + what + " '" + s + "'");
    }
    return v;
}

// What a multi-frame command found wrong on the way; reported with its answer.
struct Trouble {
    // Empty while all is well. An action returns nothing, so it leaves its message here and the
    // command's until throws it.
    std::string error;
};

// Presses and releases at an object's centre, a frame each.
void Press(rt::World& world, rt::Object& obj) {
    // The point is worked out at each call, so a release lands where the object is by then, even
    // if it has moved since the press.
    world.input().mouse_button(true, AutomationDriver::screen_point_of(world, obj));
}
void Release(rt::World& world, rt::Object& obj) {
    world.input().mouse_button(false, AutomationDriver::screen_point_of(world, obj));
}

// The row of entry `index` in a drop-down's open list, scrolled into the middle of the view.
rt::Object* ListRow(rt::Dropdown& dropdown, int index) {
    // Handles both layouts: rows under "Content" when the items scroll, or directly under "Items"
    // when they do not. Gives null when there is no list object or no such row.
    rt::Object* list = dropdown.list_object();
    rt::Object* items = list ? list->find("Items") : nullptr;
    if (!items) return nullptr;
    const std::string name = "Item" + std::to_string(index);
    if (auto* scroll = items->get<rt::ScrollView>()) {
        rt::Object* row = items->find("Content/" + name);
        const auto* view = scroll->rect();
        const auto* rect = row ? row->get<rt::UiRect>() : nullptr;
        if (row && view && rect) {
            const float row_h = rect->rect_size().y;
            // Assumes rows of equal height. With rows of 40 in a view of 200, entry 5 gives 200 -
            // 80 = 120, which leaves 80 above the row and 80 below it. The value is not limited
            // here: entry 0 gives -80.
            scroll->set_scroll_offset(row_h * static_cast<float>(index) - (view->rect_size().y - row_h) * 0.5f);
        }
        return row;
    }
    return items->find(name);
}

}  // namespace

// The handlers keep a reference to the world, so it must outlive the driver's use of them.
void AddInputCommands(rt::World& world, AutomationDriver& driver) {
    driver.add_deferred_command("choose", [&world](const std::vector<std::string>& args) {
        if (args.size() < 2) throw CommandError("choose wants a drop-down path and an entry number");
        rt::Object* obj = ActiveObjectAt(world, args[0]);
        auto* dropdown = obj->get<rt::Dropdown>();
        if (!dropdown) throw CommandError("no drop-down list at '" + args[0] + "'");
        const double n = Number(args[1], "entry number");
        // Refuses "2.5", negative numbers and the option count itself; in a list of three, 0 to 2
        // pass. This also keeps the cast to int below within range.
        if (n != std::floor(n) || n < 0 || n >= static_cast<double>(dropdown->options.size())) {
            throw CommandError("the list at '" + args[0] + "' has no entry " + args[1]);
        }
        if (!dropdown->interactable()) throw CommandError("the list at '" + args[0] + "' cannot be used now");
        const int index = static_cast<int>(n);
        // The actions run in later frames, when the drop-down may be gone; the handle then gives
        // null, where a plain pointer would dangle.
        const rt::Handle<rt::Dropdown> target(dropdown);
        auto trouble = std::make_shared<Trouble>();
        auto row = std::make_shared<rt::Handle<rt::Object>>();
        Press(world, *obj);
        AutomationDriver::Deferred d;
        // One frame for the press and one for each of the three actions; then up to ten more for
        // the list to close.
        d.frames = 4;
        d.patience = 10;
        d.actions.push_back([&world, target] {
            if (auto* dd = target.get()) Release(world, *dd->object());
        });
        // The row is looked up only now, after the release has had a frame to open the list. If
        // that fails, the shared row handle stays empty and the next action releases nothing.
        d.actions.push_back([&world, target, index, row, trouble] {
            auto* dd = target.get();
            rt::Object* r = dd && dd->is_open() ? ListRow(*dd, index) : nullptr;
            if (!r) {
                trouble->error = "the list did not open";
                return;
            }
            *row = r;
            Press(world, *r);
        });
        d.actions.push_back([&world, row] {
            if (rt::Object* r = row->get()) Release(world, *r);
        });
        // A message left by an action is thrown before the list is looked at; otherwise a list
        // that never opened would pass for one that has closed again.
        d.until = [target, trouble] {
            if (!trouble->error.empty()) throw std::runtime_error(trouble->error);
            const auto* dd = target.get();
            if (!dd) throw std::runtime_error("the drop-down list went away");
            return !dd->is_open();
        };
        // A closed list does not prove that the right row was hit, so the value is compared with
        // the wanted entry before answering.
        d.reply = [target, index] {
            const auto* dd = target.get();
            if (!dd) throw std::runtime_error("the drop-down list went away");
            if (dd->value() != index) throw std::runtime_error("entry " + std::to_string(index) + " was not taken");
            return Json{{"value", dd->value()}, {"option", dd->selected_text()}};
        };
        return d;
    });

    driver.add_deferred_command("type", [&world](const std::vector<std::string>& args) {
        if (args.size() < 2) throw CommandError("type wants a text field path and a text");
        rt::Object* obj = ActiveObjectAt(world, args[0]);
        auto* field = obj->get<rt::InputField>();
        if (!field) throw CommandError("no text field at '" + args[0] + "'");
        if (!field->interactable()) throw CommandError("the text field at '" + args[0] + "' cannot be used now");
        const rt::Handle<rt::InputField> target(field);
        const std::string text = args[1];
        Press(world, *obj);
        AutomationDriver::Deferred d;
        // The press and the four actions take five frames; the field then has up to five more to
        // give up the focus.
        d.frames = 5;
        d.patience = 5;
        d.actions.push_back([&world, target] {
            if (auto* f = target.get()) Release(world, *f->object());
        });
        // What the field holds goes first, one Backspace a character; then the new text; then Enter.
        d.actions.push_back([&world, target] {
            const auto* f = target.get();
            // Counted in characters, not bytes: "né" is three bytes in UTF-8 but needs two
            // Backspaces. They all go into one frame, and a field that is gone gets none.
            const std::size_t n = f ? rt::utf8_length(f->text()) : 0;
            for (std::size_t i = 0; i < n; ++i)
                world.input().key_down(rt::Key::Backspace);
        });
        d.actions.push_back([&world, text] { world.input().text_typed(text); });
        d.actions.push_back([&world] { world.input().key_down(rt::Key::Enter); });
        d.until = [target] {
            const auto* f = target.get();
            if (!f) throw std::runtime_error("the text field went away");
            return !f->focused();
        };
        // Answers with what the field holds, not with what was sent, so a script can see any
        // difference.
        d.reply = [target] {
            const auto* f = target.get();
            if (!f) throw std::runtime_error("the text field went away");
            return Json{{"text", f->text()}};
        };
        return d;
    });

    driver.add_command("pause", [&world](const std::vector<std::string>&) {
        world.notify_pause(true);
        return Json{{"paused", world.paused()}};
    });

    driver.add_command("resume", [&world](const std::vector<std::string>& args) {
        if (args.empty()) throw CommandError("resume wants the seconds spent away");
        const double away = Number(args[0], "time away");
        if (away < 0 || away > 1e8) throw CommandError("the time away must be from 0 to 100000000 seconds");
        // Comes after the argument checks and before the clock is touched, so a refused resume
        // changes nothing.
        if (!world.paused()) throw CommandError("the game is not paused");
        // The time passes while the world is still paused, so whatever reacts to the resume
        // already sees the later clock.
        world.pass_time_away(away);
        world.notify_pause(false);
        Json r{{"paused", world.paused()}, {"away", away}};
        // Read after the resume has been announced; the key is left out when there is no system
        // control.
        if (const auto* root = scr_00_00_SystemBaseControl::Instance()) {
            r["resume_interstitial"] = root->m_b_isResumeAds;
        }
        return r;
    });
}

}  // namespace app
