// UtilsControl: the persistent helper manager. It fits the orthographic camera to
// the screen, runs the camera zoom onto a stage's clear panel and owns the game's
// random number generator, which every random choice of the game goes through.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/scene_singleton.h"
#include "runtime/draw.h"
#include "runtime/handle.h"
#include "runtime/math.h"
#include "runtime/object.h"

// Maps the zoom progress 0 ... 1 to a blend factor; an empty curve is linear.
using EasingCurve = std::function<float(float)>;

// The xorshift generator on four signed 64-bit words. The arithmetic is done on
// unsigned words so that every wrap-around is well defined; the bits are those of
// the signed description (arithmetic right shifts, 32-bit wrap of the residue).
class XorShiftRandom {
public:
    XorShiftRandom() = default;
    XorShiftRandom(std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t w) { SetState(x, y, z, w); }

    // The next value in 0 ... |max| - 1; `min` only shifts the residue before the
    // remainder is taken, it is not a lower bound. max = 0 returns 0 and leaves the
    // state as it is.
    int RandomRange(int min, int max);

    void SetState(std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t w);
    std::array<std::int64_t, 4> State() const { return {rnd_x, rnd_y, rnd_z, rnd_w}; }

    // The four words derived from a 32-bit seed, each in 1 ... 999999998: the same
    // seed always gives the same sequence.
    static std::array<std::int64_t, 4> WordsFromSeed(std::uint32_t seed);
    // Four words from the platform's random source, each in 1 ... 999999998.
    static std::array<std::int64_t, 4> WordsFromPlatform();

private:
    std::int64_t rnd_x = 1;
    std::int64_t rnd_y = 2;
    std::int64_t rnd_z = 3;
    std::int64_t rnd_w = 4;
};

class UtilsControl : public SceneSingleton<UtilsControl> {
public:
    enum class eCAMERA_STATE { None = 0, Zoom = 1, Zoom_End = 2, nMax = 3 };

    // ---- settings of the scene that holds the manager ----
    rt::Handle<rt::Camera> m_Camera;
    // Layer that swallows touches while a rewarded video is requested; optional.
    rt::Handle<rt::Object> m_TransparentCanvas;
    // Template of the "connecting" overlay shown while a rewarded video runs.
    std::string PrfNetConnect;

    // The rewarded-video request that uses these settings lives with the ads, in
    // services/utils_reward.h (UtilsReward::ReqCallReward(utils)).

    // ---- state ----
    float m_DeviceW = 0.0f;
    float m_DeviceH = 0.0f;
    float m_FixedW = 828.0f;
    float m_FixedH = 1792.0f;
    eCAMERA_STATE m_State = eCAMERA_STATE::None;
    float m_ZoomWaitTime = 0.0f;
    float m_BaseTime = 0.0f;
    rt::Vec3 m_ZoomPos{};
    // Where CameraReset puts the camera: the fitted rest pose.
    rt::Vec3 m_BasePos{};
    float m_Magnification = 0.0f;
    float m_BaseSize = 0.0f;
    EasingCurve m_ZoomInCurve;
    // The overlay object while a rewarded video is requested, none otherwise.
    rt::Handle<rt::Object> m_obj_netConnect;

    // ---- random numbers ----
    // The game's random source, one per world (the current world's; without any world
    // each call draws from a fresh generator seeded from the platform). Seeds itself
    // from the platform on first use unless a seed or a state has been set.
    static int RandomRange(int min, int max);
    // A fixed seed for the current world (the command line's --seed): the run's random
    // choices repeat. Without a world nothing is set.
    static void SetSeed(std::uint32_t seed);
    // Exact generator words, for reproducing a known sequence.
    static void SetRandomState(std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t w);
    static std::array<std::int64_t, 4> RandomState();

    // ---- camera ----
    // Starts a zoom of waitTime seconds towards (pos_x, pos_y) that ends at the
    // orthographic size `magnification`; the curve shapes the blend.
    void ReqZoomScreen(float waitTime, float pos_x, float pos_y, float pos_z, float magnification,
                       EasingCurve zoomInCurve);
    // Camera back to its rest pose (position and fitted size).
    void CameraReset();
    // Fits the camera to the current screen size.
    void Resize();
    // The orthographic size that fits a screen of w x h pixels.
    static float FitSize(float w, float h, float fixedW = 828.0f, float fixedH = 1792.0f);

    void on_start() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

protected:
    void OnSingletonAwake() override;

private:
    void ApplyZoom();

    // The camera's pose when the running zoom began; the zoom blends from it.
    rt::Vec3 m_ZoomFromPos{};
    float m_ZoomFromSize = 0.0f;
    // True from a zoom request until CameraReset: the camera is away from rest.
    bool m_IsAwayFromRest = false;
};
