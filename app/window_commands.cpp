/*
 * Gives the automation driver commands to open a message window, list the open ones, move a
 * slider, and read window results and game texts. `window` is spread over frames: it opens the
 * window once no scene is loading, lets it settle, then looks it up among the world's roots to
 * reply. The other commands answer at once. Windows are searched for afresh each time, so no
 * pointer to one is held between frames. The helpers before the commands turn a window's object
 * tree into JSON.
 */
#include "app/window_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/driver.h"
#include "base/text_manager.h"
#include "platform/standin/standin_consent.h"
#include "runtime/ui/toggle.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"
#include "windows/msg_window_samples.h"
#include "windows/msg_window_templates.h"
#include "windows/result_log.h"

namespace app {

namespace {

// The window's root opened most recently for a template kind.
rt::Object* NewestWindow(rt::World& world, const std::string& kind) {
    // The search runs on after a match and the last one wins, so it relies on roots() listing
    // later windows after earlier ones.
    rt::Object* found = nullptr;
    for (rt::Object* root : world.roots()) {
        // A closed or dying window can still be among the roots and must not be taken for the new
        // one.
        if (root->destroying()) continue;
        auto* w = root->get<scr_10_00_MsgWindowBaseControl>();
        if (w && w->m_Kind == kind && !w->IsClosed()) found = root;
    }
    return found;
}

// Maps each button's or toggle's name to its path. Names are the keys, so of two controls with the
// same name the later in tree order remains. An inactive child hides its whole subtree.
void CollectButtons(const rt::Object& obj, Json& out) {
    for (rt::Object* c : obj.children()) {
        if (!c->active_self()) continue;
        if (c->get<rt::Button>() || c->get<rt::Toggle>()) out[c->name()] = c->path();
        CollectButtons(*c, out);
    }
}

// Marks where CollectBody stops, so that a button's caption or a field's contents do not show up
// as window text.
bool IsControl(const rt::Object& o) {
    return o.get<rt::Button>() || o.get<rt::Toggle>() || o.get<rt::Dropdown>() || o.get<rt::InputField>() ||
           o.get<rt::Slider>();
}

// The texts of a window that are neither its title nor part of a control, in tree order.
void CollectBody(const rt::Object& obj, const rt::Object* title, std::vector<std::string>& out) {
    for (rt::Object* c : obj.children()) {
        // Skipping here drops the whole subtree, not just the object. A null title matches no
        // child, so a window without one is handled the same way.
        if (!c->active_self() || c->destroying() || c == title || IsControl(*c)) continue;
        if (const auto* t = c->get<rt::UiText>(); t && t->text().find_first_not_of(" \t\r\n") != std::string::npos) {
            out.push_back(t->text());
        }
        CollectBody(*c, title, out);
    }
}

// Sorts the active controls below obj into buttons and fields, in tree order. The root itself is
// not looked at.
void CollectControls(const rt::Object& obj, Json& buttons, Json& fields) {
    for (rt::Object* c : obj.children()) {
        if (!c->active_self() || c->destroying()) continue;
        if (c->get<rt::Button>() || c->get<rt::Toggle>()) {
            // The caption is the first text found in the button's tree, or empty for a button that
            // has only a picture.
            const auto* label = c->get_in_children<rt::UiText>();
            const auto* selectable = c->get<rt::Selectable>();
            buttons.push_back({{"path", c->path()},
                               {"label", label ? label->text() : ""},
                               {"interactable", selectable ? selectable->interactable() : true}});
        } else if (const auto* d = c->get<rt::Dropdown>()) {
            // A field is reported as one control and its subtree is left alone, so its inner parts
            // are not listed as controls of their own. Buttons have no such stop, and the walk
            // goes on below them.
            fields.push_back(
                {{"path", c->path()}, {"kind", "list"}, {"value", d->value()}, {"option", d->selected_text()}});
            continue;
        } else if (const auto* f = c->get<rt::InputField>()) {
            fields.push_back({{"path", c->path()}, {"kind", "text"}, {"text", f->text()}});
            continue;
        } else if (const auto* s = c->get<rt::Slider>()) {
            fields.push_back({{"path", c->path()},
                              {"kind", "slider"},
                              {"value", s->value()},
                              {"min", s->min_value},
                              {"max", s->max_value}});
            continue;
        }
        CollectControls(*c, buttons, fields);
    }
}

Json DescribeWindow(const rt::Object& root, const std::string& kind) {
    Json w = Json::object();
    w["kind"] = kind;
    w["path"] = root.path();
    const rt::Object* title = root.find_deep("Title");
    // A hidden title is reported as an empty string, the same as a missing one.
    const auto* title_text = title && title->active_in_hierarchy() ? title->get<rt::UiText>() : nullptr;
    w["title"] = title_text ? title_text->text() : "";
    std::vector<std::string> body;
    CollectBody(root, title, body);
    // Blank texts never reach body, so joined is empty only before the first entry and the line
    // break falls strictly between entries: "A" and "B" give two lines.
    std::string joined;
    for (const auto& b : body)
        joined += (joined.empty() ? "" : "\n") + b;
    w["body"] = joined;
    Json buttons = Json::array();
    Json fields = Json::array();
    CollectControls(root, buttons, fields);
    w["buttons"] = std::move(buttons);
    // The key `fields` is left out when there are none, while `buttons` is present even if empty.
    if (!fields.empty()) w["fields"] = std::move(fields);
    return w;
}

// The open windows, top first: the game's message windows and the consent service's form.
Json OpenWindows(rt::World& world) {
    // The index is the place among the roots and settles which of two windows with equal sorting
    // order is on top.
    struct Entry {
        int order;
        int index;
        rt::Object* root;
        std::string kind;
    };
    std::vector<Entry> entries;
    const std::vector<rt::Object*> roots = world.roots();
    for (std::size_t i = 0; i < roots.size(); ++i) {
        rt::Object* root = roots[i];
        if (root->destroying() || !root->active_self()) continue;
        if (auto* w = root->get<scr_10_00_MsgWindowBaseControl>(); w && !w->IsClosed()) {
            // A window without a canvas is ranked as order 0.
            const auto* canvas = w->m_Canvas.get();
            entries.push_back({canvas ? canvas->sorting_order : 0, static_cast<int>(i), root, w->m_Kind});
        }
    }
    if (auto* consent = rt::StandinConsent::Instance()) {
        if (rt::Object* form = consent->form_object()) {
            // The form has no place in the loop over roots, so it gets an index of 1 << 30, far
            // above a real one. At equal sorting order it is therefore listed before the game's
            // windows.
            entries.push_back({rt::StandinConsent::kFormSortingOrder, 1 << 30, form, "ConsentForm"});
        }
    }
    // Both keys descend. Orders 10, 20, 20 at indexes 0, 1, 2 come out as indexes 2, 1, 0. Indexes
    // differ, so the result does not depend on std::sort keeping equal elements in place.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order > b.order : a.index > b.index;
    });
    Json list = Json::array();
    for (const Entry& e : entries)
        list.push_back(DescribeWindow(*e.root, e.kind));
    return list;
}

}  // namespace

// Registers the window templates before any command can ask for one. The commands that use the
// world hold it by reference, so it must outlive them.
void AddWindowCommands(rt::World& world, AutomationDriver& driver) {
    RegisterMsgWindowTemplates(world);

    driver.add_deferred_command("window", [&world](const std::vector<std::string>& args) {
        if (args.empty()) throw AutomationDriver::CommandError("window wants a kind (MsgCom, ItemEtc, ...)");
        const MsgWindowSample* sample = FindMsgWindowSample(args[0]);
        if (!sample) throw AutomationDriver::CommandError("no window request '" + args[0] + "'");
        // A scene being loaded would take a window opened now away with it: the request waits
        // until the scene is built. Then two frames: the window starts (and hides what its
        // request hid), then lays out.
        struct Progress {
            bool opened = false;
            int frames_open = 0;
        };
        // Shared because `open` and `until` are separate closures that may be copied, and all of
        // them must see the same flag and count.
        auto progress = std::make_shared<Progress>();
        auto open = [&world, sample, progress] {
            // The callback does nothing, since the command's reply does not wait for the window to
            // be answered.
            sample->open(world, [](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE) {});
            progress->opened = true;
        };
        if (!world.scenes().loading()) open();
        const std::string kind = sample->kind;
        const std::string request = sample->request;
        AutomationDriver::Deferred d;
        d.frames = 1;
        // Ten seconds' worth of frames, which leaves time for a scene load to finish first.
        d.patience = 10 * rt::kFramesPerSecond;
        // With the window already open, the first check counts 1 and the second counts 2 and ends
        // the wait. If the window is opened inside a check, that check does not count, so two more
        // follow. The `opened` flag keeps the request from being made twice.
        d.until = [&world, progress, open] {
            if (!progress->opened) {
                if (!world.scenes().loading()) open();
                return false;
            }
            return ++progress->frames_open >= 2;
        };
        // The window is looked up by kind because opening it handed back no pointer. Finding none,
        // for instance because it has closed again, becomes a command error.
        d.reply = [&world, kind, request] {
            rt::Object* root = NewestWindow(world, kind);
            if (!root) throw AutomationDriver::CommandError("the " + request + " window did not open");
            Json r = Json::object();
            r["request"] = request;
            r["kind"] = kind;
            r["window"] = root->path();
            Json buttons = Json::object();
            CollectButtons(*root, buttons);
            r["buttons"] = std::move(buttons);
            return r;
        };
        return d;
    });

    driver.add_command("windows", [&world](const std::vector<std::string>&) {
        Json r = Json::object();
        r["windows"] = OpenWindows(world);
        return r;
    });

    // slide PATH VALUE: moves the slider at PATH to VALUE, as a player dragging it there would.
    driver.add_command("slide", [&world](const std::vector<std::string>& args) {
        if (args.size() < 2) throw AutomationDriver::CommandError("slide wants a slider path and a value");
        rt::Object* obj = world.find(args[0]);
        if (!obj || obj->destroying()) throw AutomationDriver::CommandError("no object at '" + args[0] + "'");
        if (!obj->active_in_hierarchy()) throw AutomationDriver::CommandError("'" + args[0] + "' is not active");
        auto* slider = obj->get<rt::Slider>();
        if (!slider) throw AutomationDriver::CommandError("no slider at '" + args[0] + "'");
        // Setting the value from code could move a slider that a player cannot, so a disabled one
        // is refused first.
        if (!slider->interactable() || !slider->enabled())
            throw AutomationDriver::CommandError("the slider at '" + args[0] + "' cannot be used now");
        double v = 0;
        // from_chars skips no leading spaces and ignores the locale. The later test that `end`
        // reached the end of the argument refuses input such as "5x".
        const auto [end, ec] = std::from_chars(args[1].data(), args[1].data() + args[1].size(), v);
        // The limits are ordered first, so a slider whose min_value is the larger one still gets a
        // proper range.
        const double lo = std::min(slider->min_value, slider->max_value);
        const double hi = std::max(slider->min_value, slider->max_value);
        // The isfinite test is needed because from_chars accepts "nan", and a NaN would pass both
        // range comparisons.
        if (ec != std::errc() || end != args[1].data() + args[1].size() || !std::isfinite(v) || v < lo || v > hi) {
            // %g keeps the limits short in the message: 1 rather than 1.000000.
            const auto text = [](double x) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%g", x);
                return std::string(buf);
            };
            throw AutomationDriver::CommandError("slide wants a value from " + text(lo) + " to " + text(hi) +
                                                 ", not '" + args[1] + "'");
        }
        slider->set_value(static_cast<float>(v));
        Json r = Json::object();
        // Read back from the slider, so the reply shows the value it actually holds, which is a
        // float and may differ from the number asked for.
        r["value"] = slider->value();
        return r;
    });

    // Needs no world: the log is reached through the class itself, and its entries carry a kind
    // and a result but no window path.
    driver.add_command("results", [](const std::vector<std::string>&) {
        Json list = Json::array();
        for (const auto& e : ResultLog::TakeAll())
            list.push_back({{"kind", e.kind}, {"result", e.name}});
        Json r = Json::object();
        r["results"] = std::move(list);
        return r;
    });

    driver.add_command("text", [](const std::vector<std::string>& args) {
        if (args.empty()) throw AutomationDriver::CommandError("text wants an identifier (OK, STAGE_00, ...)");
        const TextData_SCT::ID id = TextData_SCT::IdFromName(args[0]);
        // UNKNOWN doubles as the lookup's failure value, so a name that yields it is refused
        // before any text is fetched.
        if (id == TextData_SCT::ID::UNKNOWN) throw AutomationDriver::CommandError("no text '" + args[0] + "'");
        Json r = Json::object();
        r["id"] = args[0];
        r["text"] = TextManager::Text(id);
        // The text depends on the language in use, so its code goes along with the reply.
        r["language"] = std::string(TextData_SCT::LanguageCode(TextManager::CurrentLanguage()));
        return r;
    });
}

}  // namespace app
