// The kit the story movies are made with: a Reel is one movie being put together
// from Actors (pictures and plain fills in a scene), a camera that looks around the
// scene, and ready-made effects (twinkles, confetti, bursts, fireworks, things that
// float up, screen fades).
//
// The scene uses the movie frame's units: 828 x 1792 pixels, y up, (0, 0) in the
// middle of the frame while the camera rests. The camera looks at a scene point
// with a zoom; an actor's depth says how much it follows the camera (1: all the
// way, below 1: a far backdrop that moves less, 0: fixed on the screen, for fades
// and overlays). finish() bakes the camera into each layer's keyframes.
//
//   movie::Reel reel("mov_demo", 6.0, "bgm_op");
//   auto& cat = reel.add("stage/kitten_idle_a", {280, 280}, {0, -300});
//   cat.pop(0.2).hop(1.0, 0.6, 160).flip(2.0, 4.0, 0.3, {"stage/kitten_cheer_a", "stage/kitten_cheer_b"});
//   reel.look(3.0, 5.0, {0, -200}, 1.4);
//   world.videos().add("mov_demo", reel.finish());
//
// Every call on one actor goes forward in time: a motion starts where the one
// before it left the value. A movie whose calls run backwards comes out with its
// keyframes out of order, which VideoClip::problem() reports.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "runtime/video.h"

namespace movie {

using rt::Color;
using rt::Ease;
using rt::Vec2;

inline constexpr Vec2 kFrame{rt::VideoClip::kFrameWidth, rt::VideoClip::kFrameHeight};

// A repeatable source of scatter for particles: the same movie every time.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : s_(seed * 2654435761u + 0x9e3779b9u) {}
    float real(float lo, float hi);
    int below(int n);

private:
    std::uint32_t s_;
};

class Actor {
public:
    // ---- when and what it shows
    // Shown only from `from` to `to` (seconds; by default the whole movie).
    Actor& during(double from, double to);
    // Shows another picture from `from` on.
    Actor& pose(double from, std::string art);
    // Alternates the pictures every `period` from t0 to t1, then goes back to the picture before.
    Actor& flip(double t0, double t1, double period, std::vector<std::string> arts);
    // A fixed turn in degrees (counter-clockwise) while no turn() is running.
    Actor& tilt(float degrees);
    // Its size and see-through before any grow() or fade() (1 and 1 unless set).
    Actor& scaled(float scale);
    Actor& seen(float alpha);
    // Multiplies the picture's colours (or is the fill's colour).
    Actor& tint(Color color);

    // ---- motion along its path (scene pixels, seconds)
    Actor& move(double t0, double t1, Vec2 to, Ease ease = Ease::Smooth);
    // Comes in from `from` to where it is, between t0 and t1.
    Actor& arrive(double t0, double t1, Vec2 from, Ease ease = Ease::Smooth);
    // Jumps: an arc `height` high over `seconds`, added to the path (so it can jump while moving).
    Actor& hop(double t, double seconds, float height);
    // Bobs up and down by `height` until t1, added to the path.
    Actor& bob(double t0, double t1, float height, double period);
    // Zig-zags sideways by `width` until t1, added to the path.
    Actor& weave(double t0, double t1, float width, double period);

    // ---- size, turn and see-through
    Actor& grow(double t0, double t1, float to, Ease ease = Ease::Smooth);
    // Springs from nothing to `to` with a little overshoot.
    Actor& pop(double t, double seconds = 0.35, float to = 1.0f);
    // Breathes between 1 - amount and 1 + amount of its size until t1.
    Actor& pulse(double t0, double t1, float amount, double period);
    Actor& turn(double t0, double t1, float to_degrees, Ease ease = Ease::Smooth);
    // Rocks between -degrees and +degrees until t1, then comes back upright.
    Actor& sway(double t0, double t1, float degrees, double period);
    Actor& fade(double t0, double t1, float to, Ease ease = Ease::Smooth);
    // Appears from nothing at t, fully seen after `seconds`.
    Actor& fade_in(double t, double seconds);
    Actor& fade_out(double t, double seconds);

    // The place it rests at on its path at time t (without hops and bobs).
    Vec2 place_at(double t) const { return path_.sample(t, rest_); }

private:
    friend class Reel;
    struct Pose {
        double from = 0.0;
        std::string art;
    };

    rt::VideoLayerKind kind_ = rt::VideoLayerKind::Image;
    std::vector<Pose> poses_;
    Color color_{1, 1, 1, 1};
    Vec2 size_{};
    float depth_ = 1.0f;
    double from_ = 0.0;
    double to_ = -1.0;
    Vec2 rest_{};
    float scale_rest_ = 1.0f;
    float alpha_rest_ = 1.0f;
    float tilt_ = 0.0f;
    rt::Track<Vec2> path_;
    rt::Track<Vec2> offset_;  // hops, bobs and weaves on top of the path
    rt::Track<float> scale_;
    rt::Track<float> pulse_;  // multiplies the scale
    rt::Track<float> turn_;
    rt::Track<float> alpha_;
};

class Reel {
public:
    Reel(std::string name, double seconds, std::string music);

    // A picture in the scene, centred at `at`; depth as above.
    Actor& add(std::string art, Vec2 size, Vec2 at, float depth = 1.0f);
    // A picture fixed on the screen.
    Actor& overlay(std::string art, Vec2 size, Vec2 at = {0, 0}) { return add(std::move(art), size, at, 0.0f); }
    // A plain colour; by default covering the whole screen.
    Actor& fill(Color color, Vec2 size = kFrame, Vec2 at = {0, 0}, float depth = 0.0f);
    // What shows where nothing is drawn (transparent for movies laid over a screen).
    Reel& background(Color color);

    // The camera rests at `at` with `zoom` until the first look().
    Reel& camera(Vec2 at, float zoom = 1.0f);
    // Turns the camera to look at `at` with `zoom` between t0 and t1.
    Reel& look(double t0, double t1, Vec2 at, float zoom, Ease ease = Ease::Smooth);

    // Fades every layer together (for movies laid over a screen, which have no fill to fade to).
    Reel& fade_all(double t0, double t1, float to);

    double seconds() const { return clip_->duration; }
    // The clip with the camera baked into every layer; the reel is spent after it.
    std::shared_ptr<rt::VideoClip> finish();

private:
    void bake(const Actor& actor);

    std::shared_ptr<rt::VideoClip> clip_;
    std::deque<Actor> actors_;  // a deque: references handed out stay valid
    Vec2 cam_rest_{};
    float zoom_rest_ = 1.0f;
    rt::Track<Vec2> cam_;
    rt::Track<float> zoom_;
    rt::Track<float> all_;  // multiplies every layer's alpha
};

// ---- effects: each adds its own actors to the reel ----

// A twinkle that springs up, turns and vanishes within `seconds`.
Actor& Twinkle(Reel& reel, Vec2 at, double t, float size, const std::string& art = "movie/twinkle",
               double seconds = 0.8, float depth = 1.0f);
// `count` twinkles scattered over the box (centre, size) between t0 and t1.
void TwinkleField(Reel& reel, Dice& dice, Vec2 centre, Vec2 box, double t0, double t1, int count, float size,
                  const std::string& art = "movie/twinkle", float depth = 1.0f, Color tint = {1, 1, 1, 1});
// Pieces thrown out from `at` in a ring, fading as they fly.
void Burst(Reel& reel, Vec2 at, double t, int count, float radius, float size, std::initializer_list<const char*> arts,
           double seconds = 0.9, float depth = 1.0f);
// Confetti falling across the box (centre, size) from t0; each piece falls for `fall` seconds.
void Confetti(Reel& reel, Dice& dice, Vec2 centre, Vec2 box, double t0, double t1, int count, double fall = 2.4,
              float depth = 1.0f);
// A firework bursting at `at`, with a spray of twinkles.
void Firework(Reel& reel, Dice& dice, Vec2 at, double t, const std::string& art, float size, float depth = 1.0f);
// Things floating up from the bottom of the box to its top between t0 and t1, weaving and fading.
void FloatUp(Reel& reel, Dice& dice, const std::vector<std::string>& arts, Vec2 centre, Vec2 box, double t0, double t1,
             int count, float size, double rise = 3.0, float depth = 1.0f);
// The whole screen in one colour, its alpha going from `from` to `to` between t0 and t1
// (and staying there until `until`, the end of the movie when negative).
Actor& ScreenFade(Reel& reel, Color color, double t0, double t1, float from, float to, double until = -1.0);

// ---- placing things on the stage's tower pictures (stage/tower_NN, 200 x 900) ----

// The middle of the top of a tower of `height` blocks drawn at `centre` with `scale`.
Vec2 TowerTop(int height, Vec2 centre, float scale);
// The tower picture of a height ("stage/tower_07").
std::string TowerArt(int height);
// The centre of a kitten picture (256 px canvas, feet near its bottom) of `size` standing at `feet`.
Vec2 StandingAt(Vec2 feet, float size);

}  // namespace movie
