// FadeControl: the overlay that covers and uncovers the screen between scenes, either with a
// full-screen colour whose opacity runs over a given time (the fade) or with the paw curtain
// that sweeps down over the screen and on past it (the wipe). Each half ends in one call of the
// handler given with its kick.
//
//   _Kick(Out, t, h)      opacity rises linearly 0 -> 1 over t seconds; h follows on the frame
//                         after the screen is covered; the overlay then waits, covering
//   _Kick(In, t, h)       (only while it waits) opacity falls 1 -> 0; h when it is gone, and
//                         the overlay is idle again, its colour white
//   _WipeKick(Out, h)     the curtain comes down; h once it covers the screen
//   _WipeKick(In, h)      (only while it covers) the curtain goes on down; h once it is gone
//
// With reduced motion the curtain does not sweep: it fades in over the screen and out again, each
// half in the same time.
//
// A kick that is refused (the overlay is busy with something else) changes nothing: the running
// half keeps its duration and its handler. A handler runs once; one that kicks the next half
// from inside keeps the handler it gave there. While the overlay covers or moves, it swallows
// every touch.
#pragma once

#include <cstdint>
#include <functional>

#include "base/scene_singleton.h"
#include "runtime/anim/animator.h"
#include "runtime/handle.h"
#include "runtime/object.h"
#include "runtime/ui/touch_blocker.h"

class FadeControl : public SceneSingleton<FadeControl> {
public:
    enum class eFADE_STATE : int { None = 0, FadeOut, FadeOut_End, FadeIn_CallWait, FadeIn, FadeIn_End, nMax };
    enum class eWIPE_STATE : int { None = 0, WipeOut, WipeIn_CallWait, WipeIn, nMax };
    enum class eFADE_TYPE : int { None = 0, In, Out, nMax };
    using Handler = std::function<void()>;

    static constexpr const char* kWipeLayer = "Base Layer";
    static constexpr const char* kWipeIn = "Base Layer.ani_10_00_wip_00_IN";
    static constexpr const char* kWipeOut = "Base Layer.ani_10_00_wip_00_OUT";
    static constexpr const char* kWipeTrigger = "OUT";
    // Each half of the wipe, in seconds.
    static constexpr float kWipeHalfSeconds = 0.5f;
    // Above the windows, the drop-down lists and the banner; under the advertisement overlay.
    static constexpr int kSortingOrder = 32200;

    // ---- the overlay's parts (the template) ----
    rt::Handle<rt::TouchBlocker> m_FadeImage;
    rt::Handle<rt::Animator> m_WipeAnimator;

    // ---- state ----
    float m_FadeVal = 0.0f;
    float m_FadeTime = 0.0f;
    float m_FadeTimeEnd = 0.0f;
    eFADE_STATE m_State = eFADE_STATE::None;
    eWIPE_STATE m_WipeState = eWIPE_STATE::None;
    Handler m_FadeControlEventHandler;

    // Starts a half with the stored duration; true when accepted.
    bool _Kick(eFADE_TYPE type);
    // Starts a half of `fadeSpeed` seconds that ends in `eventHandler`; true when accepted.
    bool _Kick(eFADE_TYPE type, float fadeSpeed, Handler eventHandler);
    bool _WipeKick(eFADE_TYPE type);
    bool _WipeKick(eFADE_TYPE type, Handler eventHandler);
    void SetFadeColorWhite();
    void SetFadeColorBlack();
    void SetActiveImage(bool isActive);
    // Opacity of the fade surface, clamped to 0 ... 1.
    void SetImageAlpha(float alpha);
    // True while a fade or a wipe runs or covers the screen.
    bool IsEnable() const { return m_State != eFADE_STATE::None || m_WipeState != eWIPE_STATE::None; }
    // White, hidden.
    void Init();

    // The world's overlay with its fade surface and wipe curtain, created (persistent) when
    // there is none.
    static FadeControl* Ensure(rt::World& world);

    void on_start() override { Init(); }
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

    static const char* FadeStateName(eFADE_STATE s);
    static const char* WipeStateName(eWIPE_STATE s);

private:
    void SetHandler(Handler h);
    // Calls the running half's handler once; it stays only when the call installed another.
    void CallHandler();
    void StepWipe();
    // The wipe curtain's object (the animator's).
    rt::Object* WipeObject() const;

    std::uint64_t m_HandlerSerial = 0;
    rt::Color m_FadeColor = rt::Color::white();
};
