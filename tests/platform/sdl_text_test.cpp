#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/sdl_text.h"

namespace {

// Every code point is 10 pixels wide, so widths are easy to reason about.
float ten_per_char(std::string_view s) {
    float w = 0;
    for (std::size_t i = 0; i < s.size();) {
        rt::next_code_point(s, i);
        w += 10;
    }
    return w;
}

using Lines = std::vector<std::string>;

TEST(SdlTextBreak, BreaksLatinAtSpacesAndCjkAnywhere) {
    struct Case {
        const char* text;
        float wrap;
        Lines want;
    };
    const Case cases[] = {
        {"hello world", 0, {"hello world"}},
        {"hello world", 110, {"hello world"}},
        {"hello world foo", 100, {"hello", "world foo"}},
        {"aa   bb", 30, {"aa", "bb"}},
        {"ab\ncd", 0, {"ab", "cd"}},
        {"ab\n\ncd", 100, {"ab", "", "cd"}},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"go abcdefghij", 40, {"go", "abcd", "efgh", "ij"}},
        {"日本語のテキスト", 30, {"日本語", "のテキ", "スト"}},
        {"OK日本", 30, {"OK日", "本"}},
        // Closing punctuation stays with the character before it.
        {"あいう。えお", 30, {"あい", "う。え", "お"}},
        {"コーヒー", 20, {"コー", "ヒー"}},
        // Opening brackets stay with what follows.
        {"あ「いう」", 20, {"あ", "「い", "う」"}},
        {"あ「いう」", 30, {"あ「い", "う」"}},
        {"", 100, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::break_lines(c.text, c.wrap, ten_per_char), c.want) << '"' << c.text << "\" in " << c.wrap;
    }
}

TEST(SdlTextBreak, DecodesUtf8AndSurvivesBrokenBytes) {
    const std::string s = "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";  // a, é, 日, an emoji
    std::vector<char32_t> cps;
    for (std::size_t i = 0; i < s.size();) cps.push_back(rt::next_code_point(s, i));
    EXPECT_EQ(cps, (std::vector<char32_t>{U'a', 0xE9, 0x65E5, 0x1F600}));

    const std::string broken = "\xE6\x97";  // cut short
    std::size_t i = 0;
    EXPECT_EQ(rt::next_code_point(broken, i), char32_t{0xFFFD});
    EXPECT_EQ(i, 1u);
    // Line breaking still ends on text like that.
    EXPECT_FALSE(rt::break_lines("\xFF\xFE\xE6 x", 10, ten_per_char).empty());
}

}  // namespace
