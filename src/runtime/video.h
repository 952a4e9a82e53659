// Video clips: the project's own animated sequences, registered by name.
//
// A clip is a stack of layers (pictures, texts and plain colour fills) placed in
// an 828 x 1792 frame with the origin at the centre and y up. Each layer shows
// from its start to its end time and animates its position, scale, rotation and
// alpha with keyframes. Layers draw in list order, the first one at the back.
//
//   auto clip = std::make_shared<rt::VideoClip>();
//   clip->name = "op";
//   clip->duration = 6.0;
//   auto& sky = clip->add_image("movie_op_sky", {828, 1792});
//   sky.alpha.key(0.0, 0.0f).key(1.0, 1.0f, rt::Ease::Smooth);
//   auto& title = clip->add_text("Once upon a time", 64.0f, rt::Color::white());
//   title.position.key(2.0, {0, -200}).key(4.0, {0, 0}, rt::Ease::Smooth);
//   world.videos().add(clip->name, clip);
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/draw.h"
#include "runtime/math.h"

namespace rt {

// How a keyframe is reached from the one before it.
enum class Ease { Linear, Smooth, Hold };

inline float apply_ease(Ease e, float u) {
    u = clamp01(u);
    switch (e) {
        case Ease::Linear:
            return u;
        case Ease::Smooth:
            return u * u * (3.0f - 2.0f * u);
        case Ease::Hold:
            return u < 1.0f ? 0.0f : 1.0f;
    }
    return u;
}

inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

// A keyframed value: before the first key it has the first key's value, after
// the last the last one's; without keys the fallback.
template <class T>
struct Track {
    struct Key {
        double time = 0.0;  // seconds of clip time
        T value{};
        Ease ease = Ease::Linear;  // the approach to this key from the previous one
    };
    std::vector<Key> keys;

    Track& key(double time, T value, Ease ease = Ease::Linear) {
        keys.push_back({time, value, ease});
        return *this;
    }
    bool empty() const { return keys.empty(); }
    T sample(double t, T fallback) const {
        if (keys.empty()) return fallback;
        if (t <= keys.front().time) return keys.front().value;
        if (t >= keys.back().time) return keys.back().value;
        // First key strictly after t (keys are in time order).
        auto next = std::upper_bound(keys.begin(), keys.end(), t, [](double v, const Key& k) { return v < k.time; });
        auto prev = next - 1;
        const double span = next->time - prev->time;
        const float u = span > 0.0 ? static_cast<float>((t - prev->time) / span) : 1.0f;
        return lerp(prev->value, next->value, apply_ease(next->ease, u));
    }
    bool in_order() const {
        for (std::size_t i = 1; i < keys.size(); ++i) {
            if (!(keys[i].time >= keys[i - 1].time)) return false;
        }
        return true;
    }
};

enum class VideoLayerKind { Image, Text, Solid };

struct VideoLayer {
    VideoLayerKind kind = VideoLayerKind::Image;
    std::string image;  // Image: the art name
    std::string text;   // Text: UTF-8, may hold line breaks
    float font_px = 48.0f;  // Text: in frame pixels
    FontFace face = FontFace::Japanese;
    bool bold = false;
    HAlign halign = HAlign::Center;
    bool wrap = true;
    Color color{1, 1, 1, 1};  // tint of images, colour of texts and fills
    Vec2 size{828.0f, 1792.0f};  // frame pixels at scale 1 (texts: their box)
    double start = 0.0;  // shown from this clip time ...
    double end = -1.0;   // ... until this one; negative: to the end of the clip

    Track<Vec2> position;   // centre in the frame; default (0, 0)
    Track<float> scale;     // default 1
    Track<float> rotation;  // degrees, counter-clockwise; default 0
    Track<float> alpha;     // multiplies color.a; default 1

    bool visible_at(double t, double clip_duration) const {
        const double until = end < 0.0 ? clip_duration : end;
        return t >= start && t <= until;
    }
};

// A layer's state at one moment.
struct VideoPose {
    Vec2 position{};
    float scale = 1.0f;
    float rotation = 0.0f;
    float alpha = 1.0f;
};

inline VideoPose sample_pose(const VideoLayer& layer, double t) {
    VideoPose p;
    p.position = layer.position.sample(t, Vec2{0, 0});
    p.scale = layer.scale.sample(t, 1.0f);
    p.rotation = layer.rotation.sample(t, 0.0f);
    p.alpha = clamp01(layer.alpha.sample(t, 1.0f));
    return p;
}

struct VideoClip {
    static constexpr float kFrameWidth = 828.0f;
    static constexpr float kFrameHeight = 1792.0f;

    std::string name;
    double duration = 0.0;  // seconds
    std::string music;      // name of a clip in the clip library; empty: silent
    Color background{0, 0, 0, 1};
    std::vector<VideoLayer> layers;

    VideoLayer& add_image(std::string image, Vec2 size) {
        VideoLayer& l = layers.emplace_back();
        l.kind = VideoLayerKind::Image;
        l.image = std::move(image);
        l.size = size;
        return l;
    }
    VideoLayer& add_text(std::string text, float font_px, Color color, Vec2 box = {760.0f, 400.0f}) {
        VideoLayer& l = layers.emplace_back();
        l.kind = VideoLayerKind::Text;
        l.text = std::move(text);
        l.font_px = font_px;
        l.color = color;
        l.size = box;
        return l;
    }
    VideoLayer& add_fill(Color color, Vec2 size = {kFrameWidth, kFrameHeight}) {
        VideoLayer& l = layers.emplace_back();
        l.kind = VideoLayerKind::Solid;
        l.color = color;
        l.size = size;
        return l;
    }

    // Empty when the clip can be played, otherwise what is wrong with it.
    std::string problem() const;
};

class VideoLibrary {
public:
    void add(const std::string& name, std::shared_ptr<const VideoClip> clip) { clips_[name] = std::move(clip); }
    std::shared_ptr<const VideoClip> find(const std::string& name) const {
        auto it = clips_.find(name);
        return it == clips_.end() ? nullptr : it->second;
    }
    bool contains(const std::string& name) const { return clips_.find(name) != clips_.end(); }
    void remove(const std::string& name) { clips_.erase(name); }

private:
    std::map<std::string, std::shared_ptr<const VideoClip>> clips_;
};

}  // namespace rt
