// A busy minute of play through the real game binary, its sound mixed offline: the stage music
// with every slide, merge and voice the moves fire on top, read back from the WAV file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "runtime/mixer.h"

namespace {

namespace fs = std::filesystem;

struct Wav {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;
};

std::uint32_t Le(const unsigned char* p, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

Wav ReadWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav w;
    if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF") return w;
    w.channels = static_cast<int>(Le(&bytes[22], 2));
    w.rate = static_cast<int>(Le(&bytes[24], 4));
    w.bits = static_cast<int>(Le(&bytes[34], 2));
    const std::uint32_t data = Le(&bytes[40], 4);
    if (44 + static_cast<std::size_t>(data) > bytes.size()) return w;
    w.samples.resize(data / 2);
    for (std::size_t i = 0; i < w.samples.size(); ++i)
        w.samples[i] = static_cast<std::int16_t>(Le(&bytes[44 + 2 * i], 2));
    return w;
}

TEST(SoundE2E, ABusyMinuteOfPlayStaysBelowFullScale) {
    const fs::path dir = test_support::fresh_dir("sound_e2e");
    // Swipes toward one corner with a few others between them keep this board alive for the
    // whole minute: a move every eight frames, about 225 of them.
    const int pattern[] = {135, 225, 135, 225, 45};
    std::string script = "frames 10\n";
    int swipes = 0;
    for (int frame = 10; frame < 60 * 30; frame += 8, ++swipes)
        script += "swipe " + std::to_string(pattern[swipes % 5]) + "\nframes 2\n";
    script += "state\n";
    const fs::path wav = dir / "mix.wav";
    const auto run =
        test_support::run_game(dir, "--seed 2 --stage 5-5:hard --sound-out '" + wav.string() + "'", script);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_EQ(run.of("swipe").size(), static_cast<std::size_t>(swipes));
    const auto state = run.of("state");
    ASSERT_EQ(state.size(), 1u);
    EXPECT_GT(state[0].value("score", 0), 600) << state[0].dump();

    const Wav w = ReadWav(wav);
    ASSERT_EQ(w.rate, 44100);
    ASSERT_EQ(w.channels, 2);
    ASSERT_EQ(w.bits, 16);
    const double seconds = static_cast<double>(w.samples.size()) / (2.0 * w.rate);
    EXPECT_GT(seconds, 60.0);
    int peak = 0;
    double energy = 0.0;
    for (std::int16_t s : w.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        energy += static_cast<double>(s) * s;
    }
    const double rms_db = 20.0 * std::log10(std::sqrt(energy / static_cast<double>(w.samples.size())) / 32768.0);
    // Not a hair over the limiter's ceiling, let alone full scale, and plainly audible.
    EXPECT_LE(peak, static_cast<int>(std::lround(rt::Mixer().ceiling() * 32767.0f)));
    EXPECT_GT(peak, 8000);
    EXPECT_GT(rms_db, -26.0);
    fs::remove_all(dir);
}

}  // namespace
