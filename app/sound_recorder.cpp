/*
 * Renders a mixer into a WAV file as the caller reports elapsed time. The constructor writes a
 * header with zero sizes to reserve its place, advance() appends samples, and finish() goes back
 * and rewrites the header with the real length. The destructor calls finish() too.
 */
#include "app/sound_recorder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace app {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * 2;
constexpr std::size_t kHeaderBytes = 44;

void put32(std::ostream& out, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.write(b, 4);
}

void put16(std::ostream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

void header(std::ostream& out, std::uint64_t frames) {
    // The cap keeps 36 + data within 32 bits, so a very long recording cannot wrap the size
    // fields.
    const auto data = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames * kBytesPerFrame, 0xffffffffu - 36));
    out.write("RIFF", 4);
    put32(out, 36 + data);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, kChannels);
    put32(out, kRate);
    put32(out, kRate * kBytesPerFrame);
    put16(out, kBytesPerFrame);
    put16(out, 16);
    out.write("data", 4);
    put32(out, data);
}

}  // namespace

SoundRecorder::SoundRecorder(const std::string& path) : mixer_(kRate), out_(path, std::ios::binary), path_(path) {
    if (!out_) {
        error_ = "cannot write the sound file '" + path + "'";
        return;
    }
    header(out_, 0);  // sizes are filled in by finish()
}

SoundRecorder::~SoundRecorder() {
    finish();
}

void SoundRecorder::advance(double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative lengths.
    if (!ok() || finished_ || !(seconds > 0.0)) return;
    seconds_ += seconds;
    // Rounding the running total keeps errors from adding up. At 1/144 second a step is 306.25
    // frames: four steps give 1225, where rounding each would give 1224.
    const auto target = static_cast<std::uint64_t>(std::llround(seconds_ * kRate));
    if (target <= frames_) return;
    const auto count = static_cast<std::size_t>(target - frames_);
    std::vector<std::int16_t> pcm(count * kChannels);
    mixer_.render(pcm.data(), count);
    // The file is little-endian, like every machine the game runs on.
    out_.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    frames_ = target;
}

bool SoundRecorder::finish() {
    if (!ok() || finished_) return ok();
    finished_ = true;
    out_.seekp(0);
    header(out_, frames_);
    out_.close();
    // Checked after close(), which flushes, so a late write failure is reported too.
    if (!out_) error_ = "could not finish the sound file '" + path_ + "'";
    return ok();
}

}  // namespace app
