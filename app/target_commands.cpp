#include "app/target_commands.h"

#include <string>

#include "app/driver.h"
#include "board/field_push_act_object.h"
#include "runtime/ui/event_system.h"
#include "runtime/ui/selectable.h"
#include "runtime/ui/touch_blocker.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"

namespace app {

namespace {

// The component of obj that takes a press: a selectable that can be used now, or any other
// pointer handler (board cells, visitors' tap areas, "touch to go on" areas).
const rt::Component* PressHandler(const rt::Object& obj) {
    for (std::size_t i = 0; i < obj.component_count(); ++i) {
        const rt::Component* c = obj.component(i);
        if (c->destroying() || !c->enabled()) continue;
        if (const auto* s = dynamic_cast<const rt::Selectable*>(c)) {
            if (s->interactable()) return c;
            continue;
        }
        // A blocker only swallows touches, unless a tap on it does something (closes its window).
        if (const auto* b = dynamic_cast<const rt::TouchBlocker*>(c)) {
            if (!b->on_click.empty()) return c;
            continue;
        }
        if (dynamic_cast<const rt::PointerHandler*>(c)) return c;
    }
    return nullptr;
}

bool Within(const rt::Object* hit, const rt::Object& target) {
    for (const rt::Object* o = hit; o; o = o->parent()) {
        if (o == &target) return true;
    }
    return false;
}

void Collect(rt::World& world, const rt::Object& obj, Json& out) {
    if (obj.destroying() || !obj.active_in_hierarchy()) return;
    // A board cell takes a tap on its square that nothing drawn over the board takes.
    if (const auto* cell = obj.get<scr_02_00_FieldPushActObject>(); cell && cell->enabled()) {
        const rt::Vec2 p = AutomationDriver::screen_point_of(world, obj);
        if (cell->IsOnCell(p) && !rt::ui_raycast(world, p)) {
            out.push_back({{"path", obj.path()}, {"kind", "Cell"}, {"x", p.x}, {"y", p.y}});
        }
    }
    if (const rt::Component* handler = PressHandler(obj)) {
        const rt::Vec2 p = AutomationDriver::screen_point_of(world, obj);
        const rt::IntSize screen = world.screen_size();
        const bool on_screen =
            p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(screen.w) && p.y < static_cast<float>(screen.h);
        const auto hit = on_screen ? rt::ui_raycast(world, p) : std::nullopt;
        if (hit && Within(hit->object, obj)) {
            out.push_back({{"path", obj.path()}, {"kind", handler->type_name()}, {"x", p.x}, {"y", p.y}});
        }
    }
    for (const rt::Object* c : obj.children())
        Collect(world, *c, out);
}

}  // namespace

void AddTargetCommands(rt::World& world, AutomationDriver& driver) {
    driver.add_command("targets", [&world](const std::vector<std::string>&) {
        Json list = Json::array();
        for (const rt::Object* root : world.roots())
            Collect(world, *root, list);
        Json r = Json::object();
        r["targets"] = std::move(list);
        return r;
    });
}

}  // namespace app
