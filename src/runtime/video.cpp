/*
 * Checks a clip before playback and returns the first problem found as a message naming the clip
 * and the layer, or an empty string.
 */
#include "runtime/video.h"

#include <cmath>

namespace rt {

namespace {

template <class T>
bool finite_times(const Track<T>& track) {
    // A NaN time would defeat the ordering that Track::sample's binary search needs.
    for (const auto& k : track.keys) {
        if (!std::isfinite(k.time)) return false;
    }
    return true;
}

}  // namespace

std::string VideoClip::problem() const {
    const std::string who = "video \"" + name + "\": ";
    if (!std::isfinite(duration) || duration <= 0.0) return who + "duration must be above 0";
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const VideoLayer& l = layers[i];
        const std::string at = who + "layer " + std::to_string(i) + ": ";
        if (l.kind == VideoLayerKind::Image && l.image.empty()) return at + "image layer without an image";
        if (!std::isfinite(l.start) || !std::isfinite(l.end)) return at + "start and end must be numbers";
        // A negative end means the end of the clip, so start 3 with end -1 passes while start 3
        // with end 2 does not.
        if (l.end >= 0.0 && l.end < l.start) return at + "ends before it starts";
        // Written as a negated comparison so that NaN sizes are rejected too.
        if (!(l.size.x >= 0.0f && l.size.y >= 0.0f)) return at + "negative size";
        if (l.kind == VideoLayerKind::Text && !(l.font_px > 0.0f)) return at + "font size must be above 0";
        if (!finite_times(l.position) || !finite_times(l.scale) || !finite_times(l.rotation) ||
            !finite_times(l.alpha)) {
            return at + "keyframe time is not a number";
        }
        // Equal times are in order, which allows a jump between two keys.
        if (!l.position.in_order() || !l.scale.in_order() || !l.rotation.in_order() || !l.alpha.in_order()) {
            return at + "keyframes out of time order";
        }
    }
    return {};
}

}  // namespace rt
