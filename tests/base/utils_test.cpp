/*
 * Pins the random generator, the camera fit and zoom, the one-component transform setters and the
 * debug log to fixed numbers. The random cases replay known sequences from a given four-word
 * state, so a change in the arithmetic shows up as a different draw or state. The camera cases
 * share a rig that binds a camera to the utilities manager and steps the world once. After that,
 * time moves only through further steps of a quarter second, so the number of steps before a check
 * is part of the check. The shared generator and the log echo belong to a world, which is why
 * those tests create one before using them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "base/debug_log.h"
#include "base/transform_extension.h"
#include "base/utils_control.h"
#include "runtime/world.h"

namespace {

// ---- random numbers ----

struct Draw {
    // An offset, not a lower bound: {INT_MIN, 7, 3} expects 3, and a result can be smaller than
    // min.
    int min;
    int max;
    int expected;
};

TEST(UtilsRandom, ReproducesKnownSequences) {
    XorShiftRandom from_small(1, 2, 3, 4);
    for (int expected : {61, 75, 4, 24, 81, 86})
        EXPECT_EQ(from_small.RandomRange(0, 100), expected);

    // Same state as above with min 5: 61, 75 and 4 become 66, 80 and 9. The offset goes in before
    // the reduction by max, which is why the range test below still finds results under max when
    // min is 5.
    XorShiftRandom shifted(1, 2, 3, 4);
    for (int expected : {66, 80, 9})
        EXPECT_EQ(shifted.RandomRange(5, 100), expected);

    // Words large enough that the low halves go negative and the +min wraps both ways.
    const std::vector<Draw> draws = {
        {0, 1000, 350}, {0, INT_MAX, 1923722842}, {INT_MAX, 1000, 609}, {INT_MIN, 7, 3}, {0, -10, 9},
        {0, 1000, 27},  {0, 65536, 40920},        {0, 1000, 876},
    };
    XorShiftRandom big(123456789, 362436069, 521288629, 88675123);
    for (const Draw& d : draws)
        EXPECT_EQ(big.RandomRange(d.min, d.max), d.expected) << d.min << ", " << d.max;
    // The full 64-bit words are compared because a draw shows only a reduced value; an error in
    // the upper bits could pass the eight draws above and surface much later.
    const std::array<std::int64_t, 4> after = {517442357777055, 1520438133548453, 1708732760301528, 1183697501400772};
    EXPECT_EQ(big.State(), after);

    // Negative words: the right shifts copy the sign bit in.
    XorShiftRandom negative(-123456789, 2, -3, -987654321);
    for (int expected : {622, 994, 862, 836, 388, 93})
        EXPECT_EQ(negative.RandomRange(0, 1000), expected);
    EXPECT_EQ(negative.State(),
              (std::array<std::int64_t, 4>{252752179602, 2120747130388, 517630761060308, 2120755518131}));
}

// A max of 0 must return early without using up a draw, while a max of 1 can only give 0 but still
// moves the sequence on. The last check shows the difference: the draw after both calls is 75, the
// second known value, so exactly one of them advanced the state.
TEST(UtilsRandom, ZeroMaxLeavesTheStateAndOneStillAdvances) {
    XorShiftRandom r(1, 2, 3, 4);
    EXPECT_EQ(r.RandomRange(0, 0), 0);
    EXPECT_EQ(r.State(), (std::array<std::int64_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(r.RandomRange(0, 1), 0);
    EXPECT_NE(r.State(), (std::array<std::int64_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(r.RandomRange(0, 100), 75);  // the second value of the known sequence
}

TEST(UtilsRandom, SharedGeneratorFollowsStateAndSeed) {
    rt::World world;  // whose random source it is
    UtilsControl::SetRandomState(1, 2, 3, 4);
    EXPECT_EQ(UtilsControl::RandomRange(0, 100), 61);
    EXPECT_EQ(UtilsControl::RandomRange(0, 100), 75);

    // Reseeds the shared generator and collects 16 draws. Reseeding inside the lambda makes each
    // run independent of whatever was drawn before it.
    auto run = [](std::uint32_t seed) {
        UtilsControl::SetSeed(seed);
        std::vector<int> v;
        for (int i = 0; i < 16; ++i)
            v.push_back(UtilsControl::RandomRange(0, 1000000));
        return v;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
    // The two ends of the seed range and 1. Each derived word must lie in 1 to 999999998, so no
    // seed can produce the all-zero state, from which a xorshift generator never leaves zero.
    for (std::uint32_t seed : {0u, 1u, 0xffffffffu}) {
        for (std::int64_t w : XorShiftRandom::WordsFromSeed(seed)) {
            EXPECT_GE(w, 1);
            EXPECT_LE(w, 999999998);
        }
    }
    for (std::int64_t w : XorShiftRandom::WordsFromPlatform()) {
        EXPECT_GE(w, 1);
        EXPECT_LE(w, 999999998);
    }
}

// Crosses extreme maxes and mins over 40 seeds, 140000 draws in all. A result lies in 0 up to, but
// not including, the magnitude of max, whatever the sign of max or the size of min.
TEST(UtilsRandom, EveryDrawStaysInRange) {
    const std::vector<int> maxes = {1, 2, 3, 4, 7, 9, 100, 1000, 65536, 1 << 30, INT_MAX, -1, -5, INT_MIN};
    const std::vector<int> mins = {0, 5, -5, INT_MAX, INT_MIN};
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        const auto w = XorShiftRandom::WordsFromSeed(seed);
        XorShiftRandom r(w[0], w[1], w[2], w[3]);
        for (int round = 0; round < 50; ++round) {
            for (int max : maxes) {
                for (int min : mins) {
                    const int v = r.RandomRange(min, max);
                    // Widened before negating, since -INT_MIN does not fit in an int. For max -5
                    // the bound is 5, for INT_MIN it is 2147483648.
                    const long long bound = max < 0 ? -static_cast<long long>(max) : max;
                    ASSERT_GE(v, 0) << "seed " << seed << " min " << min << " max " << max;
                    ASSERT_LT(v, bound) << "seed " << seed << " min " << min << " max " << max;
                }
            }
        }
    }
}

// ---- camera ----

constexpr float kDt = 0.25f;

// A world with a camera and the utilities manager bound to it.
struct CameraRig {
    rt::World world;
    rt::Camera* camera = nullptr;
    UtilsControl* utils = nullptr;

    // The screen size is set before the first step, so the fit made during that step already sees
    // it. The camera is bound by hand for the same reason: it has to be in place before the
    // manager first runs.
    explicit CameraRig(rt::IntSize screen, rt::Vec3 camera_pos = {0, 0, -10}) {
        world.device().set_screen_size(screen);
        rt::Object* cam = world.create("Main Camera");
        cam->set_local_position(camera_pos);
        camera = cam->add<rt::Camera>();
        utils = world.create("UtilsControl")->add<UtilsControl>();
        utils->m_Camera = camera;
        world.step(kDt);
    }
    // Objects are destroyed and stepped once more here, while the world member is still whole;
    // members are torn down only after this body ends.
    ~CameraRig() {
        for (rt::Object* root : world.roots())
            root->destroy();
        world.step(kDt);
    }
    // Changes the device only. The tests step the world afterwards to let the manager notice the
    // new size.
    void resize(rt::IntSize screen) { world.device().set_screen_size(screen); }
};

TEST(UtilsCamera, FitsTheScreen) {
    struct Case {
        rt::IntSize screen;
        float size;
    };
    // The expected size is the larger of 8.96 (half of 1792 at 100 pixels a unit) and 4.14 *
    // height / width, which keeps the 828 reference width in view. For 1125 x 2436 that is 4.14 *
    // 2436 / 1125 = 8.96448, just above the floor; for 1080 x 1920 it is 7.36, so 8.96 stands.
    const std::vector<Case> cases = {
        {{828, 1792}, 8.96f},                             // the reference screen
        {{1000, 1000}, 8.96f},                            // wider: the reference height fills it
        {{1080, 1920}, 8.96f},    {{828, 3584}, 17.92f},  // twice as tall: twice the height shown
        {{1125, 2436}, 8.96448f},
    };
    for (const Case& c : cases) {
        CameraRig rig(c.screen);
        EXPECT_NEAR(rig.camera->size, c.size, 1e-4f) << c.screen.w << "x" << c.screen.h;
        EXPECT_NEAR(rig.utils->m_BaseSize, c.size, 1e-4f);
    }
}

TEST(UtilsCamera, ResizeSurvivesTheNextReset) {
    CameraRig rig({828, 1792});
    rig.resize({828, 3584});
    rig.world.step(kDt);
    EXPECT_NEAR(rig.camera->size, 17.92f, 1e-4f);
    // The new fit has to replace the stored base size as well as the camera's current size, or
    // this reset would bring back 8.96.
    rig.utils->CameraReset();  // what every scene change does after its fade-out
    EXPECT_NEAR(rig.camera->size, 17.92f, 1e-4f);

    // An empty screen (a minimised window) is not fitted.
    rig.resize({0, 0});
    rig.world.step(kDt);
    EXPECT_NEAR(rig.camera->size, 17.92f, 1e-4f);
}

TEST(UtilsCamera, ZoomBlendsToTheTargetAndHoldsUntilReset) {
    CameraRig rig({828, 1792});
    // Duration 1.5 s, target (2, 3), final size 6. At 0.25 s a step the blend takes six steps, so
    // three give one half: x 1, y 1.5 and size 8.96 - 2.96 / 2 = 7.48. The z of the camera must
    // not change.
    rig.utils->ReqZoomScreen(1.5f, 2.0f, 3.0f, 0.0f, 6.0f, nullptr);  // linear
    for (int i = 0; i < 3; ++i)
        rig.world.step(kDt);  // half way
    EXPECT_EQ(rig.utils->m_State, UtilsControl::eCAMERA_STATE::Zoom);
    EXPECT_NEAR(rig.camera->object()->local_position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(rig.camera->object()->local_position().y, 1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(rig.camera->object()->local_position().z, -10.0f);
    EXPECT_NEAR(rig.camera->size, 7.48f, 1e-5f);

    // A reset while the zoom runs is overwritten by its next frame.
    rig.utils->CameraReset();
    rig.world.step(kDt);
    // Fourth step of six. The blend is computed from the start values and not from the current
    // size, so the reset leaves no trace.
    EXPECT_NEAR(rig.camera->size, 8.96f - 4.0f / 6.0f * 2.96f, 1e-4f);

    // A resize during the zoom waits for its end.
    rig.resize({828, 3584});
    // Steps five to seven: the sixth completes the 1.5 s, and the end state is visible after the
    // seventh. The state drops to None one step later, and only then can the waiting resize be
    // handled.
    for (int i = 0; i < 3; ++i)
        rig.world.step(kDt);
    EXPECT_EQ(rig.utils->m_State, UtilsControl::eCAMERA_STATE::Zoom_End);
    EXPECT_EQ(rig.camera->object()->local_position(), (rt::Vec3{2.0f, 3.0f, -10.0f}));
    EXPECT_FLOAT_EQ(rig.camera->size, 6.0f);
    rig.world.step(kDt);
    EXPECT_EQ(rig.utils->m_State, UtilsControl::eCAMERA_STATE::None);
    rig.world.step(kDt);  // the deferred resize: the zoomed view stays
    EXPECT_FLOAT_EQ(rig.camera->size, 6.0f);

    // The deferred resize had updated the base size without touching the zoomed view, so the reset
    // lands on 17.92 and not on the old 8.96.
    rig.utils->CameraReset();
    EXPECT_EQ(rig.camera->object()->local_position(), (rt::Vec3{0.0f, 0.0f, -10.0f}));
    EXPECT_NEAR(rig.camera->size, 17.92f, 1e-4f);
}

TEST(UtilsCamera, ZoomStartsFromWhereTheCameraIs) {
    CameraRig rig({828, 1792}, {1.0f, -1.0f, -10.0f});
    auto ease_in = [](float t) { return t * t; };
    rig.utils->ReqZoomScreen(1.0f, 3.0f, 1.0f, 0.0f, 6.0f, ease_in);
    rig.world.step(kDt);
    rig.world.step(kDt);  // t = 0.5, blend 0.25
    // From 1 toward 3 at blend 0.25 gives 1.5; y goes from -1 toward 1 and reaches -0.5. A start
    // assumed at the origin would give 0.75 for x.
    EXPECT_NEAR(rig.camera->object()->local_position().x, 1.5f, 1e-5f);
    EXPECT_NEAR(rig.camera->object()->local_position().y, -0.5f, 1e-5f);

    // Restarting a zoom keeps the rest pose: the reset still lands on the fit.
    rig.utils->ReqZoomScreen(1.0f, 0.0f, 0.0f, 0.0f, 4.0f, nullptr);
    for (int i = 0; i < 5; ++i)
        rig.world.step(kDt);
    EXPECT_FLOAT_EQ(rig.camera->size, 4.0f);
    rig.utils->CameraReset();
    EXPECT_EQ(rig.camera->object()->local_position(), (rt::Vec3{1.0f, -1.0f, -10.0f}));
    EXPECT_NEAR(rig.camera->size, 8.96f, 1e-5f);
}

// ---- transforms and log ----

TEST(UtilsTransform, OneComponentSettersKeepTheOthers) {
    // The parent is moved and turned by 30 degrees so that local and world values differ; with an
    // unturned parent, a setter that mixed up the two spaces could pass.
    rt::World world;
    rt::Object* parent = world.create("parent");
    parent->set_local_position({10.0f, 0.0f, 1.0f});
    parent->set_local_rotation(30.0f);
    rt::Object* child = parent->create_child("child");
    child->set_local_position({1.0f, 2.0f, 3.0f});

    TransformExtension::AddLocalPositionZ(child, 0.15f);
    EXPECT_EQ(child->local_position(), (rt::Vec3{1.0f, 2.0f, 3.15f}));
    TransformExtension::SetLocalPositionX(child, -4.0f);
    EXPECT_EQ(child->local_position(), (rt::Vec3{-4.0f, 2.0f, 3.15f}));

    const rt::Vec3 before = child->world_position();
    // Under a turned parent a change of world y alone alters both local x and local y, so the
    // untouched components are compared in world space.
    TransformExtension::SetPositionY(child, 7.0f);
    EXPECT_NEAR(child->world_position().x, before.x, 1e-4f);
    EXPECT_NEAR(child->world_position().y, 7.0f, 1e-4f);
    EXPECT_NEAR(child->world_position().z, before.z, 1e-4f);

    // Angles are world angles: 90 under a parent at 30 leaves a local 60, and adding -15 then
    // gives a world 75.
    TransformExtension::SetEulerAnglesZ(child, 90.0f);
    EXPECT_FLOAT_EQ(child->world_rotation(), 90.0f);
    EXPECT_FLOAT_EQ(child->local_rotation(), 60.0f);
    TransformExtension::AddEulerAnglesZ(child, -15.0f);
    EXPECT_FLOAT_EQ(child->world_rotation(), 75.0f);

    TransformExtension::AddLocalScaleY(child, 1.0f);
    EXPECT_EQ(child->local_scale(), (rt::Vec3{1.0f, 2.0f, 1.0f}));
    TransformExtension::SetLocalPositionX(nullptr, 1.0f);  // a missing object is left alone
}

TEST(UtilsDebugLog, SilentByDefaultAndFormatsWhenEchoed) {
    rt::World world;  // the echo is a setting of the world
    // Stops the test if the echo is already on, since the empty capture below would then prove
    // nothing about the default.
    ASSERT_FALSE(DebugLog::Echo());
    testing::internal::CaptureStderr();
    DebugLog::Log("{0} of {1}", 3, "five");
    DebugLog::LogError("UtilsControl{0}", "がシーンに存在しません。");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    DebugLog::SetEcho(true);
    testing::internal::CaptureStderr();
    // Placeholders are matched by index, not by order, and one without an argument stays in the
    // text as written. A newline ends the message.
    DebugLog::Log("{1} after {0}, {2} kept", 'a', 2.5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "2.5 after a, {2} kept\n");
}

}  // namespace
