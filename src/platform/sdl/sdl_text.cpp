/*
 * Opens fonts on demand, decodes UTF-8 and breaks text into lines to find the size it takes up. A
 * measurement runs from the cache to the font library, then through layout, which splits the text
 * into unbreakable pieces and fills lines greedily, asking a width callback about each candidate
 * line. The breaking itself knows nothing of fonts; it sees only that callback. Each open font is
 * shared between sizes, so a font must be used at its size before the same face and weight is
 * requested at another.
 */
#include "platform/sdl/sdl_text.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace rt {

FontLibrary::FontLibrary() {
    ttf_ready_ = TTF_Init() == 0;
    if (!ttf_ready_) std::fprintf(stderr, "quillory: cannot start the font engine: %s\n", TTF_GetError());
}

// Fonts are closed before the engine is shut down, since closing one needs the engine running.
// Entries whose open failed hold null and are skipped.
FontLibrary::~FontLibrary() {
    for (auto& [key, open] : fonts_) {
        if (open.font) TTF_CloseFont(open.font);
    }
    if (ttf_ready_) TTF_Quit();
}

std::shared_ptr<FontLibrary> FontLibrary::shared() {
    // Only a weak reference is kept here, so the library is destroyed with its last user and the
    // next call builds a new one.
    static std::weak_ptr<FontLibrary> instance;
    auto lib = instance.lock();
    if (!lib) {
        lib = std::make_shared<FontLibrary>();
        instance = lib;
    }
    return lib;
}

int FontLibrary::pixel_size(float font_px) {
    // A size below 1, or NaN, for which the comparison is false, becomes 1. Then 15.5 rounds to
    // 16, and 600 is capped at 512.
    const float px = font_px >= 1.0f ? font_px : 1.0f;
    return std::clamp(static_cast<int>(px + 0.5f), 1, 512);
}

TTF_Font* FontLibrary::font(FontFace face, float font_px, bool bold) {
    if (!ttf_ready_) return nullptr;
    const int px = pixel_size(font_px);
    // One open font per face and weight, set to the size asked for: every size opened on its own would
    // hold a copy of the face's tables, a few megabytes each for these fonts.
    const auto key = std::make_pair(static_cast<int>(face), bold);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        const char* path = bold ? kBoldFontPath : kRegularFontPath;
        TTF_Font* f = TTF_OpenFontIndex(path, px, static_cast<long>(face));
        if (!f && !warned_) {
            warned_ = true;
            std::fprintf(stderr, "quillory: cannot open the font %s: %s\n", path, TTF_GetError());
        }
        // A failed open is stored as null too, so the file is not tried again at every call.
        it = fonts_.emplace(key, Open{f, px}).first;
    }
    Open& open = it->second;
    // If resizing fails, the recorded size stays the old one and the caller gets null rather than
    // a font of the wrong size; the next call tries again.
    if (open.font && open.px != px && TTF_SetFontSize(open.font, px) == 0) open.px = px;
    return open.font && open.px == px ? open.font : nullptr;
}

// Decodes the character at i, which must be less than s.size(), and moves i past it. The bytes E3
// 81 82 give 3, then 0xC1, then 0x3042. Malformed input yields U+FFFD and moves i by one byte, so
// a loop over the text always advances and picks up again at the next valid lead byte.
char32_t next_code_point(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    char32_t cp = 0xFFFD;
    if (b0 < 0x80) {
        cp = b0;
    } else if ((b0 >> 5) == 0x6) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 >> 4) == 0xE) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 >> 3) == 0x1E) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b >> 6) != 0x2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += len;
    return cp;
}

namespace {

enum class CharClass { Newline, Space, Breakable, NoStart, NoEnd, Other };

bool one_of(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// The punctuation sets are tested before the CJK ranges because those ranges contain 、 and 「,
// which would otherwise count as breakable on both sides. U+FFFD falls to Other, so a malformed
// byte stays inside its word.
CharClass classify(char32_t c) {
    if (c == U'\n') return CharClass::Newline;
    if (c == U' ' || c == U'\t') return CharClass::Space;
    // Closing punctuation and small kana never start a line; opening brackets never end one.
    if (one_of(c, U"、。，．：；？！）」』】〕〉》〙〗｝］｣ー…‥・゛゜ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ!),.:;?]}%’”"))
        return CharClass::NoStart;
    if (one_of(c, U"（「『【〔〈《〘〖｛［｢([{‘“")) return CharClass::NoEnd;
    const bool cjk = (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
                     (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) ||
                     (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
    return cjk ? CharClass::Breakable : CharClass::Other;
}

struct Token {
    enum Kind { Word, Space, Newline } kind;
    std::string text;
};

// Unbreakable pieces of the text: words, runs of spaces, single CJK characters
// (with any punctuation glued on), newlines.
std::vector<Token> tokenize(std::string_view text) {
    // For example, 「日本」です becomes 「日, 本」, で and す, while "f(x), y" becomes "f(x),", a space and
    // "y".
    std::vector<Token> out;
    std::string prefix;  // opening punctuation waiting for what follows it
    // While this is true the last token is a Word and prefix is empty, which is why out.back() can
    // be extended below without checking.
    bool word_open = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const CharClass cls = classify(next_code_point(text, i));
        const std::string_view piece = text.substr(start, i - start);
        switch (cls) {
            case CharClass::Newline:
                if (!prefix.empty()) out.push_back({Token::Word, std::exchange(prefix, {})});
                out.push_back({Token::Newline, {}});
                word_open = false;
                break;
            case CharClass::Space:
                if (!prefix.empty()) out.push_back({Token::Word, std::exchange(prefix, {})});
                if (!out.empty() && out.back().kind == Token::Space) {
                    out.back().text += piece;
                } else {
                    out.push_back({Token::Space, std::string(piece)});
                }
                word_open = false;
                break;
            case CharClass::NoStart:
                if (prefix.empty() && !out.empty() && out.back().kind == Token::Word) {
                    out.back().text += piece;
                } else {
                    out.push_back({Token::Word, std::exchange(prefix, {}) + std::string(piece)});
                }
                // Latin punctuation continues its word ("it's", "3.5"); after CJK it ends the piece.
                word_open = piece.size() == 1;
                // The test is on the mark's length in bytes: '.' leaves the word open, the
                // three-byte 。 closes it.
                break;
            case CharClass::NoEnd:
                if (word_open && prefix.empty()) {
                    out.back().text += piece;  // "f(x)" stays one word
                } else {
                    prefix += piece;
                }
                break;
            case CharClass::Breakable:
                out.push_back({Token::Word, std::exchange(prefix, {}) + std::string(piece)});
                word_open = false;
                break;
            case CharClass::Other:
                if (word_open && prefix.empty()) {
                    out.back().text += piece;
                } else {
                    out.push_back({Token::Word, std::exchange(prefix, {}) + std::string(piece)});
                    word_open = true;
                }
                break;
        }
    }
    // Opening punctuation at the very end has nothing to attach to, but must still be shown.
    if (!prefix.empty()) out.push_back({Token::Word, prefix});
    return out;
}

void trim_trailing_spaces(std::string& s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
}

}  // namespace

// Empty text gives no lines; any other text gives at least one, and "a\n" gives "a" and an empty
// line. A wrap_width of zero or less breaks at newlines only.
std::vector<std::string> break_lines(std::string_view text, float wrap_width, const WidthFn& width_of) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::string line;
    bool wrapped = false;  // the current line began because the previous one was full
    auto finish_line = [&](bool by_wrap) {
        // Spaces are trimmed only where wrapping ended the line; before a newline or the end of
        // the text they are kept and count towards the width.
        if (by_wrap) trim_trailing_spaces(line);
        lines.push_back(std::move(line));
        line.clear();
        wrapped = by_wrap;
    };
    for (const Token& tok : tokenize(text)) {
        if (tok.kind == Token::Newline) {
            finish_line(false);
            continue;
        }
        if (wrap_width <= 0.0f) {
            line += tok.text;
            continue;
        }
        if (tok.kind == Token::Space) {
            // Spaces never cause a wrap themselves. They are dropped at the start of a wrapped
            // line but kept as indentation after a newline.
            if (!(line.empty() && wrapped)) line += tok.text;
            continue;
        }
        // The joined string is measured, not the sum of its parts, so kerning between pieces is
        // counted.
        if (!line.empty() && width_of(line + tok.text) > wrap_width) finish_line(true);
        if (line.empty() && width_of(tok.text) > wrap_width) {
            // Too wide for any line: split between characters.
            std::string_view rest = tok.text;
            for (std::size_t i = 0; i < rest.size();) {
                const std::size_t start = i;
                next_code_point(rest, i);
                const std::string_view ch = rest.substr(start, i - start);
                // The check for an empty line lets a single character wider than the limit stand
                // alone instead of producing empty lines. With room for three equal characters,
                // "abcdefgh" gives "abc" and "def", and "gh" stays open for the next token.
                if (!line.empty() && width_of(line + std::string(ch)) > wrap_width) finish_line(true);
                line += ch;
            }
            continue;
        }
        line += tok.text;
    }
    lines.push_back(std::move(line));
    return lines;
}

TextLayout layout_text(TTF_Font* font, std::string_view text, float wrap_width) {
    TextLayout out;
    if (!font) return out;
    auto width_of = [font](std::string_view s) {
        int w = 0;
        int h = 0;
        // A string_view need not end in a null byte, which the C function requires, hence the
        // copy.
        const std::string str(s);
        if (TTF_SizeUTF8(font, str.c_str(), &w, &h) != 0) return 0.0f;
        return static_cast<float>(w);
    };
    out.lines = break_lines(text, wrap_width, width_of);
    out.line_height = TTF_FontLineSkip(font);
    for (const auto& l : out.lines) {
        const int w = static_cast<int>(width_of(l));
        out.widths.push_back(w);
        out.width = std::max(out.width, w);
    }
    if (!out.lines.empty()) {
        const int n = static_cast<int>(out.lines.size());
        // The last line takes the taller of line skip and font height, so its glyphs are not cut
        // off: three lines with skip 18 and height 20 make 2 * 18 + 20 = 56.
        out.height = (n - 1) * out.line_height + std::max(out.line_height, TTF_FontHeight(font));
    }
    return out;
}

SdlTextMetrics::SdlTextMetrics(std::shared_ptr<FontLibrary> fonts) : fonts_(std::move(fonts)) {}

Vec2 SdlTextMetrics::measure(const std::string& utf8, float font_px, FontFace face, float wrap_width) const {
    // The width is cut to whole pixels for both the key and the layout, so 120.2 and 120.7 share
    // one entry and the same result.
    const int wrap = wrap_width > 0.0f ? static_cast<int>(wrap_width) : 0;
    auto key = std::make_tuple(utf8, FontLibrary::pixel_size(font_px), static_cast<int>(face), wrap);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    TTF_Font* font = fonts_ ? fonts_->font(face, font_px, false) : nullptr;
    // This fallback result is not cached, so a later call asks for the font again.
    if (!font) return TextMetrics::measure(utf8, font_px, face, wrap_width);
    const TextLayout layout = layout_text(font, utf8, static_cast<float>(wrap));
    const Vec2 size{static_cast<float>(layout.width), static_cast<float>(layout.height)};
    // The cache is emptied whole once it passes 4096 entries, which bounds it without tracking
    // use.
    if (cache_.size() > 4096) cache_.clear();
    cache_.emplace(std::move(key), size);
    return size;
}

}  // namespace rt
