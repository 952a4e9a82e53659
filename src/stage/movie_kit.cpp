/*
 * Turns short scripts of moving pictures into the layers of a video clip. Actor calls only write
 * keys, each kind of motion on a track of its own, and most of them start from the value the track
 * has at that moment, so calls on one track belong in time order. Reel keeps the actors together
 * with the camera, the zoom and a master fade, and finish bakes them all into layers, which is
 * when the tracks are combined. The effects further down are built from the same Actor calls, with
 * Dice supplying their scatter.
 */
#include "stage/movie_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace movie {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Layers that combine several motions (a hop while the camera pans) are sampled this often.
constexpr double kBakeStep = 1.0 / 24.0;

// The value a new motion starts from: where the track stands at t, or the actor's resting value
// when nothing is keyed.
template <class T>
T last_or(const rt::Track<T>& track, double t, T fallback) {
    return track.sample(t, fallback);
}

// Appends a key; a time a rounding error before the last key's (the end of one motion and
// the start of the next, computed two ways) is taken as the same moment.
template <class T>
void put(rt::Track<T>& track, double t, T value, Ease ease = Ease::Linear) {
    // A key at 1.9999999 after one at 2.0 is moved to 2.0. A real step back, say to 1.5, is passed
    // on as it is; the track is then out of order, and bake looks for that.
    if (!track.keys.empty() && t < track.keys.back().time && track.keys.back().time - t < 1e-6) {
        t = track.keys.back().time;
    }
    track.key(t, value, ease);
}

// Keys t0..t1 swinging between +amp and -amp around `base` (a smooth wave through quarter periods).
template <class T>
void wave(rt::Track<T>& track, double t0, double t1, T base, T amp, double period) {
    put(track, t0, base);
    // The loop below would never end with a step of 0 or less, so such a wave is a single key at
    // rest.
    if (period <= 0.0) return;
    const double quarter = period / 4.0;
    int step = 1;
    // From 0 to 1 with period 1, base 0 and amp 10 the keys are 0, 10, 0, -10 and 0, a quarter
    // apart. The small margin keeps a step that lands on t1 from being written twice, as the last
    // key is added after the loop.
    for (double t = t0 + quarter; t < t1 - 1e-9; t += quarter, ++step) {
        const int phase = step % 4;  // 1 up, 2 back, 3 down, 0 back
        T v = base;
        if (phase == 1) v = base + amp;
        if (phase == 3) v = base - amp;
        put(track, t, v, Ease::Smooth);
    }
    // Ends at base whatever the phase, so a wave cut short glides home: with period 1 and t1 at
    // 0.6 the last stretch runs from 0.5 to 0.6.
    put(track, t1, base, Ease::Smooth);
}

// Whether the value changes somewhere inside (s, e).
template <class T>
bool varies(const rt::Track<T>& track, double s, double e) {
    for (std::size_t i = 1; i < track.keys.size(); ++i) {
        const auto& a = track.keys[i - 1];
        const auto& b = track.keys[i];
        // Neighbours with equal values are a rest, not a motion. A change that is over at s, or
        // starts at e, does not count either, so an actor seen only after its move is treated as
        // standing still.
        if (a.value == b.value) continue;
        if (b.time > s && a.time < e) return true;
    }
    return false;
}

template <class T>
void add_times(const rt::Track<T>& track, double s, double e, std::vector<double>& times) {
    for (const auto& k : track.keys) {
        if (k.time > s && k.time < e) times.push_back(k.time);
    }
}

// Samples a value that several tracks make together, from s to e.
template <class T, class F>
rt::Track<T> sampled(double s, double e, std::vector<double> times, F value) {
    // From 0 to 0.1 this gives 0, 0.042 and 0.083, with 0.1 added below. The key times passed in
    // join them, so that turning points between two samples are not cut off.
    for (double t = s; t < e; t += kBakeStep)
        times.push_back(t);
    times.push_back(s);
    times.push_back(e);
    std::sort(times.begin(), times.end());
    // Times closer than a millionth of a second are one moment; the earlier of them is kept.
    times.erase(std::unique(times.begin(), times.end(), [](double a, double b) { return b - a < 1e-6; }), times.end());
    rt::Track<T> out;
    for (double t : times)
        out.key(t, value(t));
    return out;
}

// The keys of `track` with each value passed through `f` (exact when f is affine).
template <class T, class F>
auto mapped(const rt::Track<T>& track, F f) {
    rt::Track<decltype(f(std::declval<T>()))> out;
    // The whole track is carried over with its easings, including the keys outside the actor's own
    // time.
    for (const auto& k : track.keys)
        out.key(k.time, f(k.value), k.ease);
    return out;
}

template <class T>
bool in_order(const rt::Track<T>& track) {
    return track.in_order();
}

}  // namespace

// ---- dice ----

float Dice::real(float lo, float hi) {
    // A xorshift step: the state alone decides the next number, so the same seed and the same
    // order of calls give the same picture. A state of 0 would stay 0 and return lo each time.
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    // The state is cut to 100000 steps: between 0.6 and 1.1, a remainder of 50000 gives 0.85.
    return lo + (hi - lo) * static_cast<float>(s_ % 100000u) / 100000.0f;
}

int Dice::below(int n) {
    // The min guards against rounding up to n. With n at 0 or below the answer is 0 and no number
    // is drawn, so later draws do not shift.
    return n > 0 ? std::min(n - 1, static_cast<int>(real(0.0f, static_cast<float>(n)))) : 0;
}

// ---- actor ----

Actor& Actor::during(double from, double to) {
    // A negative end stands for the end of the clip; bake resolves it.
    from_ = from;
    to_ = to;
    return *this;
}

Actor& Actor::pose(double from, std::string art) {
    poses_.push_back({from, std::move(art)});
    return *this;
}

Actor& Actor::flip(double t0, double t1, double period, std::vector<std::string> arts) {
    if (arts.empty() || period <= 0.0) return *this;
    // The picture shown just before t0 comes back after t1.
    std::string before = poses_.empty() ? std::string() : poses_.front().art;
    // Starts below 0 so that a picture set at time 0 qualifies. Of several set at the same time
    // the last one added wins, as it does in bake.
    double latest = -1.0;
    for (const Pose& p : poses_) {
        if (p.from <= t0 && p.from >= latest) {
            latest = p.from;
            before = p.art;
        }
    }
    std::size_t i = 0;
    // With two pictures, period 0.4 and a span from 1 to 2, the first shows at 1.0, the second at
    // 1.4, the first again at 1.8, and the earlier picture returns at 2.0.
    for (double t = t0; t < t1 - 1e-9; t += period, ++i)
        poses_.push_back({t, arts[i % arts.size()]});
    poses_.push_back({t1, before});
    return *this;
}

Actor& Actor::tilt(float degrees) {
    tilt_ = degrees;
    return *this;
}

Actor& Actor::scaled(float scale) {
    scale_rest_ = scale;
    return *this;
}

Actor& Actor::seen(float alpha) {
    alpha_rest_ = alpha;
    return *this;
}

Actor& Actor::tint(Color color) {
    color_ = color;
    return *this;
}

Actor& Actor::move(double t0, double t1, Vec2 to, Ease ease) {
    // Pins the starting point, so the actor rests until t0 instead of drifting there from its last
    // key. Moves can be chained this way: the second begins where the first ended.
    put(path_, t0, last_or(path_, t0, rest_));
    put(path_, t1, to, ease);
    return *this;
}

Actor& Actor::arrive(double t0, double t1, Vec2 from, Ease ease) {
    // Read before the new keys go in, since the start key would change what the path gives at t1.
    const Vec2 to = last_or(path_, t1, rest_);
    put(path_, t0, from, Ease::Hold);
    put(path_, t1, to, ease);
    return *this;
}

Actor& Actor::hop(double t, double seconds, float height) {
    const Vec2 base = last_or(offset_, t, Vec2{});
    // A parabola through a few points reads as a real jump: quick off the ground, slow at the top.
    static constexpr float kU[] = {0.0f, 0.12f, 0.25f, 0.38f, 0.5f, 0.62f, 0.75f, 0.88f, 1.0f};
    // The height factor 4u(1 - u) is 0 at both ends, 0.75 at a quarter and 1 halfway, so the jump
    // lands where it took off. It goes on the offset track and so adds to a move along the path.
    for (float u : kU)
        put(offset_, t + seconds * u, base + Vec2{0, height * 4.0f * u * (1.0f - u)});
    return *this;
}

Actor& Actor::bob(double t0, double t1, float height, double period) {
    // Hops, bobs and weaves share the offset track, so on one actor they have to follow each
    // other; a bob can run during a move, but not during a hop.
    wave(offset_, t0, t1, last_or(offset_, t0, Vec2{}), Vec2{0, height}, period);
    return *this;
}

Actor& Actor::weave(double t0, double t1, float width, double period) {
    wave(offset_, t0, t1, last_or(offset_, t0, Vec2{}), Vec2{width, 0}, period);
    return *this;
}

Actor& Actor::grow(double t0, double t1, float to, Ease ease) {
    put(scale_, t0, last_or(scale_, t0, scale_rest_));
    put(scale_, t1, to, ease);
    return *this;
}

Actor& Actor::pop(double t, double seconds, float to) {
    put(scale_, t, 0.0f, Ease::Hold);
    // With t at 2, 0.4 seconds and a target of 1, the size jumps to 0 at 2.0, overshoots to 1.15
    // at 2.26 and settles at 1 at 2.4.
    put(scale_, t + seconds * 0.65, to * 1.15f, Ease::Smooth);
    put(scale_, t + seconds, to, Ease::Smooth);
    return *this;
}

Actor& Actor::pulse(double t0, double t1, float amount, double period) {
    // A track of its own around 1 that bake multiplies into the scale, so an actor can pulse while
    // it grows. An amount of 0.1 swings the size between 0.9 and 1.1 times.
    wave(pulse_, t0, t1, 1.0f, amount, period);
    return *this;
}

Actor& Actor::turn(double t0, double t1, float to_degrees, Ease ease) {
    put(turn_, t0, last_or(turn_, t0, tilt_));
    put(turn_, t1, to_degrees, ease);
    return *this;
}

Actor& Actor::sway(double t0, double t1, float degrees, double period) {
    wave(turn_, t0, t1, last_or(turn_, t0, tilt_), degrees, period);
    return *this;
}

Actor& Actor::fade(double t0, double t1, float to, Ease ease) {
    put(alpha_, t0, last_or(alpha_, t0, alpha_rest_));
    put(alpha_, t1, to, ease);
    return *this;
}

Actor& Actor::fade_in(double t, double seconds) {
    // Starts from 0 and ends at full strength whatever was set with seen.
    put(alpha_, t, 0.0f, Ease::Hold);
    put(alpha_, t + seconds, 1.0f, Ease::Smooth);
    return *this;
}

Actor& Actor::fade_out(double t, double seconds) {
    return fade(t, t + seconds, 0.0f);
}

// ---- reel ----

Reel::Reel(std::string name, double seconds, std::string music) : clip_(std::make_shared<rt::VideoClip>()) {
    clip_->name = std::move(name);
    clip_->duration = seconds;
    clip_->music = std::move(music);
}

// The reference is for adding motions and ends with finish, which clears the actors. The picture
// is stored as a pose at time 0, the one that flip falls back on.
Actor& Reel::add(std::string art, Vec2 size, Vec2 at, float depth) {
    Actor& a = actors_.emplace_back();
    a.kind_ = rt::VideoLayerKind::Image;
    a.poses_.push_back({0.0, std::move(art)});
    a.size_ = size;
    a.rest_ = at;
    a.depth_ = depth;
    return a;
}

// Has no pose, so bake gives it a single layer over its whole time with no picture name.
Actor& Reel::fill(Color color, Vec2 size, Vec2 at, float depth) {
    Actor& a = actors_.emplace_back();
    a.kind_ = rt::VideoLayerKind::Solid;
    a.color_ = color;
    a.size_ = size;
    a.rest_ = at;
    a.depth_ = depth;
    return a;
}

Reel& Reel::background(Color color) {
    clip_->background = color;
    return *this;
}

Reel& Reel::camera(Vec2 at, float zoom) {
    cam_rest_ = at;
    zoom_rest_ = zoom;
    return *this;
}

Reel& Reel::look(double t0, double t1, Vec2 at, float zoom, Ease ease) {
    // Camera and zoom are keyed together, each from where it stands at t0. Actors added earlier
    // follow too, since the tracks are read when the reel is finished.
    put(cam_, t0, cam_.sample(t0, cam_rest_));
    put(cam_, t1, at, ease);
    put(zoom_, t0, zoom_.sample(t0, zoom_rest_));
    put(zoom_, t1, zoom, ease);
    return *this;
}

Reel& Reel::fade_all(double t0, double t1, float to) {
    put(all_, t0, all_.sample(t0, 1.0f));
    put(all_, t1, to, Ease::Smooth);
    return *this;
}

std::shared_ptr<rt::VideoClip> Reel::finish() {
    // Layers are made in the order the actors were added. The clip is moved out at the end, so a
    // reel can be finished once and not used afterwards.
    for (const Actor& a : actors_)
        bake(a);
    actors_.clear();
    return std::move(clip_);
}

void Reel::bake(const Actor& a) {
    const double duration = clip_->duration;
    const double from = std::max(0.0, a.from_);
    const double to = a.to_ < 0.0 ? duration : std::min(a.to_, duration);
    const bool ordered = in_order(a.path_) && in_order(a.offset_) && in_order(a.scale_) && in_order(a.pulse_) &&
                         in_order(a.turn_) && in_order(a.alpha_);
    const float d = a.depth_;

    // Where it is and how big, with the camera: the frame shows (p - camera) x zoom, both
    // weighted by the depth.
    const auto zoom_of = [&](float zoom) { return 1.0f + (zoom - 1.0f) * d; };
    const auto place = [&](Vec2 path, Vec2 offset, Vec2 cam, float zoom) {
        return (path + offset - cam * d) * zoom_of(zoom);
    };
    const auto size = [&](float scale, float pulse, float zoom) { return scale * pulse * zoom_of(zoom); };

    rt::Track<Vec2> position;
    rt::Track<float> scale;
    if (!ordered) {
        // Left as written, so that the clip reports the keyframes out of order.
        position = in_order(a.path_) ? a.offset_ : a.path_;
        scale = in_order(a.scale_) ? a.pulse_ : a.scale_;
    } else {
        // At depth 0 the camera drops out of the sums, so its movement must not force the track to
        // be sampled.
        const bool cam_moves = d != 0.0f && varies(cam_, from, to);
        const bool zoom_moves = d != 0.0f && varies(zoom_, from, to);
        const bool path_moves = varies(a.path_, from, to);
        const bool offset_moves = varies(a.offset_, from, to);
        const bool scale_moves = varies(a.scale_, from, to);
        const bool pulse_moves = varies(a.pulse_, from, to);
        // What each input is worth when it stands still during the actor's time. A move that was
        // over before then counts with the place it reached.
        const Vec2 path0 = a.path_.sample(from, a.rest_);
        const Vec2 offset0 = a.offset_.sample(from, Vec2{});
        const Vec2 cam0 = cam_.sample(from, cam_rest_);
        const float zoom0 = zoom_.sample(from, zoom_rest_);
        const float scale0 = a.scale_.sample(from, a.scale_rest_);
        const float pulse0 = a.pulse_.sample(from, 1.0f);

        // With one input moving, the result is affine in it, so its own keys can be mapped and
        // keep their easings. With two or more, curves of different timing meet, and the sum has
        // to be sampled.
        const int position_movers = path_moves + offset_moves + cam_moves + zoom_moves;
        if (position_movers == 0) {
            position.key(from, place(path0, offset0, cam0, zoom0));
        } else if (position_movers == 1 && path_moves) {
            position = mapped(a.path_, [&](Vec2 v) { return place(v, offset0, cam0, zoom0); });
        } else if (position_movers == 1 && offset_moves) {
            position = mapped(a.offset_, [&](Vec2 v) { return place(path0, v, cam0, zoom0); });
        } else if (position_movers == 1 && cam_moves) {
            position = mapped(cam_, [&](Vec2 v) { return place(path0, offset0, v, zoom0); });
        } else if (position_movers == 1) {
            // Neither the path, the offset nor the camera moves, so the one mover left is the
            // zoom.
            position = mapped(zoom_, [&](float z) { return place(path0, offset0, cam0, z); });
        } else {
            std::vector<double> times;
            add_times(a.path_, from, to, times);
            add_times(a.offset_, from, to, times);
            add_times(cam_, from, to, times);
            add_times(zoom_, from, to, times);
            position = sampled<Vec2>(from, to, times, [&](double t) {
                return place(a.path_.sample(t, a.rest_), a.offset_.sample(t, Vec2{}), cam_.sample(t, cam_rest_),
                             zoom_.sample(t, zoom_rest_));
            });
        }

        // Panning the camera does not change the size, so here it is not counted.
        const int scale_movers = scale_moves + pulse_moves + zoom_moves;
        if (scale_movers == 0) {
            scale.key(from, size(scale0, pulse0, zoom0));
        } else if (scale_movers == 1 && scale_moves) {
            scale = mapped(a.scale_, [&](float v) { return size(v, pulse0, zoom0); });
        } else if (scale_movers == 1 && pulse_moves) {
            scale = mapped(a.pulse_, [&](float v) { return size(scale0, v, zoom0); });
        } else if (scale_movers == 1) {
            scale = mapped(zoom_, [&](float z) { return size(scale0, pulse0, z); });
        } else {
            std::vector<double> times;
            add_times(a.scale_, from, to, times);
            add_times(a.pulse_, from, to, times);
            add_times(zoom_, from, to, times);
            // A spring from nothing (a Hold key) must not be smeared over the sample before it.
            for (const auto& k : a.scale_.keys) {
                // The extra sample sits a ten-thousandth of a second before the jump, far enough
                // apart for sampled not to merge the two.
                if (k.ease == Ease::Hold && k.time > from && k.time < to) times.push_back(k.time - 1e-4);
            }
            scale = sampled<float>(from, to, times, [&](double t) {
                return size(a.scale_.sample(t, a.scale_rest_), a.pulse_.sample(t, 1.0f), zoom_.sample(t, zoom_rest_));
            });
        }
    }
    rt::Track<float> turn = a.turn_;
    // An actor that never turns gets its tilt as one key; turn and sway already start from the
    // tilt.
    if (turn.empty() && a.tilt_ != 0.0f) turn.key(from, a.tilt_);

    rt::Track<float> alpha = a.alpha_;
    if (alpha.empty() && a.alpha_rest_ != 1.0f) alpha.key(from, a.alpha_rest_);
    if (ordered && in_order(all_) && varies(all_, from, to)) {
        const float alpha0 = a.alpha_.sample(from, a.alpha_rest_);
        // If the actor's own alpha stands still, the master fade's keys can be scaled exactly; if
        // both change, their product is sampled.
        if (!varies(a.alpha_, from, to)) {
            alpha = mapped(all_, [&](float v) { return v * alpha0; });
        } else {
            std::vector<double> times;
            add_times(a.alpha_, from, to, times);
            add_times(all_, from, to, times);
            alpha = sampled<float>(from, to, times,
                                   [&](double t) { return a.alpha_.sample(t, a.alpha_rest_) * all_.sample(t, 1.0f); });
        }
    } else if (!all_.empty()) {
        // Here the master fade either stands still during the actor's time or cannot be sampled
        // with keys out of order, so one factor, taken at the start, serves for the whole layer.
        // An alpha track without keys needs one first, or there would be nothing to scale.
        const float master = all_.sample(from, 1.0f);
        if (master != 1.0f) {
            if (alpha.empty()) alpha.key(from, 1.0f);
            alpha = mapped(alpha, [&](float v) { return v * master; });
        }
    }

    // One layer per stretch of one picture.
    std::vector<Actor::Pose> poses = a.poses_;
    // The stable sort keeps pictures set for the same moment in the order they were added. All but
    // the last of them then get a stretch of no length and are skipped, so a pose at 0 replaces
    // the picture given to add.
    std::stable_sort(poses.begin(), poses.end(), [](const auto& x, const auto& y) { return x.from < y.from; });
    // At least one pass, so that an actor without a picture still gets its layer.
    for (std::size_t i = 0; i < std::max<std::size_t>(1, poses.size()); ++i) {
        double s = from;
        double e = to;
        std::string art;
        if (!poses.empty()) {
            const double p_from = i == 0 ? 0.0 : poses[i].from;
            const double p_to = i + 1 < poses.size() ? poses[i + 1].from : duration;
            s = std::max(from, p_from);
            e = std::min(to, p_to);
            art = poses[i].art;
            if (e <= s) continue;
        }
        rt::VideoLayer& l = clip_->layers.emplace_back();
        l.kind = a.kind_;
        l.image = art;
        l.color = a.color_;
        l.size = a.size_;
        l.start = s;
        l.end = e;
        // Each layer gets the whole tracks, keyed in clip time. With pictures changing at 2, an
        // actor seen from 1 to 3 becomes layers 1 to 2 and 2 to 3, and its motion runs on across
        // the cut.
        l.position = position;
        l.scale = scale;
        l.rotation = turn;
        l.alpha = alpha;
    }
}

// ---- effects ----

Actor& Twinkle(Reel& reel, Vec2 at, double t, float size, const std::string& art, double seconds, float depth) {
    Actor& a = reel.add(art, {size, size}, at, depth);
    a.during(t, t + seconds);
    // The resting scale is set to 0 first, because the first grow starts from it. Over one second
    // the star opens until 0.4, holds until 0.55 and closes at 1.
    a.scaled(0.0f).grow(t, t + seconds * 0.4, 1.0f).grow(t + seconds * 0.55, t + seconds, 0.0f);
    a.turn(t, t + seconds, 90.0f, Ease::Linear);
    return a;
}

void TwinkleField(Reel& reel, Dice& dice, Vec2 centre, Vec2 box, double t0, double t1, int count, float size,
                  const std::string& art, float depth, Color tint) {
    for (int i = 0; i < count; ++i) {
        const Vec2 at{centre.x + dice.real(-0.5f, 0.5f) * box.x, centre.y + dice.real(-0.5f, 0.5f) * box.y};
        const double seconds = dice.real(0.6f, 1.1f);
        // The starts are spread so that the last star ends about t1: five stars of 1 s between 0
        // and 5 start near 0, 1, 2, 3 and 4. A single one starts near t0, and the max below keeps
        // the jitter from starting any before it.
        const double t = t0 + (t1 - t0 - seconds) * (count > 1 ? static_cast<double>(i) / (count - 1) : 0.0) +
                         dice.real(-0.1f, 0.1f);
        Actor& a = Twinkle(reel, at, std::max(t0, t), size * dice.real(0.6f, 1.2f), art, seconds, depth);
        a.tint(tint);
    }
}

void Burst(Reel& reel, Vec2 at, double t, int count, float radius, float size, std::initializer_list<const char*> arts,
           double seconds, float depth) {
    // At least one picture is needed, as the list's size is the divisor that hands the pictures
    // round.
    const std::vector<const char*> list(arts);
    for (int i = 0; i < count; ++i) {
        // The pieces stand at equal angles, 60 degrees apart for six, with the whole ring turned
        // by 0.3 radians.
        const double angle = 2.0 * kPi * i / count + 0.3;
        const Vec2 out{static_cast<float>(std::cos(angle)) * radius, static_cast<float>(std::sin(angle)) * radius};
        // From a little way out, so that the pieces do not pile up on what they burst from.
        Actor& a = reel.add(list[static_cast<std::size_t>(i) % list.size()], {size, size}, at + out * 0.3f, depth);
        a.during(t, t + seconds);
        a.move(t, t + seconds, at + out, Ease::Smooth);
        // In a burst of one second the pieces have sprung to size by 0.3 and begin to fade at 0.5,
        // still flying outwards.
        a.pop(t, seconds * 0.3);
        a.turn(t, t + seconds, i % 2 ? 120.0f : -120.0f, Ease::Linear);
        a.fade(t + seconds * 0.5, t + seconds, 0.0f);
    }
}

void Confetti(Reel& reel, Dice& dice, Vec2 centre, Vec2 box, double t0, double t1, int count, double fall,
              float depth) {
    static const char* const kPieces[] = {"movie/confetti_1", "movie/confetti_2", "movie/confetti_3",
                                          "movie/confetti_4", "movie/confetti_5", "movie/confetti_6"};
    for (int i = 0; i < count; ++i) {
        // t1 limits when a piece starts, not when it lands. With a fall of 3 the slowest takes 3.6
        // s, so pieces can be in the air that long after t1.
        const double t = t0 + (t1 - t0) * dice.real(0.0f, 1.0f);
        const float x = centre.x + dice.real(-0.5f, 0.5f) * box.x;
        const Vec2 top{x, centre.y + box.y * 0.5f + 40.0f};
        const Vec2 bottom{x + dice.real(-80.0f, 80.0f), centre.y - box.y * 0.5f};
        const float size = dice.real(36.0f, 54.0f);
        const double seconds = fall * dice.real(0.8f, 1.2f);
        Actor& a = reel.add(kPieces[dice.below(6)], {size, size}, top, depth);
        a.during(t, t + seconds);
        a.move(t, t + seconds, bottom, Ease::Linear);
        a.weave(t, t + seconds, dice.real(14.0f, 30.0f), dice.real(0.7f, 1.2f));
        a.turn(t, t + seconds, dice.real(-400.0f, 400.0f), Ease::Linear);
        a.fade(t + seconds * 0.75, t + seconds, 0.0f);
    }
}

void Firework(Reel& reel, Dice& dice, Vec2 at, double t, const std::string& art, float size, float depth) {
    Actor& glow = reel.add("movie/glow", {size * 1.4f, size * 1.4f}, at, depth);
    glow.during(t, t + 1.2).fade_in(t, 0.1).fade_out(t + 0.3, 0.9);
    Actor& burst = reel.add(art, {size, size}, at, depth);
    burst.during(t, t + 1.4);
    // Springs from 0.2 to full size in half a second, then keeps spreading slowly to 1.15 while
    // the fade below takes it out.
    burst.scaled(0.2f).grow(t, t + 0.5, 1.0f).grow(t + 0.5, t + 1.4, 1.15f, Ease::Linear);
    burst.turn(t, t + 1.4, dice.real(-20.0f, 20.0f), Ease::Linear);
    burst.fade(t + 0.6, t + 1.4, 0.0f);
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = at + Vec2{dice.real(-0.5f, 0.5f) * size, dice.real(-0.5f, 0.5f) * size};
        // The four sparks start at 0.4, 0.55, 0.7 and 0.85 after t, so the last one outlives the
        // burst by 0.15 s.
        Twinkle(reel, p, t + 0.4 + 0.15 * i, size * 0.18f, "movie/twinkle_white", 0.7, depth);
    }
}

void FloatUp(Reel& reel, Dice& dice, const std::vector<std::string>& arts, Vec2 centre, Vec2 box, double t0, double t1,
             int count, float size, double rise, float depth) {
    // With no pictures there is nothing to pick from, and the index below would have no valid
    // value.
    if (arts.empty()) return;
    for (int i = 0; i < count; ++i) {
        const double t =
            t0 + (t1 - t0) * (count > 1 ? static_cast<double>(i) / (count - 1) : 0.0) + dice.real(-0.15f, 0.15f);
        const double start = std::max(t0, t);
        const float x = centre.x + dice.real(-0.5f, 0.5f) * box.x;
        const Vec2 low{x, centre.y - box.y * 0.5f};
        const Vec2 high{x + dice.real(-60.0f, 60.0f), centre.y + box.y * 0.5f};
        const double seconds = rise * dice.real(0.8f, 1.2f);
        const float s = size * dice.real(0.7f, 1.2f);
        Actor& a =
            reel.add(arts[static_cast<std::size_t>(dice.below(static_cast<int>(arts.size())))], {s, s}, low, depth);
        a.during(start, start + seconds);
        a.move(start, start + seconds, high, Ease::Linear);
        a.weave(start, start + seconds, dice.real(10.0f, 24.0f), dice.real(1.0f, 1.6f));
        // A rise of 4 s fades in over the first 0.3 and out from 2.8 on. The ascent has to last
        // about half a second or more, or the fade out would start before the fade in has ended
        // and the keys would be out of order.
        a.fade_in(start, 0.3).fade_out(start + seconds * 0.7, seconds * 0.3);
    }
}

Actor& ScreenFade(Reel& reel, Color color, double t0, double t1, float from, float to, double until) {
    Actor& a = reel.fill(color);
    // The starting alpha has to be set before the fade, which takes its first key from it. A
    // negative until keeps the colour up to the end of the clip.
    return a.during(t0, until).seen(from).fade(t0, t1, to);
}

// ---- the tower ----

Vec2 TowerTop(int height, Vec2 centre, float scale) {
    // Blocks are 58 px apart on the 900 px canvas; the top of block h is at 852 - 58 h from its top edge.
    const float top_from_canvas_top = 852.0f - 58.0f * static_cast<float>(height);
    // Measured from the canvas middle at 450, with y upwards. Height 5 has its top at 562, so it
    // lies 112 below the centre at scale 1; height 10, at 272, lies 178 above it.
    return {centre.x, centre.y + (450.0f - top_from_canvas_top) * scale};
}

std::string TowerArt(int height) {
    char name[32];
    // Heights outside 1 to 14 take the nearest picture: 0 gives stage/tower_01 and 20 gives
    // stage/tower_14.
    std::snprintf(name, sizeof name, "stage/tower_%02d", std::clamp(height, 1, 14));
    return name;
}

// Turns a spot for the feet into the actor's middle: at size 128 the centre goes 55 px above it.
Vec2 StandingAt(Vec2 feet, float size) {
    // The kittens' feet sit about 110 px below the middle of their 256 px canvas.
    return {feet.x, feet.y + 110.0f * size / 256.0f};
}

}  // namespace movie
