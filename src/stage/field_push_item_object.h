// scr_02_00_FieldPushItemObject: the tap area of one of the stage's visitors (the green cat or the
// UFO). It lives on a canvas above the stage display and follows its visitor on the screen; its
// hit child is shown only while the visitor is there and taps are wanted. A click reports the
// visitor's kind to m_ItemCallEvent; between pointer down and pointer up m_IsNotInVisible is true,
// which the swipe recogniser reads so that holding a visitor never turns the panels see-through
// and lifting the finger from it never counts as a swipe.
#pragma once

#include <functional>

#include "board/step_groups.h"
#include "runtime/component.h"
#include "runtime/handle.h"
#include "runtime/object.h"
#include "runtime/ui/event_system.h"
#include "runtime/ui/image.h"

class scr_02_00_FieldPushItemObject : public rt::Component, public rt::PointerHandler {
public:
    enum class ITEM_TYPE : int { None = 0, Ufo = 1, Cat = 2 };

    ITEM_TYPE m_ItemType = ITEM_TYPE::None;
    bool m_IsNotInVisible = false;
    std::function<void(ITEM_TYPE)> m_ItemCallEvent;

    // ---- scene settings ----
    // The world object the area follows (its centre), and the area's hit image.
    rt::Handle<rt::Object> m_Target;
    rt::Handle<rt::UiImage> m_Hit;
    // Taps are taken (the green cat's collider; the UFO's is always on while it flies).
    bool m_IsEnable = true;

    // Whether the area can be tapped now: its visitor is shown and the area enabled.
    bool IsTappable() const;

    void on_pointer_down(const rt::PointerEvent& e) override;
    void on_pointer_up(const rt::PointerEvent& e) override;
    void on_pointer_click(const rt::PointerEvent& e) override;
    int step_group() const override { return kStepDisplay; }
    void on_late_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    void Follow();
};

const char* ToString(scr_02_00_FieldPushItemObject::ITEM_TYPE type);
