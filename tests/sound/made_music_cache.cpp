// The test binary's music, made once a build rather than once a test.
//
// ctest runs every test in a process of its own, and a scene that plays music makes its tune the
// first time it is asked for: minutes of sound, seconds of synthesis optimised and far longer under
// the sanitizers, again in every test that opens a scene. So before any test starts, the shared
// library gets a builder for every clip of the shell that makes the clip as the game does and keeps
// the long ones in the build folder, from where the following test processes read them back sample
// for sample. The folder is named after the test binary's size and time: a rebuilt binary makes its
// music afresh. The sound bank's own tests make every clip themselves, in libraries of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "runtime/audio.h"
#include "runtime/clip_library.h"
#include "sound/sound_bank.h"

namespace {

namespace fs = std::filesystem;

// Shorter clips are made about as fast as they are read.
constexpr std::size_t kKeptFrom = 44100 * 5;
constexpr char kMagic[8] = {'q', 'c', 'l', 'i', 'p', '0', '1', '\n'};

struct Header {
    char magic[8];
    std::int32_t sample_rate;
    std::uint32_t name_size;
    std::uint64_t sample_count;
};

// The folder of this binary's music; empty when there is none to be had.
fs::path CacheDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto size = fs::file_size(exe, ec);
    if (ec) return {};
    const auto time = static_cast<std::uint64_t>(fs::last_write_time(exe, ec).time_since_epoch().count());
    if (ec) return {};
    const fs::path root = fs::path(QUILLORY_BUILD_DIR) / "made_music";
    const fs::path dir = root / (std::to_string(size) + "-" + std::to_string(time));
    if (!fs::is_directory(dir, ec)) {
        // Only the latest binary's music is worth keeping.
        for (const auto& old : fs::directory_iterator(root, ec))
            fs::remove_all(old.path(), ec);
        fs::create_directories(dir, ec);
        if (!fs::is_directory(dir, ec)) return {};
    }
    return dir;
}

rt::ClipRef Load(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 ||
        h.name_size > 4096 || h.sample_count > (std::uint64_t{1} << 32)) {
        return nullptr;
    }
    auto clip = std::make_shared<rt::AudioClip>();
    clip->name.resize(h.name_size);
    clip->sample_rate = h.sample_rate;
    clip->samples.resize(h.sample_count);
    in.read(clip->name.data(), static_cast<std::streamsize>(h.name_size));
    in.read(reinterpret_cast<char*>(clip->samples.data()),
            static_cast<std::streamsize>(h.sample_count * sizeof(float)));
    if (!in || in.peek() != std::ifstream::traits_type::eof()) return nullptr;
    return clip;
}

// Written beside and renamed into place, so that a reader finds the whole clip or none.
void Save(const fs::path& file, const rt::AudioClip& clip) {
    const fs::path part = file.string() + "." + std::to_string(::getpid());
    std::error_code ec;
    {
        std::ofstream out(part, std::ios::binary);
        Header h{};
        std::memcpy(h.magic, kMagic, sizeof kMagic);
        h.sample_rate = clip.sample_rate;
        h.name_size = static_cast<std::uint32_t>(clip.name.size());
        h.sample_count = clip.samples.size();
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(clip.name.data(), static_cast<std::streamsize>(clip.name.size()));
        out.write(reinterpret_cast<const char*>(clip.samples.data()),
                  static_cast<std::streamsize>(clip.samples.size() * sizeof(float)));
        if (!out.flush()) {
            out.close();
            fs::remove(part, ec);
            return;
        }
    }
    fs::rename(part, file, ec);
    if (ec) fs::remove(part, ec);
}

struct MusicCache {
    rt::ClipLibrary made;  // the game's own builders
    fs::path dir;
};

const bool kInstalled = [] {
    auto cache = std::make_shared<MusicCache>();
    cache->dir = CacheDir();
    rt::ClipLibrary& shared = rt::ClipLibrary::shared();
    if (cache->dir.empty() || !shared.names().empty()) return false;
    RegisterShellSounds(cache->made);
    for (const std::string& name : cache->made.names()) {
        shared.add_builder(name, [cache, name]() -> rt::ClipRef {
            const fs::path file = cache->dir / (name + ".clip");
            if (rt::ClipRef kept = Load(file)) return kept;
            rt::ClipRef clip = cache->made.get(name);
            if (clip && clip->samples.size() >= kKeptFrom) Save(file, *clip);
            return clip;
        });
    }
    return true;
}();

// What the tests of a build hear comes from these files: a clip reads back to the sample, and a
// file cut short or of another kind reads as none, so that the clip is made again.
TEST(MadeMusicCache, AKeptClipReadsBackExactlyAndABrokenOneNotAtAll) {
    const fs::path dir = fs::path(testing::TempDir()) / ("made_music_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    rt::AudioClip clip;
    clip.name = "bgm_test";
    clip.sample_rate = 22050;
    for (int i = 0; i < 1000; ++i)
        clip.samples.push_back(static_cast<float>(i % 17) / 17.0f - 0.5f + 1e-7f * static_cast<float>(i));
    const fs::path file = dir / "bgm_test.clip";
    Save(file, clip);
    const rt::ClipRef back = Load(file);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, clip.name);
    EXPECT_EQ(back->sample_rate, clip.sample_rate);
    ASSERT_EQ(back->samples.size(), clip.samples.size());
    EXPECT_EQ(std::memcmp(back->samples.data(), clip.samples.data(), clip.samples.size() * sizeof(float)), 0);
    EXPECT_TRUE(back->ready());

    const auto size = fs::file_size(file);
    fs::resize_file(file, size - 1);
    EXPECT_EQ(Load(file), nullptr) << "cut short";
    fs::resize_file(file, size + 4);
    EXPECT_EQ(Load(file), nullptr) << "longer than it says";
    std::ofstream(file, std::ios::binary) << "RIFF and something else altogether";
    EXPECT_EQ(Load(file), nullptr) << "another kind";
    EXPECT_EQ(Load(dir / "missing.clip"), nullptr);
    fs::remove_all(dir);
}

}  // namespace
