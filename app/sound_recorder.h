// Offline sound for headless runs: the game's mixer rendered in step with the
// frames into a 16-bit stereo WAV file, so a scripted run can be listened to and
// measured.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "runtime/mixer.h"

namespace app {

class SoundRecorder {
public:
    // Check ok() afterwards; error() says why the file could not be opened.
    explicit SoundRecorder(const std::string& path);
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    rt::Mixer& mixer() { return mixer_; }

    // Renders `seconds` more of the mix (the length of the frame just stepped).
    void advance(double seconds);
    // Writes the header; false (with error()) when the file could not be written.
    bool finish();

private:
    rt::Mixer mixer_;
    std::ofstream out_;
    std::string path_;
    std::string error_;
    double seconds_ = 0.0;
    std::uint64_t frames_ = 0;
    bool finished_ = false;
};

}  // namespace app
