// The cost of one frame of a busy scene: 300 objects, of which 40 animated
// sprites, 60 UI elements and 20 texts; the rest are plain grouping objects and
// static sprites. Measures the steps plus building the draw list, and the
// offscreen render of that draw list at 828 x 1792.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/sdl/offscreen_renderer.h"
#include "platform/sdl/sdl_text.h"
#include "runtime/anim/animator.h"
#include "runtime/anim/controller.h"
#include "runtime/sprite.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"

namespace {

// Builds one fixed scene and times two halves of a frame on it separately. Both benchmarks fill a
// fresh world through build_busy_scene and step it 30 times before timing, so the cost of the
// first frames stays out of the figures. The first then steps the world and rebuilds the draw list
// in each iteration, while the second builds the list once and times only its rendering. Since
// both draw from the same scene code, a change there shifts both results.
std::shared_ptr<const rt::AnimatorController> wobble() {
    // Each curve ends on the value it starts with (0 to 0, -5 to -5, 1 to 1), so the looping clip
    // repeats without a jump.
    auto clip = std::make_shared<rt::AnimationClip>("wobble", 1.0f, true);
    clip->curve("", rt::AnimProperty::PositionY, rt::AnimationCurve::from_points({{0, 0}, {0.5f, 0.3f}, {1, 0}}));
    clip->curve("", rt::AnimProperty::Rotation, rt::AnimationCurve::from_points({{0, -5}, {0.5f, 5}, {1, -5}}));
    clip->curve("", rt::AnimProperty::Alpha, rt::AnimationCurve::from_points({{0, 1}, {0.5f, 0.7f}, {1, 1}}));
    return rt::AnimatorController::Builder().layer("Base Layer").state("loop", clip).build();
}

// Counts objects as they are made so the scene has exactly 300.
struct SceneCounter {
    rt::World& w;
    int made = 0;
    // Objects created by other means are not seen here and must be added to made by hand, or the
    // fill-up loop overshoots the total.
    rt::Object* make(const std::string& name, rt::Object* parent) {
        ++made;
        return w.create(name, parent);
    }
};

void build_busy_scene(rt::World& w) {
    SceneCounter sc{w};
    rt::Object* cam = sc.make("Camera", nullptr);
    cam->add<rt::Camera>()->size = 8.96f;
    rt::Object* field = sc.make("Field", nullptr);
    // One controller is shared by all 40 animators; it is const, so none of them can change it for
    // the others.
    const auto ctrl = wobble();
    const char* art[] = {"board/pnl_face_01", "board/pnl_face_02", "board/pnl_face_03", "board/pnl_face_04"};
    for (int i = 0; i < 40; ++i) {
        rt::Object* s = sc.make("Animated" + std::to_string(i), field);
        s->set_local_position({-3.5f + (i % 8), -3.0f + (i / 8) * 1.2f, 0});
        s->add<rt::SpriteRenderer>(art[i % 4], rt::Vec2{0.9f, 0.9f});
        s->add<rt::Animator>()->set_controller(ctrl);
    }
    rt::Object* canvas = sc.make("Canvas", nullptr);
    canvas->add<rt::Canvas>();
    rt::EventSystem::ensure(w);
    ++sc.made;  // the event system's object
    for (int i = 0; i < 60; ++i) {
        rt::Object* o = sc.make("Ui" + std::to_string(i), canvas);
        o->set_local_position({-350.0f + (i % 10) * 78.0f, 600.0f - (i / 10) * 60.0f, 0});
        auto* img = o->add<rt::UiImage>();
        img->rect()->size = {70, 50};
        img->color = rt::Color(0.8f, 0.7f, 0.9f, 1);
        // The two tests overlap: 20 elements get a button, 12 a radial fill, and 0, 15, 30 and 45
        // get both.
        if (i % 3 == 0) o->add<rt::Button>();
        if (i % 5 == 0) {
            img->fill_method = rt::FillMethod::Radial360;
            img->fill_amount = 0.7f;
        }
    }
    for (int i = 0; i < 20; ++i) {
        rt::Object* o = sc.make("Text" + std::to_string(i), canvas);
        o->set_local_position({0, -300.0f - i * 40.0f, 0});
        auto* t = o->add<rt::UiText>();
        t->set_text("Score " + std::to_string(1000 * i) + " 日本語");
        t->font_px = 30;
        t->rect()->size = {600, 40};
    }
    rt::Object* statics = sc.make("Statics", nullptr);
    // Must stay last, as it tops up whatever the code above made: 125 objects by now, so 175
    // statics follow.
    while (sc.made < 300) {
        rt::Object* s = sc.make("Static" + std::to_string(sc.made), statics);
        // made already counts this object: the first static is number 126, and 126 % 7 = 0 puts it
        // at x = -3.
        s->set_local_position({static_cast<float>(sc.made % 7) - 3.0f, 4.0f, 1.0f});
        s->add<rt::SolidRect>()->size = {0.2f, 0.2f};
    }
}

void BM_FrameStepAndDrawList(benchmark::State& state) {
    rt::World w;
    build_busy_scene(w);
    // Kept outside the loop so that each frame refills the same list.
    rt::DrawList list;
    for (int i = 0; i < 30; ++i) w.step(rt::kFrameSeconds);
    for (auto _ : state) {
        w.input().begin_frame();
        w.step(rt::kFrameSeconds);
        rt::build_draw_list(w, list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["objects"] = static_cast<double>(w.object_count());
    state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_FrameStepAndDrawList)->Unit(benchmark::kMicrosecond);

void BM_OffscreenRender828x1792(benchmark::State& state) {
    rt::World w;
    rt::SdlTextMetrics metrics;
    w.set_text_metrics(&metrics);
    build_busy_scene(w);
    for (int i = 0; i < 30; ++i) w.step(rt::kFrameSeconds);
    rt::DrawList list;
    // The world is not stepped after this, so each timed render draws the same frame.
    rt::build_draw_list(w, list);
    rt::OffscreenRenderer renderer(w.images());
    std::string err;
    renderer.render(list, err);  // warm the caches
    for (auto _ : state) {
        SDL_Surface* s = renderer.render(list, err);
        benchmark::DoNotOptimize(s);
    }
    state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_OffscreenRender828x1792)->Unit(benchmark::kMillisecond);

}  // namespace
