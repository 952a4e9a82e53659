// What the drawer needs to know of an SVG file before it rasterises it, read from the text of its root
// element alone: the natural size in pixels (which fixes the art's proportions) and the user space it
// shows. From the same reading the art can be written out again under any affine map of the plane
// (turned, scaled, mirrored), so that art shown turned is rasterised turned, at the size it is shown.
#pragma once

#include <string>
#include <string_view>

namespace rt {

struct SvgFrame {
    // The natural size in whole pixels, as the rasteriser gives it.
    int width = 0;
    int height = 0;
    // The user space the natural size shows (the viewBox, or 0 0 width height).
    double view_x = 0.0;
    double view_y = 0.0;
    double view_w = 0.0;
    double view_h = 0.0;
    // The root element's other attributes (presentation attributes that its content inherits), as written.
    std::string inherited;
    // Where the root element's content lies in the text.
    std::size_t content_begin = 0;
    std::size_t content_end = 0;
};

// Reads the root <svg> element. False when the text has none, or sizes it in a way this reader does not
// follow (units other than pixels, percentages, a viewBox whose proportions differ from the size): the
// caller then asks the rasteriser.
bool read_svg_frame(std::string_view svg, SvgFrame& out);

// The same art in a picture of w x h pixels, its user space mapped by the affine map
// (x, y) -> (a x + c y + e, b x + d y + f) into the picture's pixels (y down).
std::string mapped_svg(std::string_view svg, const SvgFrame& frame, int w, int h, const double (&m)[6]);

}  // namespace rt
