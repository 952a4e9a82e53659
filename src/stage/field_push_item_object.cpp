/*
 * Keeps a tap area on a canvas over a visitor that lives in the world, and reports taps on it.
 * Each late step, Follow switches the hit image on or off to match IsTappable and moves this
 * object to the visitor's place on the screen. A click hands m_ItemType to the m_ItemCallEvent
 * callback.
 */
#include "stage/field_push_item_object.h"

#include "runtime/draw.h"
#include "runtime/world.h"

bool scr_02_00_FieldPushItemObject::IsTappable() const {
    const rt::Object* target = m_Target.get();
    return m_IsEnable && target && target->active_in_hierarchy();
}

void scr_02_00_FieldPushItemObject::on_pointer_down(const rt::PointerEvent& /*e*/) {
    m_IsNotInVisible = true;
}

void scr_02_00_FieldPushItemObject::on_pointer_up(const rt::PointerEvent& /*e*/) {
    m_IsNotInVisible = false;
}

void scr_02_00_FieldPushItemObject::on_pointer_click(const rt::PointerEvent& /*e*/) {
    // Checked again here because the hit image is only brought up to date in the late step, and
    // the target may have gone since.
    if (!IsTappable()) return;
    if (m_ItemCallEvent) m_ItemCallEvent(m_ItemType);
}

void scr_02_00_FieldPushItemObject::on_late_step(float /*dt*/) {
    Follow();
}

void scr_02_00_FieldPushItemObject::Follow() {
    rt::UiImage* hit = m_Hit.get();
    if (!hit) return;
    const bool shown = IsTappable();
    if (hit->object()->active_self() != shown) hit->object()->set_active(shown);
    if (!shown) {
        // Hiding ends a press, so the flag does not stay set if no pointer up follows.
        m_IsNotInVisible = false;
        return;
    }
    // The visitor's centre on the screen, brought into this canvas.
    const rt::Canvas* canvas = nullptr;
    // The nearest canvas wins, starting with this object itself.
    for (const rt::Object* p = object(); p && !canvas; p = p->parent())
        canvas = p->get<rt::Canvas>();
    const rt::Camera* camera = world()->main_camera();
    if (!canvas || !camera) return;
    const rt::IntSize screen = world()->screen_size();
    // The target needs no null check here, since IsTappable was true above.
    const rt::Vec2 onScreen = camera->world_to_screen(m_Target.get()->world_position().xy(), screen);
    const rt::Vec2 local = canvas->to_screen_matrix(screen).inverse().apply(onScreen);
    object()->set_local_position({local.x, local.y, 0});
}

void scr_02_00_FieldPushItemObject::expose(rt::Exposed& out) const {
    out.add("item", ToString(m_ItemType));
    out.add("tappable", IsTappable());
    out.add("held", m_IsNotInVisible);
}

const char* ToString(scr_02_00_FieldPushItemObject::ITEM_TYPE type) {
    switch (type) {
        case scr_02_00_FieldPushItemObject::ITEM_TYPE::Ufo:
            return "Ufo";
        case scr_02_00_FieldPushItemObject::ITEM_TYPE::Cat:
            return "Cat";
        default:
            return "None";
    }
}
