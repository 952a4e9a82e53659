#include "board/field_push_act_object.h"

#include <cmath>

#include "board/pnl_control.h"
#include "runtime/draw.h"
#include "runtime/input.h"
#include "runtime/object.h"
#include "runtime/ui/event_system.h"
#include "runtime/world.h"

bool scr_02_00_FieldPushActObject::IsOnCell(rt::Vec2 screen) const {
    const rt::Camera* camera = world()->main_camera();
    if (!camera) return false;
    const rt::Vec2 p = camera->screen_to_world(screen, world()->screen_size());
    const rt::Vec2 local = object()->world_matrix().inverse().apply(p);
    return std::fabs(local.x) <= m_HalfSize && std::fabs(local.y) <= m_HalfSize;
}

void scr_02_00_FieldPushActObject::on_step(float /*dt*/) {
    const rt::Input& input = world()->input();
    const rt::Touch* touch = input.touch(0);
    if (!touch) {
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
    if (d.x * d.x + d.y * d.y > m_TapSlop * m_TapSlop) return;
    if (!IsOnCell(touch->position) || !IsOnCell(m_PressPos)) return;
    // A window or a button over the board takes the tap.
    if (rt::ui_raycast(*world(), touch->position)) return;
    if (auto* cell = object()->get<scr_02_00_PnlControl>()) cell->PanelClickCallBack();
}
