// Fonts and text layout shared by the SDL drawer and the text metrics, so that what
// the layout code measures is exactly what gets drawn.
//
// All sizes are screen pixels: font_px is the em size in pixels of the target
// (the caller scales canvas sizes to the screen before handing them over).
#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "runtime/draw.h"

namespace rt {

// The CJK fonts; the face index picks the regional glyph shapes.
inline constexpr const char* kRegularFontPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
inline constexpr const char* kBoldFontPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

// Opened fonts per (face, pixel size, weight). Fonts stay open until the library
// goes away. Missing font files leave font() returning nullptr (text is then
// skipped, with one warning).
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // One library per process is plenty; the drawer and the metrics share it.
    static std::shared_ptr<FontLibrary> shared();

    // Sizes are rounded to whole pixels and kept within 1..512. The font is set to that size until the
    // next call: use it before asking for another.
    TTF_Font* font(FontFace face, float font_px, bool bold);
    static int pixel_size(float font_px);

private:
    bool ttf_ready_ = false;
    bool warned_ = false;
    struct Open {
        TTF_Font* font = nullptr;
        int px = 0;  // the size it is set to
    };
    std::map<std::pair<int, bool>, Open> fonts_;
};

// Decodes one UTF-8 code point at text[i] and advances i; invalid bytes give U+FFFD.
char32_t next_code_point(std::string_view text, std::size_t& i);

// Line breaking: explicit newlines always break; when wrap_width > 0, lines break
// at spaces between Latin words and between any two CJK characters (never before
// closing punctuation such as "。" or ")" nor after opening punctuation such as
// "「"). A word wider than the line is split between characters. `width_of`
// returns the pixel width of a piece of text. Spaces at a wrapped line end are
// dropped.
using WidthFn = std::function<float(std::string_view)>;
std::vector<std::string> break_lines(std::string_view text, float wrap_width, const WidthFn& width_of);

struct TextLayout {
    std::vector<std::string> lines;
    std::vector<int> widths;
    int line_height = 0;  // distance between baselines
    int width = 0;        // the widest line
    int height = 0;       // lines * line_height
};

TextLayout layout_text(TTF_Font* font, std::string_view text, float wrap_width);

// Measures with the real fonts and the drawer's line breaking (regular weight).
class SdlTextMetrics : public TextMetrics {
public:
    explicit SdlTextMetrics(std::shared_ptr<FontLibrary> fonts = FontLibrary::shared());
    Vec2 measure(const std::string& utf8, float font_px, FontFace face, float wrap_width) const override;

private:
    std::shared_ptr<FontLibrary> fonts_;
    // Layout code asks about the same labels every frame.
    mutable std::map<std::tuple<std::string, int, int, int>, Vec2> cache_;
};

}  // namespace rt
