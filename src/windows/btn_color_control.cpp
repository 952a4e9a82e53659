/*
 * Switches a button between a selected and a not-selected look by writing its state colours.
 * SetColor applies a choice, and the normal colour it leaves behind later tells PointerExit which
 * look to restore. For a tab, on_start adds a click handler and on_step turns changes of the
 * button's state into PointerDown and PointerExit calls, so m_IsSelectTab must be set before
 * start.
 */
#include "windows/btn_color_control.h"

#include "runtime/object.h"

namespace {

bool SameColor(const rt::Color& a, const rt::Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    // Compares the squared distance, so rounding noise passes as equal, while one 8-bit step in a
    // channel (1/255, squared about 0.000015) counts as different.
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

}  // namespace

void scr_10_00_BtnColorControl::on_awake() {
    if (!m_MyButton) m_MyButton = object()->get<rt::Button>();
}

void scr_10_00_BtnColorControl::on_start() {
    if (!m_IsSelectTab) return;
    if (auto* b = m_MyButton.get()) {
        b->on_click.add([h = rt::Handle<scr_10_00_BtnColorControl>(this)] {
            if (auto* self = h.get()) self->PointerClick();
        });
        // Begin from the present state, so that the first step does not take it for a change.
        m_LastState = b->state();
        m_TabHooked = true;
    }
}

void scr_10_00_BtnColorControl::on_step(float /*dt*/) {
    if (!m_TabHooked) return;
    auto* b = m_MyButton.get();
    if (!b) return;
    const rt::SelectionState now = b->state();
    if (now == m_LastState) return;
    // Moving from Pressed to Highlighted is not an exit: the pointer is still on the button and
    // the colours stay.
    const bool was_touched =
        m_LastState == rt::SelectionState::Pressed || m_LastState == rt::SelectionState::Highlighted;
    if (now == rt::SelectionState::Pressed) {
        PointerDown();
    } else if (was_touched && (now == rt::SelectionState::Normal || now == rt::SelectionState::Selected)) {
        PointerExit();
    }
    m_LastState = now;
}

void scr_10_00_BtnColorControl::SetColor(bool isSelect) {
    auto* b = m_MyButton.get();
    if (!b) return;
    if (auto* mark = m_SelectMark.get()) mark->set_active(isSelect);
    const rt::Color c = isSelect ? m_SelectColor : m_NotSelectColor;
    b->colors.normal = c;
    b->colors.highlighted = c;
    b->colors.pressed = m_SelectColor;
}

// The action is dropped when there is no button yet, so an unassigned m_MyButton needs awake to
// run first.
void scr_10_00_BtnColorControl::SetEvent(std::function<void()> action) {
    if (auto* b = m_MyButton.get()) b->on_click.add(std::move(action));
}

void scr_10_00_BtnColorControl::PointerDown() {
    if (auto* b = m_MyButton.get()) b->colors.pressed = m_IsNotSetPressColor ? m_NotSelectColor : m_SelectColor;
}

// Takes effect at once through PointerDown. A later SetColor sets the pressed colour to the
// selected one whatever this flag says.
void scr_10_00_BtnColorControl::IsNotPressBtn(bool isNotPress) {
    m_IsNotSetPressColor = isNotPress;
    PointerDown();
}

void scr_10_00_BtnColorControl::PointerClick() {
    if (auto* b = m_MyButton.get()) {
        b->colors.pressed = m_SelectColor;
        b->colors.selected = m_SelectColor;
    }
}

void scr_10_00_BtnColorControl::PointerExit() {
    auto* b = m_MyButton.get();
    if (!b) return;
    const rt::Color c = SameColor(b->colors.normal, m_SelectColor) ? m_SelectColor : m_NotSelectColor;
    b->colors.pressed = c;
    b->colors.selected = c;
}

void scr_10_00_BtnColorControl::BtnEnable(bool isEnable) {
    if (auto* b = m_MyButton.get()) {
        if (auto* g = b->graphic()) g->raycast_target = isEnable;
    }
}

void scr_10_00_BtnColorControl::expose(rt::Exposed& out) const {
    out.add("m_IsSelectTab", m_IsSelectTab);
    out.add("m_IsNotSetPressColor", m_IsNotSetPressColor);
}
