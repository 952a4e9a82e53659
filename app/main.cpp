#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/app.h"
#include "app/options.h"

namespace {

// An installed game finds its assets beside it, in <prefix>/share/quillory/assets, from whatever
// folder it is started in; a game run from its build tree uses the folder it was built with. A
// QUILLORY_ASSETS given by the user wins over both.
void use_installed_assets() {
    const char* given = std::getenv("QUILLORY_ASSETS");
    if (given && *given) return;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    const std::filesystem::path assets = exe.parent_path().parent_path() / "share" / "quillory" / "assets";
    if (std::filesystem::is_regular_file(assets / "text" / "texts.tsv", ec)) {
        ::setenv("QUILLORY_ASSETS", assets.c_str(), 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    use_installed_assets();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::parse_options(args);
    if (!parsed.error.empty()) {
        std::cerr << "quillory: " << parsed.error << "\n\n" << app::usage();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << app::usage();
        return 0;
    }
    if (parsed.options.version) {
        std::cout << "quillory " << QUILLORY_VERSION << "\n";
        return 0;
    }
    return app::run(parsed.options);
}
