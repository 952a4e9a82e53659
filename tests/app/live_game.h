// The real game binary as a child process that stays up between commands: each command line is sent
// to its standard input and its JSON answer read back, so that a test can act on the save file (or
// start a second copy) while the first one is running.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace test_support {

// Starts `binary` headless on `save` with extra arguments, driven by its standard input (`to`) and
// answering on its standard output (`from`); its error output goes to err_file. The child's pid,
// or -1 when no process could be started.
inline pid_t SpawnScripted(const std::filesystem::path& binary, const std::filesystem::path& save,
                           const std::vector<std::string>& extra, const std::filesystem::path& err_file, int& to,
                           int& from) {
    ::signal(SIGPIPE, SIG_IGN);  // a game that has gone must not take the test with it
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (err >= 0) ::dup2(err, 2);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<std::string> args = {binary.string(), "--headless", "--save", save.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("--script");
        args.push_back("-");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to = in[1];
    from = out[0];
    return pid;
}

class LiveGame {
public:
    // Starts the game headless on save, with extra arguments; its error output goes to err_file.
    LiveGame(const std::filesystem::path& save, const std::vector<std::string>& extra,
             const std::filesystem::path& err_file) {
        pid_ = SpawnScripted(QUILLORY_BINARY, save, extra, err_file, to_, from_);
    }
    ~LiveGame() { kill(); }
    LiveGame(const LiveGame&) = delete;
    LiveGame& operator=(const LiveGame&) = delete;

    bool running() const { return pid_ > 0; }

    // Sends one command and returns its answer (null when none came within 60 s or the game is gone).
    nlohmann::json send(const std::string& line) {
        const std::string text = line + "\n";
        if (to_ < 0 || ::write(to_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return nullptr;
        std::string got;
        while (!read_line(got)) {
            pollfd p{from_, POLLIN, 0};
            if (::poll(&p, 1, 60000) <= 0) return nullptr;
            char buf[4096];
            const ssize_t n = ::read(from_, buf, sizeof buf);
            if (n <= 0) return nullptr;
            pending_.append(buf, static_cast<std::size_t>(n));
        }
        return nlohmann::json::parse(got, nullptr, false);
    }

    // Ends the script and waits for the exit code.
    int finish() {
        if (pid_ <= 0) return -1;
        ::close(to_);
        to_ = -1;
        return wait();
    }

    // Kills the game outright.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        wait();
    }

private:
    bool read_line(std::string& line) {
        const auto end = pending_.find('\n');
        if (end == std::string::npos) return false;
        line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return true;
    }
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        if (to_ >= 0) ::close(to_);
        if (from_ >= 0) ::close(from_);
        to_ = from_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    std::string pending_;
};

}  // namespace test_support
