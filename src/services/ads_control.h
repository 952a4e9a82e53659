// ADControl: the small overlay announcing that an advertisement follows. The
// system root plays it before an interstitial and starts the interstitial from
// m_ADEndCallback, once the overlay's animation has played through.
#pragma once

#include <functional>

#include "runtime/anim/animator.h"
#include "runtime/handle.h"
#include "runtime/object.h"

namespace rt {
class World;
}

class ADControl : public rt::Component {
public:
    enum class eAD_STEP { None = 0, AD_Call = 1, AD_EndWait = 2, nMax = 3 };
    static constexpr const char* kLayer = "Base Layer";
    static constexpr const char* kState = "Base Layer.ani_10_00_Img_AD";
    // Without an animator the overlay waits this long instead.
    static constexpr float kFallbackSeconds = 1.2f;

    // ---- template settings ----
    rt::Handle<rt::Object> m_ADImage;
    rt::Handle<rt::Animator> m_Animator;

    std::function<void()> m_ADEndCallback;
    eAD_STEP m_eStep = eAD_STEP::None;

    void StartCallAD();
    void EndCallAD();
    void IsEnableADImage(bool isEnable);

    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

    // Registers the overlay's template under kTemplateName.
    static constexpr const char* kTemplateName = "PrfAdCall";
    static void RegisterTemplate(rt::World& world);

private:
    float m_Elapsed = 0.0f;
};
