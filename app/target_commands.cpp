#include "app/target_commands.h"

#include <string>

#include "app/driver.h"
#include "runtime/ui/event_system.h"
#include "runtime/ui/focus.h"
#include "runtime/world.h"

namespace app {

namespace {

Json Describe(const rt::TapTarget& t) {
    return {{"path", t.object->path()}, {"kind", t.kind}, {"x", t.point.x}, {"y", t.point.y}};
}

}  // namespace

void AddTargetCommands(rt::World& world, AutomationDriver& driver) {
    driver.add_command("targets", [&world](const std::vector<std::string>&) {
        Json list = Json::array();
        for (const rt::TapTarget& t : rt::tap_targets(world))
            list.push_back(Describe(t));
        Json r = Json::object();
        r["targets"] = std::move(list);
        return r;
    });
    // focus [order]: whether the keyboard focus shows (`shown`), the control it is on (`focus`, empty
    // for none), whether a tap reaches that control now (`reachable`, and then its kind and point);
    // with `order`, the controls Tab walks, in its order.
    driver.add_command("focus", [&world](const std::vector<std::string>& args) {
        Json r = Json::object();
        const rt::EventSystem* es = rt::EventSystem::of(world);
        const rt::FocusNavigator* nav = es ? &es->focus() : nullptr;
        const auto focused = nav && nav->shown() ? nav->focused(world) : std::nullopt;
        r["shown"] = nav && nav->shown();
        const rt::Object* on = nav && nav->shown() ? nav->focused_object() : nullptr;
        r["focus"] = on ? on->path() : std::string();
        r["reachable"] = focused.has_value();
        if (focused) {
            r["kind"] = focused->kind;
            r["x"] = focused->point.x;
            r["y"] = focused->point.y;
        }
        if (!args.empty() && args[0] == "order") {
            std::vector<rt::TapTarget> order = rt::tap_targets(world);
            rt::sort_reading_order(order, world.screen_size());
            Json list = Json::array();
            for (const rt::TapTarget& t : order)
                list.push_back(t.object->path());
            r["order"] = std::move(list);
        }
        return r;
    });
}

}  // namespace app
