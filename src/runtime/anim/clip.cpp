/*
 * Builds the tracks and events of an animation clip, samples them at a given time and moves the
 * single values between tracks and objects. The building calls append tracks in call order and
 * keep image keys and events sorted by time, which the binary searches here rely on. For a pose,
 * local_time() turns a state's running time into clip time; sample() takes that clip time as it
 * is, finds each track's target by path and hands the value to the anim_detail functions. Those
 * functions write the transform and active flag directly, and send colour, alpha and images
 * through one component of the target.
 */
#include "runtime/anim/clip.h"

#include <algorithm>
#include <cmath>

#include "runtime/object.h"

namespace rt {

const char* anim_property_name(AnimProperty p) {
    switch (p) {
        case AnimProperty::PositionX:
            return "position.x";
        case AnimProperty::PositionY:
            return "position.y";
        case AnimProperty::PositionZ:
            return "position.z";
        case AnimProperty::Rotation:
            return "rotation";
        case AnimProperty::ScaleX:
            return "scale.x";
        case AnimProperty::ScaleY:
            return "scale.y";
        case AnimProperty::ColorR:
            return "color.r";
        case AnimProperty::ColorG:
            return "color.g";
        case AnimProperty::ColorB:
            return "color.b";
        case AnimProperty::ColorA:
            return "color.a";
        case AnimProperty::Alpha:
            return "alpha";
        case AnimProperty::Image:
            return "image";
        case AnimProperty::Active:
            return "active";
    }
    // Each enumerator returns above, so only a value cast from outside the enum gets here.
    return "?";
}

// The search finds the first key later than time, and the key before it is the one showing. With
// keys at 0, 0.5 and 1, a time of 0.5 finds the key at 1 and returns the one at 0.5. The pointer
// leads into this track's images, so it lasts only as long as they stay unchanged. A track without
// keys gives null.
const std::string* AnimationTrack::image_at(float time) const {
    if (images.empty()) return nullptr;
    auto it =
        std::upper_bound(images.begin(), images.end(), time, [](float t, const ImageKey& k) { return t < k.time; });
    if (it == images.begin()) return &images.front().image;
    return &(it - 1)->image;
}

AnimationClip& AnimationClip::curve(std::string path, AnimProperty property, AnimationCurve c) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = property;
    t.curve = std::move(c);
    tracks_.push_back(std::move(t));
    return *this;
}

AnimationClip& AnimationClip::images(std::string path, std::vector<ImageKey> keys) {
    // image_at() searches by bisection and needs sorted keys. The stable sort keeps keys of equal
    // time in the order given, so the last of them is the one shown.
    std::stable_sort(keys.begin(), keys.end(), [](const ImageKey& a, const ImageKey& b) { return a.time < b.time; });
    AnimationTrack t;
    t.path = std::move(path);
    t.property = AnimProperty::Image;
    t.images = std::move(keys);
    tracks_.push_back(std::move(t));
    return *this;
}

AnimationClip& AnimationClip::active(std::string path, const std::vector<std::pair<float, bool>>& keys) {
    std::vector<Vec2> points;
    points.reserve(keys.size());
    // Flags become 1 and 0 on a step curve, so an active track is sampled like a float one and
    // write_value() turns the number back into a flag at 0.5.
    for (const auto& [t, on] : keys)
        points.emplace_back(t, on ? 1.0f : 0.0f);
    return curve(std::move(path), AnimProperty::Active, AnimationCurve::step(points));
}

AnimationClip& AnimationClip::event(float time, std::string name) {
    AnimationEvent e{time, std::move(name)};
    // Inserting after the events of the same or an earlier time keeps the list sorted, and events
    // of equal time stay in the order they were added.
    auto it = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(it, std::move(e));
    return *this;
}

// For a looping clip of length 2, a state time of 5 gives 1, and exactly 2 gives 0, the start of
// the next loop. Without looping, both give 2, so the last pose holds.
float AnimationClip::local_time(float state_time) const {
    // A clip without length has one pose, at 0; this also keeps a zero divisor out of fmod.
    if (length_ <= 0.0f) return 0.0f;
    if (loop_) {
        float t = std::fmod(state_time, length_);
        // fmod keeps the sign of its first argument: -0.5 in a clip of length 2 stays -0.5 and
        // becomes 1.5 here.
        if (t < 0.0f) t += length_;
        return t;
    }
    return std::clamp(state_time, 0.0f, length_);
}

// Tracks are written in the order they were added, so when two drive the same property of one
// object the later one wins. Paths are looked up again on each call.
void AnimationClip::sample(Object& root, float time) const {
    for (const AnimationTrack& t : tracks_) {
        Object* target = t.path.empty() ? &root : root.find(t.path);
        if (!target) continue;
        if (t.property == AnimProperty::Image) {
            // A track without image keys gives null and leaves the target's image as it is.
            if (const std::string* img = t.image_at(time)) anim_detail::write_image(*target, *img);
        } else {
            anim_detail::write_value(*target, t.property, t.value_at(time));
        }
    }
}

namespace anim_detail {
namespace {

// The returned colour is thrown away: anim_color() is called only for its answer, whether the
// component carries a colour. Components being destroyed are passed over, so a live one further
// down the list can take their place.
Component* color_component(const Object& target) {
    Color dummy;
    for (std::size_t i = 0; i < target.component_count(); ++i) {
        Component* c = target.component(i);
        if (c && !c->destroying() && c->anim_color(dummy)) return c;
    }
    return nullptr;
}

// Null for a property that is no colour channel. read_value() and write_value() deal with those
// properties first and therefore use the result without testing it.
float* channel(Color& c, AnimProperty p) {
    switch (p) {
        case AnimProperty::ColorR:
            return &c.r;
        case AnimProperty::ColorG:
            return &c.g;
        case AnimProperty::ColorB:
            return &c.b;
        case AnimProperty::ColorA:
        case AnimProperty::Alpha:
            return &c.a;
        default:
            return nullptr;
    }
}

}  // namespace

// When the answer is false, out is left untouched, so the caller's earlier value survives.
bool read_value(const Object& target, AnimProperty p, float& out) {
    const Vec3 pos = target.local_position();
    const Vec3 scale = target.local_scale();
    switch (p) {
        case AnimProperty::PositionX:
            out = pos.x;
            return true;
        case AnimProperty::PositionY:
            out = pos.y;
            return true;
        case AnimProperty::PositionZ:
            out = pos.z;
            return true;
        case AnimProperty::Rotation:
            out = target.local_rotation();
            return true;
        case AnimProperty::ScaleX:
            out = scale.x;
            return true;
        case AnimProperty::ScaleY:
            out = scale.y;
            return true;
        case AnimProperty::Active:
            out = target.active_self() ? 1.0f : 0.0f;
            return true;
        case AnimProperty::Image:
            return false;
        // Only the colour channels and alpha go on past the switch; they need a component to read
        // from.
        default:
            break;
    }
    Component* c = color_component(target);
    if (!c) return false;
    Color col;
    c->anim_color(col);
    out = *channel(col, p);
    return true;
}

void write_value(Object& target, AnimProperty p, float value) {
    // A NaN or infinite sample is dropped and the property keeps its last value, so it cannot
    // spread into the transform or colour.
    if (!std::isfinite(value)) return;
    // The setters take whole vectors, so the current one is read first and a single axis replaced.
    // Separate tracks can then drive x and y of one object without undoing each other.
    Vec3 pos = target.local_position();
    Vec3 scale = target.local_scale();
    switch (p) {
        case AnimProperty::PositionX:
            pos.x = value;
            target.set_local_position(pos);
            return;
        case AnimProperty::PositionY:
            pos.y = value;
            target.set_local_position(pos);
            return;
        case AnimProperty::PositionZ:
            pos.z = value;
            target.set_local_position(pos);
            return;
        case AnimProperty::Rotation:
            target.set_local_rotation(value);
            return;
        case AnimProperty::ScaleX:
            scale.x = value;
            target.set_local_scale(scale);
            return;
        case AnimProperty::ScaleY:
            scale.y = value;
            target.set_local_scale(scale);
            return;
        case AnimProperty::Active:
            // Exactly 0.5 counts as inactive.
            target.set_active(value > 0.5f);
            return;
        case AnimProperty::Image:
            return;
        default:
            break;
    }
    Component* c = color_component(target);
    if (!c) return;
    // Read, change one channel, write back: the other three channels keep what the component or an
    // earlier track gave them.
    Color col;
    c->anim_color(col);
    *channel(col, p) = value;
    c->set_anim_color(col);
}

// The image goes to the same component that carries the colour; a target without one is skipped
// silently.
void write_image(Object& target, const std::string& image) {
    if (Component* c = color_component(target)) c->set_anim_image(image);
}

}  // namespace anim_detail

}  // namespace rt
