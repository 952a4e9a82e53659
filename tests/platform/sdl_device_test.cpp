/*
 * Checks language tags, the URL filter and the screen size of a device that has no window behind
 * it, with a recording callback in place of a browser.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/sdl_device.h"

namespace {

TEST(SdlDevice, LanguageTagsFromLocales) {
    EXPECT_EQ(rt::locale_tag("ja", nullptr), "ja");
    EXPECT_EQ(rt::locale_tag("zh", "TW"), "zh-TW");
    EXPECT_EQ(rt::locale_tag("", "US"), "");
    struct Case {
        const char* posix;
        const char* tag;
    };
    // A POSIX locale loses what follows '.' or '@', so sr_RS@latin gives sr-RS, while C and POSIX
    // name no language and give an empty tag.
    const Case cases[] = {
        {"zh_TW.UTF-8", "zh-TW"}, {"ja_JP.eucJP", "ja-JP"}, {"ko", "ko"}, {"sr_RS@latin", "sr-RS"},
        {"C", ""},                {"POSIX", ""},            {"C.UTF-8", ""}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::tag_from_posix_locale(c.posix), c.tag) << c.posix;
    // The answer depends on the machine, so only its presence is checked.
    EXPECT_FALSE(rt::SdlDevice::detect_language().empty());
}

TEST(SdlDevice, OpensOnlyWebAddressesAndKeepsTheHeadlessScreen) {
    rt::SdlDevice device(nullptr, {600, 1300});
    EXPECT_EQ(device.screen_size(), (rt::IntSize{600, 1300}));
    std::vector<std::string> opened;
    device.set_url_opener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_FALSE(device.open_url("file:///etc/passwd"));
    // Even an https address is refused when it holds a space.
    EXPECT_FALSE(device.open_url("https://example.com/a b"));
    EXPECT_FALSE(device.open_url("javascript:alert(1)"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(device.open_url("https://example.com/terms?lang=ja"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/terms?lang=ja"}));
    EXPECT_EQ(device.last_opened_url(), "https://example.com/terms?lang=ja");
}

}  // namespace
