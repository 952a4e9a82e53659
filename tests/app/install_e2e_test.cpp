// Installing: `cmake --install` under a prefix of its own, and the installed game started from
// another folder finds its texts and its art there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/game_process.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing log only empties a failure
// message, while a missing desktop entry fails the searches made in it. Binary mode keeps the
// bytes as they are, which matters for the table written back below.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(InstallE2E, TheInstalledGameRunsFromAnyFolder) {
    const fs::path dir = test_support::fresh_dir("install e2e");
    const fs::path prefix = dir / "prefix with a blank";
    // The single quotes keep a path with a blank one argument for the shell. Both output streams
    // go to install.txt, which is shown if the install fails.
    const std::string install = "'" + std::string(QUILLORY_CMAKE) + "' --install '" + QUILLORY_BUILD_DIR +
                                "' --prefix '" + prefix.string() + "' > '" + (dir / "install.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << ReadFile(dir / "install.txt");

    const fs::path game = prefix / "bin" / "quillory";
    for (const fs::path& p :
         {game, prefix / "share/quillory/assets/text/texts.tsv", prefix / "share/quillory/assets/text/consent_form.tsv",
          prefix / "share/quillory/assets/art/logo/company.svg",
          prefix / "share/icons/hicolor/scalable/apps/quillory.svg"}) {
        EXPECT_TRUE(fs::is_regular_file(p)) << p;
    }
    const std::string entry = ReadFile(prefix / "share/applications/quillory.desktop");
    // The path stands in double quotes in the entry, since the prefix has a blank in it.
    EXPECT_NE(entry.find("Exec=\"" + game.string() + "\""), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=quillory"), std::string::npos) << entry;

    // The installed copy of the text table is marked, so that the answer shows which table was read.
    const fs::path table = prefix / "share/quillory/assets/text/texts.tsv";
    std::string text = ReadFile(table);
    const std::string plain = "\tTerms of Use\t";
    // Without this stop, replace() would throw on a position of npos.
    ASSERT_NE(text.find(plain), std::string::npos);
    text.replace(text.find(plain), plain.size(), "\tTerms of Use (installed)\t");
    // The stream is a temporary, closed at the end of the statement, so the table is written out
    // before the game starts.
    std::ofstream(table, std::ios::binary | std::ios::trunc) << text;

    // Started elsewhere, with nothing telling it where its assets are.
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "script.txt") << "text AWAKE_03\nframes 20\nscreenshot shot.png\nquit\n";
    // QUILLORY_ASSETS is taken out in case the test's own environment sets it. The cd makes the
    // relative names, shot.png in the script included, land in this folder.
    const std::string run =
        "cd '" + elsewhere.string() + "' && env -u QUILLORY_ASSETS SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
        game.string() + "' --headless --lang en --save save.db --script script.txt > out.txt 2> err.txt";
    ASSERT_EQ(std::system(run.c_str()), 0) << ReadFile(elsewhere / "err.txt");
    const std::string out = ReadFile(elsewhere / "out.txt");
    EXPECT_NE(out.find("\"text\":\"Terms of Use (installed)\""), std::string::npos) << out;
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "shot.png"));
    const std::string err = ReadFile(elsewhere / "err.txt");
    EXPECT_EQ(err.find("missing image"), std::string::npos) << err;
    EXPECT_EQ(err.find("text table"), std::string::npos) << err;
    fs::remove_all(dir);
}

}  // namespace
