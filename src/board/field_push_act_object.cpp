/*
 * Turns a touch on a board cell into a click on the cell's scr_02_00_PnlControl. on_step remembers
 * where a press began and, on release, checks the distance moved, the cell's area and any UI on
 * top. tap_spot reports where such a tap would land, and tap sends the click directly.
 */
#include "board/field_push_act_object.h"

#include <cmath>

#include "board/pnl_control.h"
#include "runtime/draw.h"
#include "runtime/input.h"
#include "runtime/object.h"
#include "runtime/ui/event_system.h"
#include "runtime/ui/focus.h"
#include "runtime/world.h"

bool scr_02_00_FieldPushActObject::IsOnCell(rt::Vec2 screen) const {
    const rt::Camera* camera = world()->main_camera();
    if (!camera) return false;
    const rt::Vec2 p = camera->screen_to_world(screen, world()->screen_size());
    // Moving the point into the cell's own space keeps this a plain square test even when the
    // board is rotated or scaled.
    const rt::Vec2 local = object()->world_matrix().inverse().apply(p);
    return std::fabs(local.x) <= m_HalfSize && std::fabs(local.y) <= m_HalfSize;
}

// Fills outline only when it returns true; point may already be written when it returns false.
bool scr_02_00_FieldPushActObject::tap_spot(rt::Vec2& point, rt::Vec2 (&outline)[4]) const {
    const rt::World& w = *world();
    const rt::Camera* camera = w.main_camera();
    if (!camera) return false;
    point = rt::screen_point_of(w, *object());
    if (!IsOnCell(point) || rt::ui_raycast(*world(), point)) return false;
    const rt::Affine m = object()->world_matrix();
    const float h = m_HalfSize;
    const rt::Vec2 corners[4] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
    for (int i = 0; i < 4; ++i)
        outline[i] = camera->world_to_screen(m.apply(corners[i]), w.screen_size());
    return true;
}

void scr_02_00_FieldPushActObject::tap() {
    if (auto* cell = object()->get<scr_02_00_PnlControl>()) cell->PanelClickCallBack();
}

void scr_02_00_FieldPushActObject::on_step(float /*dt*/) {
    const rt::Input& input = world()->input();
    const rt::Touch* touch = input.touch(0);
    if (!touch) {
        // A vanished touch drops the press, so a later release cannot complete it.
        m_IsPressed = false;
        return;
    }
    if (touch->phase == rt::TouchPhase::Began) {
        m_IsPressed = true;
        m_PressPos = touch->position;
        return;
    }
    if (touch->phase == rt::TouchPhase::Canceled) m_IsPressed = false;
    if (touch->phase != rt::TouchPhase::Ended || !m_IsPressed) return;
    m_IsPressed = false;
    const rt::Vec2 d = touch->position - m_PressPos;
    // Compares squares to avoid a root: with a slop of 10, a move of (6, 8) gives 100 against 100
    // and still counts as a tap.
    if (d.x * d.x + d.y * d.y > m_TapSlop * m_TapSlop) return;
    // Both ends must be on this cell, so a short slide across an edge clicks neither neighbour.
    if (!IsOnCell(touch->position) || !IsOnCell(m_PressPos)) return;
    // A window or a button over the board takes the tap.
    if (rt::ui_raycast(*world(), touch->position)) return;
    if (auto* cell = object()->get<scr_02_00_PnlControl>()) cell->PanelClickCallBack();
}
