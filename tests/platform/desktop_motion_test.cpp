// The desktop's wish for less motion: the GNOME interface schema read through GSettings from
// schema folders made here (the key at each default, the key missing, no schema at all), and the
// environment override of the device.
#include "platform/desktop_motion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl/sdl_device.h"

namespace {

namespace fs = std::filesystem;

// A folder of compiled schemas holding the interface schema with `keys` (GSettings schema XML).
fs::path SchemaFolder(const fs::path& root, const std::string& name, const std::string& keys) {
    const fs::path dir = root / name;
    fs::create_directories(dir);
    // With empty `keys` the folder is made but stays without any schema, which differs from a
    // folder that does not exist; the caller tests both.
    if (!keys.empty()) {
        std::ofstream(dir / "org.gnome.desktop.interface.gschema.xml")
            << "<schemalist><schema id=\"org.gnome.desktop.interface\" path=\"/org/gnome/desktop/interface/\">" << keys
            << "</schema></schemalist>\n";
        // GSettings reads the compiled gschemas.compiled, not the XML, so the tool has to run
        // before the folder is handed to a query.
        const std::string cmd = "glib-compile-schemas " + dir.string() + " 2>&1";
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns a path.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    return dir;
}

TEST(DesktopMotion, TheAnimationsSwitchIsReadAndAMissingSchemaOrKeyMeansNoWish) {
    // The process id keeps test processes running at the same time out of each other's folders;
    // leftovers under the same id are removed first.
    const fs::path root = fs::temp_directory_path() / ("quillory_schemas_" + std::to_string(getpid()));
    fs::remove_all(root);
    // `reduced` is the inverse of the switch: enable-animations false gives true. A key that is
    // missing or is a string instead of a boolean counts as unavailable, and then no wish is
    // reported.
    const struct {
        const char* name;
        std::string keys;
        bool available, reduced;
    } cases[] = {
        {"on", "<key name=\"enable-animations\" type=\"b\"><default>true</default></key>", true, false},
        {"off", "<key name=\"enable-animations\" type=\"b\"><default>false</default></key>", true, true},
        {"other-key", "<key name=\"clock-format\" type=\"s\"><default>'24h'</default></key>", false, false},
        {"wrong-type", "<key name=\"enable-animations\" type=\"s\"><default>'no'</default></key>", false, false},
        {"no-schema", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rt::DesktopMotionQuery query(SchemaFolder(root, c.name, c.keys).string());
        EXPECT_EQ(query.available(), c.available);
        EXPECT_EQ(query.reduced_motion(), c.reduced);
    }
    // Nothing creates "missing", so this query gets a path that does not exist.
    const rt::DesktopMotionQuery nowhere((root / "missing").string());
    EXPECT_FALSE(nowhere.available());
    EXPECT_FALSE(nowhere.reduced_motion());
    fs::remove_all(root);
}

TEST(DesktopMotion, TheEnvironmentOverridesAndHeadlessWishesForNothing) {
    // Just "1" and "0" decide; unset (null), empty or other text such as "yes" gives nullopt,
    // which is distinct from an explicit false.
    const struct {
        const char* value;
        std::optional<bool> wish;
    } cases[] = {{"1", true}, {"0", false}, {nullptr, std::nullopt}, {"", std::nullopt}, {"yes", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(rt::SdlDevice::ReducedMotionOverride(c.value), c.wish) << (c.value ? c.value : "unset");

    const char* before = std::getenv("QUILLORY_REDUCED_MOTION");
    // Copied because the setenv and unsetenv calls below may invalidate the pointer from getenv;
    // afterwards `before` serves only as a null check.
    const std::string saved = before ? before : "";
    unsetenv("QUILLORY_REDUCED_MOTION");
    EXPECT_FALSE(rt::SdlDevice(nullptr).prefers_reduced_motion());
    setenv("QUILLORY_REDUCED_MOTION", "1", 1);
    EXPECT_TRUE(rt::SdlDevice(nullptr).prefers_reduced_motion());
    // Restores the caller's environment for later tests in this process; a variable that was set
    // but empty comes back empty, not unset.
    if (before) {
        setenv("QUILLORY_REDUCED_MOTION", saved.c_str(), 1);
    } else {
        unsetenv("QUILLORY_REDUCED_MOTION");
    }
}

}  // namespace
