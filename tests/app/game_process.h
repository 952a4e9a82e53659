// Runs the real game binary headless with a script on standard input and reads
// back its JSON answers, one per line.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace test_support {

struct GameProcess {
    int exit_code = -1;
    std::vector<nlohmann::json> answers;
    std::string output;

    // The answers of one command, in order.
    std::vector<nlohmann::json> of(const std::string& cmd) const {
        std::vector<nlohmann::json> out;
        for (const auto& a : answers) {
            if (a.value("cmd", "") == cmd) out.push_back(a);
        }
        return out;
    }
};

// A temporary folder for one test's save file and script.
inline std::filesystem::path fresh_dir(const std::string& name) {
    const auto dir = std::filesystem::path(testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// `args` are extra command-line options (quoted by the caller where needed).
inline GameProcess run_game(const std::filesystem::path& dir, const std::string& args, const std::string& script) {
    const auto script_path = dir / "script.txt";
    const auto out_path = dir / "out.txt";
    std::ofstream(script_path) << script;
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(QUILLORY_BINARY) +
                            "' --headless --save '" + (dir / "save.db").string() + "' " + args + " --script - < '" +
                            script_path.string() + "' > '" + out_path.string() + "' 2> '" + (dir / "err.txt").string() +
                            "'";
    GameProcess run;
    run.exit_code = std::system(cmd.c_str());
    std::ifstream out(out_path);
    std::string line;
    while (std::getline(out, line)) {
        run.output += line + "\n";
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object()) run.answers.push_back(j);
    }
    return run;
}

}  // namespace test_support
