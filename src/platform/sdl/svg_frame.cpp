/*
 * Reads the frame of an SVG's root element from its text and rebuilds the drawing under another
 * size and matrix. read_svg_frame finds the root tag, parses its attributes and stores the pixel
 * size, the viewBox, the attributes the content inherits and the offsets of the content.
 * mapped_svg then copies that content into a new root, inside a group carrying the matrix and the
 * inherited attributes. The offsets index the text that was read, so both calls must get the same
 * text. Input outside the handled forms makes the read return false.
 */
#include "platform/sdl/svg_frame.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace rt {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The start of the root element's start tag: the first "<svg" that is not inside a comment, a
// processing instruction or a declaration.
std::size_t find_root(std::string_view s) {
    std::size_t i = 0;
    while ((i = s.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = s.substr(i);
        if (rest.starts_with("<!--")) {
            const std::size_t end = s.find("-->", i + 4);
            if (end == std::string_view::npos) return std::string_view::npos;
            // Continuing past the terminator keeps an "<svg" written inside the comment from being
            // taken for the root.
            i = end + 3;
        } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
            const std::size_t end = s.find('>', i + 2);
            if (end == std::string_view::npos) return std::string_view::npos;
            i = end + 1;
        } else if (rest.starts_with("<svg") && rest.size() > 4 &&
                   (is_space(rest[4]) || rest[4] == '>' || rest[4] == '/')) {
            // The character after the name was checked too, so a longer name such as "<svgx" does
            // not match.
            return i;
        } else {
            return std::string_view::npos;  // another element comes first
        }
    }
    return std::string_view::npos;
}

// The members are views into the SVG text and are valid only as long as that text is.
struct Attribute {
    std::string_view name;
    std::string_view value;
    std::string_view whole;  // name="value" as written
};

// Parses the attributes of a start tag from `i` (just past the element name) up to its '>'. Sets `end`
// past the '>' and `empty` for a tag that closes itself.
bool parse_attributes(std::string_view s, std::size_t i, std::vector<Attribute>& out, std::size_t& end, bool& empty) {
    // Each turn reads one name, '=' and quoted value, or ends at the tag's close. On false, `end`
    // and `empty` are not set, though `out` may already hold attributes.
    for (;;) {
        while (i < s.size() && is_space(s[i]))
            ++i;
        if (i >= s.size()) return false;
        if (s[i] == '>') {
            end = i + 1;
            empty = false;
            return true;
        }
        if (s[i] == '/') {
            if (i + 1 >= s.size() || s[i + 1] != '>') return false;
            end = i + 2;
            empty = true;
            return true;
        }
        const std::size_t name_start = i;
        while (i < s.size() && !is_space(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/')
            ++i;
        const std::string_view name = s.substr(name_start, i - name_start);
        while (i < s.size() && is_space(s[i]))
            ++i;
        // An attribute without a value is refused.
        if (name.empty() || i >= s.size() || s[i] != '=') return false;
        ++i;
        while (i < s.size() && is_space(s[i]))
            ++i;
        if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return false;
        const char quote = s[i];
        // Searching for the same quote lets a value hold '>', '/' or the other quote without
        // ending the tag.
        const std::size_t value_end = s.find(quote, i + 1);
        if (value_end == std::string_view::npos) return false;
        out.push_back({name, s.substr(i + 1, value_end - i - 1), s.substr(name_start, value_end + 1 - name_start)});
        i = value_end + 1;
    }
}

std::string_view trim(std::string_view v) {
    while (!v.empty() && is_space(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && is_space(v.back()))
        v.remove_suffix(1);
    return v;
}

// A length in pixels: a number, optionally followed by "px".
bool parse_pixels(std::string_view v, double& out) {
    v = trim(v);
    // "120px" and "120" both give 120. "50%" and "5em" fail because characters remain after the
    // number, and "12 px" because of the blank left before the unit.
    if (v.ends_with("px")) v.remove_suffix(2);
    if (v.empty()) return false;
    const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && p == v.data() + v.size() && std::isfinite(out) && out > 0.0;
}

// Four numbers separated by blanks or commas.
bool parse_view_box(std::string_view v, double (&out)[4]) {
    std::size_t i = 0;
    for (double& n : out) {
        while (i < v.size() && (is_space(v[i]) || v[i] == ','))
            ++i;
        // Parsing resumes where each number stopped, so "0 0 24 24" and "0,0,24,24" read alike. "0
        // 0 24" fails on the fourth, where nothing is left to parse.
        const auto [p, ec] = std::from_chars(v.data() + i, v.data() + v.size(), n);
        if (ec != std::errc() || !std::isfinite(n)) return false;
        i = static_cast<std::size_t>(p - v.data());
    }
    while (i < v.size() && (is_space(v[i]) || v[i] == ','))
        ++i;
    // Trailing text is refused. The origin may be negative, but the width and height must be above
    // zero.
    return i == v.size() && out[2] > 0.0 && out[3] > 0.0;
}

}  // namespace

bool read_svg_frame(std::string_view svg, SvgFrame& out) {
    // Clears what an earlier call left. After a false return `out` may be partly filled, so use it
    // only on true.
    out = SvgFrame{};
    const std::size_t root = find_root(svg);
    if (root == std::string_view::npos) return false;
    std::vector<Attribute> attrs;
    std::size_t tag_end = 0;
    bool empty = false;
    if (!parse_attributes(svg, root + 4, attrs, tag_end, empty)) return false;

    double width = 0.0;
    double height = 0.0;
    double view[4] = {0, 0, 0, 0};
    bool has_width = false;
    bool has_height = false;
    bool has_view = false;
    for (const Attribute& a : attrs) {
        if (a.name == "width") {
            // A width that is present but not in pixels, such as "100%", fails the whole read; it
            // does not fall back to the viewBox.
            if (!parse_pixels(a.value, width)) return false;
            has_width = true;
        } else if (a.name == "height") {
            if (!parse_pixels(a.value, height)) return false;
            has_height = true;
        } else if (a.name == "viewBox") {
            if (!parse_view_box(a.value, view)) return false;
            has_view = true;
        } else if (a.name == "transform") {
            return false;  // not part of the root's own frame
        } else if (a.name == "preserveAspectRatio" || a.name == "version" || a.name == "xmlns" ||
                   a.name.starts_with("xmlns:") || a.name == "x" || a.name == "y") {
            // Not inherited by the content.
        } else {
            // The leading blank lets mapped_svg append the string straight after its transform
            // attribute.
            out.inherited += ' ';
            out.inherited += a.whole;
        }
    }
    // Width and height must come together; a lone one is refused even with a viewBox.
    if (has_width != has_height) return false;
    if (!has_width) {
        if (!has_view) return false;
        // Without a pixel size, one viewBox unit counts as one pixel: "0 0 24 24" gives 24 x 24.
        width = view[2];
        height = view[3];
    }
    // Without a viewBox, content units are pixels from the origin (0, 0), and the proportions
    // below agree by themselves.
    if (!has_view) {
        view[2] = width;
        view[3] = height;
    }
    // A viewBox of other proportions is fitted with margins; this reader leaves that to the rasteriser.
    if (std::fabs(view[2] / view[3] - width / height) > 1e-6 * (width / height)) return false;
    // Part pixels round up, so 24.2 gives 25, while the small slack keeps a rounding error such as
    // 24.0000000001 at 24. A size below the slack gives 0 and fails the last check.
    out.width = static_cast<int>(std::ceil(width - 1e-9));
    out.height = static_cast<int>(std::ceil(height - 1e-9));
    out.view_x = view[0];
    out.view_y = view[1];
    out.view_w = view[2];
    out.view_h = view[3];
    out.content_begin = tag_end;
    if (empty) {
        out.content_end = tag_end;
    } else {
        // The last closing tag is the root's, as nested svg elements close before it. A match
        // ahead of tag_end, for instance in a leading comment, means the root is not closed.
        const std::size_t close = svg.rfind("</svg");
        if (close == std::string_view::npos || close < tag_end) return false;
        out.content_end = close;
    }
    return out.width > 0 && out.height > 0;
}

// The matrix takes content units straight to pixels of the w x h canvas: x' = m[0] * x + m[2] * y
// + m[4] and y' = m[1] * x + m[3] * y + m[5]. {2, 0, 0, 2, -10, 0} moves (10, 5) to (10, 10). The
// frame's viewBox is not applied here, so its offset and scale must already be in m.
std::string mapped_svg(std::string_view svg, const SvgFrame& frame, int w, int h, const double (&m)[6]) {
    // Room enough: the numbers take at most 11 characters per int and 16 per matrix entry. The
    // text of unbounded length is appended to the string instead.
    char head[512];
    std::snprintf(head, sizeof head,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">"
                  "<g transform=\"matrix(%.9g %.9g %.9g %.9g %.9g %.9g)\"",
                  w, h, w, h, m[0], m[1], m[2], m[3], m[4], m[5]);
    std::string out = head;
    // The group's tag is still open here, so these become its attributes and the content inherits
    // them as it did from the old root.
    out += frame.inherited;
    out += '>';
    out += svg.substr(frame.content_begin, frame.content_end - frame.content_begin);
    out += "</g></svg>";
    return out;
}

}  // namespace rt
