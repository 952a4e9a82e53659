/*
 * Shows a waiting card with three hopping paws and holds a backdrop entry beneath it for as long
 * as it lives. RegisterTemplate supplies a builder that creates the canvas, the control and the
 * paws; on_start then asks the shared PupMsgBG for the entry, on_step moves the paws, and
 * on_destroy gives the entry back. m_BackdropId links these steps, with 0 meaning nothing is held.
 */
#include "windows/net_connect_control.h"

#include <cmath>

#include "base/text_manager.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"
#include "windows/pup_msg_bg.h"
#include "windows/window_kit.h"

void scr_10_00_NetConnectControl::on_start() {
    auto* canvas = m_Canvas.get();
    auto* bg = PupMsgBG::Instance();
    // Without a canvas there is no layer to go below, and a backdrop of another world must not
    // receive the entry. The id then stays 0 and on_destroy has nothing to undo.
    if (!canvas || !bg || bg->world() != world()) return;
    m_BackdropId = bg->ReqTranslucent(
        object()->name(), canvas->sorting_order - 1, [] {}, object());
}

void scr_10_00_NetConnectControl::on_step(float dt) {
    m_Time += dt;
    // Each paw hops for a third of the cycle, one after the other.
    constexpr float kCycle = 0.9f;
    for (std::size_t i = 0; i < m_Dots.size(); ++i) {
        rt::Object* dot = m_Dots[i].get();
        if (!dot) continue;
        // Each paw runs a third of a cycle behind the one before; adding 1 keeps the value
        // positive for fmod. At 0.3 s paw 1 is at phase 0 and starts its hop, while paw 0, at
        // 0.33, is just landing.
        const float phase = std::fmod(m_Time / kCycle + 1.0f - static_cast<float>(i) / 3.0f, 1.0f);
        const float hop = phase < 0.34f ? std::sin(phase / 0.34f * 3.14159265f) : 0.0f;
        rt::Vec3 p = dot->local_position();
        p.y = -55.0f + 20.0f * hop;
        dot->set_local_position(p);
    }
}

void scr_10_00_NetConnectControl::on_destroy() {
    if (m_BackdropId == 0) return;
    // The backdrop may already be gone when the overlay is destroyed, so it is looked up again.
    if (auto* bg = PupMsgBG::Instance()) bg->DelTranslucentEntry(m_BackdropId);
    m_BackdropId = 0;
}

void scr_10_00_NetConnectControl::expose(rt::Exposed& out) const {
    out.add("backdrop", m_BackdropId != 0);
}

void scr_10_00_NetConnectControl::RegisterTemplate(rt::World& world) {
    if (world.templates().has(kTemplateName)) return;
    world.templates().add(kTemplateName, [](rt::World& w, rt::Object* parent) -> rt::Object* {
        rt::Object* root = parent ? parent->create_child("NetConnect") : w.create("NetConnect");
        auto* canvas = root->add<rt::Canvas>();
        canvas->sorting_order = kSortingOrder;
        auto* control = root->add<scr_10_00_NetConnectControl>();
        control->m_Canvas = canvas;

        // A short window panel in the windows' own look.
        rt::Object* card = root->create_child("Card");
        window_kit::MakePanelArt(card, "Panel", 240.0f);
        window_kit::MakeText(card, "Text", TextManager::Text(TextData_SCT::ID::AWAKE_14), 44.0f, {600, 70}, {0, 40}, true,
                             false);
        // Three paw coins that hop in turn.
        for (int i = 0; i < 3; ++i) {
            rt::Object* dot = card->create_child("Paw" + std::to_string(i));
            dot->set_local_position({-70.0f + 70.0f * static_cast<float>(i), -55.0f, 0});
            window_kit::MakeImage(dot, "Image", "ui/coin", {44, 44}, {0, 0});
            control->m_Dots.emplace_back(dot);
        }
        return root;
    });
}
