#include "stage/movie_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using movie::Reel;
using rt::Vec2;

struct Seen {
    std::string image;
    rt::VideoPose pose;
};

// What the frame shows at time t: every layer visible then, with its pose.
std::vector<Seen> SeenAt(const rt::VideoClip& clip, double t) {
    std::vector<Seen> out;
    for (const rt::VideoLayer& l : clip.layers) {
        if (l.visible_at(t, clip.duration)) out.push_back({l.image, rt::sample_pose(l, t)});
    }
    return out;
}

// The one visible layer showing `image` at time t.
rt::VideoPose PoseOf(const rt::VideoClip& clip, const std::string& image, double t) {
    const auto seen = SeenAt(clip, t);
    int found = 0;
    rt::VideoPose pose;
    for (const Seen& s : seen) {
        if (s.image != image) continue;
        ++found;
        pose = s.pose;
    }
    EXPECT_EQ(found, 1) << image << " at " << t;
    return pose;
}

TEST(MovieKit, TheCameraMovesEachLayerByItsDepth) {
    Reel r("m", 4.0, "");
    r.add("near", {100, 100}, {200, 100});
    r.add("far", {100, 100}, {200, 100}, 0.5f);
    r.overlay("fixed", {100, 100}, {200, 100});
    r.camera({0, 0}, 1.0f).look(1.0, 3.0, {100, 300}, 2.0f, rt::Ease::Linear);
    auto clip = r.finish();
    ASSERT_EQ(clip->problem(), "");

    const struct {
        double t;
        Vec2 cam;
        float zoom;
    } cases[] = {{0.0, {0, 0}, 1.0f}, {2.0, {50, 150}, 1.5f}, {3.5, {100, 300}, 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const rt::VideoPose near = PoseOf(*clip, "near", c.t);
        EXPECT_NEAR(near.position.x, (200 - c.cam.x) * c.zoom, 1e-3);
        EXPECT_NEAR(near.position.y, (100 - c.cam.y) * c.zoom, 1e-3);
        EXPECT_NEAR(near.scale, c.zoom, 1e-4);
        // Half the depth: half the pan, half the zoom.
        const float half_zoom = 1.0f + (c.zoom - 1.0f) * 0.5f;
        const rt::VideoPose far = PoseOf(*clip, "far", c.t);
        EXPECT_NEAR(far.position.x, (200 - c.cam.x * 0.5f) * half_zoom, 1e-3);
        EXPECT_NEAR(far.position.y, (100 - c.cam.y * 0.5f) * half_zoom, 1e-3);
        EXPECT_NEAR(far.scale, half_zoom, 1e-4);
        const rt::VideoPose fixed = PoseOf(*clip, "fixed", c.t);
        EXPECT_NEAR(fixed.position.x, 200, 1e-4);
        EXPECT_NEAR(fixed.position.y, 100, 1e-4);
        EXPECT_NEAR(fixed.scale, 1.0f, 1e-6);
    }
}

TEST(MovieKit, MotionsAddUpUnderAMovingCamera) {
    Reel r("m", 3.0, "");
    auto& cat = r.add("cat", {100, 100}, {0, 0});
    // Walks right while it jumps 200 high; the camera follows at the same speed.
    cat.move(0.0, 2.0, {400, 0}, rt::Ease::Linear).hop(0.0, 2.0, 200);
    r.look(0.0, 2.0, {400, 0}, 1.0f, rt::Ease::Linear);
    auto clip = r.finish();
    ASSERT_EQ(clip->problem(), "");
    for (double t : {0.0, 0.5, 1.0, 1.5, 2.0}) {
        SCOPED_TRACE(t);
        const rt::VideoPose p = PoseOf(*clip, "cat", t);
        const double u = t / 2.0;
        EXPECT_NEAR(p.position.x, 0.0, 1.0);  // the camera keeps it in the middle
        EXPECT_NEAR(p.position.y, 800.0 * u * (1.0 - u), 6.0);
    }
    EXPECT_NEAR(PoseOf(*clip, "cat", 1.0).position.y, 200.0, 1e-3);  // the top of the jump
}

TEST(MovieKit, PicturesChangeWhenTheyAreToldTo) {
    Reel r("m", 5.0, "");
    auto& cat = r.add("sit", {100, 100}, {0, 0});
    cat.during(0.5, 4.5).flip(1.0, 2.0, 0.25, {"a", "b"}).pose(3.0, "sleep");
    auto clip = r.finish();
    ASSERT_EQ(clip->problem(), "");

    const struct {
        double t;
        const char* image;  // nullptr: nothing shows
    } cases[] = {{0.2, nullptr}, {0.7, "sit"}, {1.1, "a"},     {1.3, "b"},    {1.6, "a"},
                 {1.9, "b"},     {2.5, "sit"}, {3.5, "sleep"}, {4.8, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const auto seen = SeenAt(*clip, c.t);
        if (!c.image) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].image, c.image);
    }
}

TEST(MovieKit, SizeAndSeeThroughFollowTheirMotions) {
    Reel r("m", 3.0, "");
    auto& star = r.add("star", {100, 100}, {0, 0});
    star.pop(1.0, 0.4).fade_out(2.0, 0.5);
    r.fade_all(2.5, 3.0, 0.0f);
    auto& sky = r.fill(rt::Color{0, 0, 1, 1});
    (void)sky;
    auto clip = r.finish();
    ASSERT_EQ(clip->problem(), "");

    EXPECT_EQ(PoseOf(*clip, "star", 0.5).scale, 0.0f);          // not there before it pops
    EXPECT_GT(PoseOf(*clip, "star", 1.26).scale, 1.1f);         // overshoots ...
    EXPECT_NEAR(PoseOf(*clip, "star", 1.5).scale, 1.0f, 1e-4);  // ... and settles
    EXPECT_NEAR(PoseOf(*clip, "star", 1.9).alpha, 1.0f, 1e-4);
    EXPECT_NEAR(PoseOf(*clip, "star", 2.5).alpha, 0.0f, 1e-4);
    // The fill fades with everything at the end.
    EXPECT_NEAR(PoseOf(*clip, "", 2.4).alpha, 1.0f, 1e-4);
    EXPECT_NEAR(PoseOf(*clip, "", 2.75).alpha, 0.5f, 1e-3);
    EXPECT_NEAR(PoseOf(*clip, "", 3.0).alpha, 0.0f, 1e-4);
}

TEST(MovieKit, MotionsWrittenBackwardsAreReported) {
    Reel r("m", 3.0, "");
    r.add("cat", {100, 100}, {0, 0}).move(2.0, 2.5, {100, 0}).move(1.0, 1.5, {0, 0});
    EXPECT_NE(r.finish()->problem(), "");

    // One motion starting where the last ended, computed with a rounding error, is in order.
    // (8.4 + 0.42 x 10 + 0.42 comes out a hair above 8.4 + 0.42 x 11.)
    Reel ok("m", 15.0, "");
    const double step = 0.42;
    auto& cat = ok.add("cat", {100, 100}, {0, 0});
    for (int i = 0; i < 14; ++i)
        cat.hop(8.4 + step * i, step, 50);
    EXPECT_EQ(ok.finish()->problem(), "");
}

}  // namespace
