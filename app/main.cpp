#include <iostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"

int main(int argc, char** argv) {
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
