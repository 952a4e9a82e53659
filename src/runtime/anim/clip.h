// Animation clips: named, timed sets of tracks that drive properties of an
// object and its descendants.
//
// A track targets a path relative to the animated object ("" is the object
// itself, "Face/Shine" a descendant) and one property. Transform properties
// write the local transform; colour, alpha and image go through the first
// component of the target whose anim_color() answers true (sprites, UI images,
// texts). A target that is missing, or has no such component, is skipped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/anim/curve.h"

namespace rt {

class Object;

enum class AnimProperty {
    PositionX,
    PositionY,
    PositionZ,
    Rotation,  // degrees about z
    ScaleX,
    ScaleY,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    Alpha,   // the colour's alpha, like ColorA
    Image,   // a step track of image names
    Active,  // a step track; above 0.5 is active
};

const char* anim_property_name(AnimProperty p);
// Properties that jump from key to key instead of blending.
constexpr bool anim_property_discrete(AnimProperty p) {
    return p == AnimProperty::Image || p == AnimProperty::Active;
}

struct ImageKey {
    float time = 0.0f;
    std::string image;
};

struct AnimationTrack {
    std::string path;
    AnimProperty property = AnimProperty::PositionX;
    AnimationCurve curve;          // every property but Image
    std::vector<ImageKey> images;  // Image only, sorted by time

    float value_at(float time) const { return curve.evaluate(time); }
    // The image shown at time: the last key at or before it (the first key before the first).
    const std::string* image_at(float time) const;
};

struct AnimationEvent {
    float time = 0.0f;  // seconds into the clip
    std::string name;
};

class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop = false)
        : name_(std::move(name)), length_(length > 0.0f ? length : 0.0f), loop_(loop) {}

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }

    // Building (chainable).
    AnimationClip& curve(std::string path, AnimProperty property, AnimationCurve curve);
    AnimationClip& images(std::string path, std::vector<ImageKey> keys);
    // Active flag keys as (time, on) pairs.
    AnimationClip& active(std::string path, const std::vector<std::pair<float, bool>>& keys);
    AnimationClip& event(float time, std::string name);

    const std::vector<AnimationTrack>& tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& events() const { return events_; }

    // The clip-local time for a time in the playing state: wrapped for looping
    // clips, clamped to [0, length] otherwise.
    float local_time(float state_time) const;
    // Writes every track at clip time `time` onto root and its descendants.
    void sample(Object& root, float time) const;

private:
    std::string name_;
    float length_;
    bool loop_;
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

// Writing single animated values onto an object (shared by clips and the animator).
namespace anim_detail {
// Reads the current value of a float property; false when the object cannot carry it.
bool read_value(const Object& target, AnimProperty p, float& out);
void write_value(Object& target, AnimProperty p, float value);
// Images can only be written: the component hooks do not report the current name.
void write_image(Object& target, const std::string& image);
}  // namespace anim_detail

}  // namespace rt
