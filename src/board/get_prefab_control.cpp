/*
 * Shows a number as a row of digit sprites modelled on one template. SetNum discards the old row,
 * builds the new one and leaves a layout refresh to the next on_step. Showing and hiding goes
 * through the object's own active flag, which ShownNumber also consults.
 */
#include "board/get_prefab_control.h"

#include <string>

int scr_02_00_GetPrefabControl::Digit(int num) {
    // Widened before the sign change, because the negated smallest int does not fit an int.
    long long n = num < 0 ? -static_cast<long long>(num) : num;
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

void scr_02_00_GetPrefabControl::SetActivePref(bool isActive) {
    object()->set_active(isActive);
}

void scr_02_00_GetPrefabControl::SetNum(int num) {
    if (num < 0) num = 0;
    for (auto& h : m_NumImageList) {
        if (rt::SpriteRenderer* s = h.get()) s->object()->destroy();
    }
    m_NumImageList.clear();
    rt::SpriteRenderer* tmpl = m_NumObj.get();
    if (!tmpl || !tmpl->object()->parent()) return;
    const std::string text = std::to_string(num);
    rt::Object* parent = tmpl->object()->parent();
    const rt::Vec3 origin = tmpl->object()->local_position();
    const float width = tmpl->size.x;
    for (std::size_t j = 0; j < text.size(); ++j) {
        rt::Object* o = parent->create_child("Num" + std::to_string(j));
        // Digits run to the right from the template's place, one template width apart: 120 at a
        // width of 30 puts its digits at offsets 0, 30 and 60.
        o->set_local_position({origin.x + width * static_cast<float>(j), origin.y, origin.z});
        const int digit = text[j] - '0';
        auto* s = o->add<rt::SpriteRenderer>(m_NumSpriteList[static_cast<std::size_t>(digit)], tmpl->size);
        s->sorting_order = tmpl->sorting_order;
        m_NumImageList.emplace_back(s);
    }
    tmpl->object()->set_active(false);
    m_Shown = num;
    m_IsSort = true;
}

int scr_02_00_GetPrefabControl::ShownNumber() const {
    return object()->active_self() ? m_Shown : -1;
}

void scr_02_00_GetPrefabControl::on_step(float /*dt*/) {
    if (!m_IsSort) return;
    // A layout refresh of the parent: the template is switched on and off again.
    if (rt::SpriteRenderer* tmpl = m_NumObj.get()) {
        tmpl->object()->set_active(true);
        tmpl->object()->set_active(false);
    }
    // One refresh per SetNum; later steps return at the top.
    m_IsSort = false;
}

void scr_02_00_GetPrefabControl::expose(rt::Exposed& out) const {
    out.add("coins", ShownNumber());
}
