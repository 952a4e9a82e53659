// The "connecting" overlay shown while a rewarded video is fetched and played.
// At its start it puts a backdrop entry directly below its own drawing layer, so
// the dim backdrop swallows every touch (a tap on it does nothing); the entry goes
// with the overlay.
#pragma once

#include <vector>

#include "runtime/draw.h"
#include "runtime/handle.h"
#include "runtime/object.h"

namespace rt {
class World;
}

class scr_10_00_NetConnectControl : public rt::Component {
public:
    // The overlay's template, used when the utilities name none of their own.
    static constexpr const char* kTemplateName = "PrfNetConnect";
    static constexpr int kSortingOrder = 31000;

    rt::Handle<rt::Canvas> m_Canvas;
    // The paws that hop in turn while the overlay waits.
    std::vector<rt::Handle<rt::Object>> m_Dots;

    void on_start() override;
    void on_step(float dt) override;
    void on_destroy() override;
    void expose(rt::Exposed& out) const override;

    // The id of the backdrop entry, 0 while there is none.
    int BackdropEntry() const { return m_BackdropId; }

    static void RegisterTemplate(rt::World& world);

private:
    int m_BackdropId = 0;
    float m_Time = 0.0f;
};
