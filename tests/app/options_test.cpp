/*
 * Hands argument lists straight to app::parse_options, with no game process, and checks what comes
 * back. A good list leaves the error empty and its values in the options. A bad one gives an error
 * text that must mention the option or the rule it broke.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace {

TEST(Options, GoodCommandLines) {
    const auto r = app::parse_options({"--headless", "--size", "414x896", "--save", "/tmp/s.db", "--seed", "42",
                                       "--script", "-", "--stage", "3-4:hard", "--lang", "zh-Hant", "--sound-out",
                                       "/tmp/m.wav", "--first-frame-exit"});
    ASSERT_EQ(r.error, "");
    const app::Options& o = r.options;
    EXPECT_TRUE(o.headless);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(o.size, (rt::IntSize{414, 896}));
    EXPECT_EQ(o.save_path, "/tmp/s.db");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.script, "-");
    // The stage is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(o.stage);
    EXPECT_EQ(o.stage->stage, 3);
    EXPECT_EQ(o.stage->substage, 4);
    EXPECT_EQ(o.stage->difficulty, 2);
    EXPECT_EQ(o.lang, "zh-Hant");
    EXPECT_EQ(o.sound_out, "/tmp/m.wav");
    EXPECT_TRUE(o.first_frame_exit);
    // The largest screen the renderer draws.
    const auto largest = app::parse_options({"--headless", "--size", "4096x4096"});
    ASSERT_EQ(largest.error, "");
    EXPECT_EQ(largest.options.size, (rt::IntSize{4096, 4096}));
    const auto plain = app::parse_options({"--stage", "1-1"});
    ASSERT_EQ(plain.error, "");
    // With no suffix the difficulty is 1, where ":hard" above gave 2.
    EXPECT_EQ(plain.options.stage->difficulty, 1);
    const auto watched = app::parse_options({"--replay", "a.qrep", "--watch"});
    ASSERT_EQ(watched.error, "");
    EXPECT_TRUE(watched.options.watch);
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        // Only a part of the error text, so the rest of the wording can change freely.
        const char* mentions;
    };
    // Several cases sit just past a limit: 4294967296 is 2^32, one more than 32 unsigned bits
    // hold, and 4097 is one over the largest side. Others are options that need a partner, such as
    // --watch without --replay, or that exclude each other.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--seed"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--seed", "12abc"}, "--seed"},
        {{"--headless", "--size", "100"}, "--size"},
        {{"--headless", "--size", "0x0"}, "16 to 4096"},
        {{"--headless", "--size", "4097x4096"}, "16 to 4096"},
        {{"--headless", "--size", "16384x16384"}, "cannot be drawn"},
        {{"--headless", "--size", "1440x"}, "WIDTHxHEIGHT"},
        {{"--size", "414x896"}, "--headless"},
        {{"--stage", "6-1"}, "--stage"},
        {{"--stage", "1-1:extreme"}, "--stage"},
        {{"--stage", "11"}, "--stage"},
        {{"--lang", "fr"}, "--lang"},
        {{"--save", ""}, "--save"},
        {{"--sound-out", "/tmp/m.wav"}, "--headless"},
        {{"--headless", "--sound-out"}, "--sound-out"},
        {{"--watch"}, "--replay"},
        {{"--replay", "a.qrep", "--watch", "--headless"}, "--headless"},
    };
    for (const auto& c : cases) {
        const auto r = app::parse_options(c.args);
        // The message prints the first argument, so a case needs at least one.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.args[0] << " -> '" << r.error << "'";
    }
}

}  // namespace
