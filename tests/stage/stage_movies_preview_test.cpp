// Frames of the story movies, for looking at them: set QUILLORY_MOVIE_PREVIEW=<folder> and run
// the StageMoviesPreview test. Each movie gets <folder>/<name>.png, a strip of frames spread
// over its length (QUILLORY_MOVIE_PREVIEW_FRAMES of them, 8 by default, a third of the frame's
// size each). QUILLORY_MOVIE_PREVIEW_MATCH keeps only the movies whose name contains it, and
// QUILLORY_MOVIE_PREVIEW_AT=<seconds>[,<seconds>...] writes the frames at those times at half
// size as <folder>/<name>_at.png as well. Without the variable the test is skipped.
//
//   QUILLORY_MOVIE_PREVIEW=/tmp/movies QUILLORY_MOVIE_PREVIEW_MATCH=mov_ed_3
//     build/rel/quillory_tests --gtest_filter=StageMoviesPreview.*
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/offscreen_renderer.h"
#include "platform/sdl/png_file.h"
#include "runtime/object.h"
#include "runtime/ui/ui.h"
#include "runtime/video_player.h"
#include "runtime/world.h"
#include "stage/stage_movies.h"

namespace {

const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

std::vector<double> times_from(const char* list) {
    std::vector<double> out;
    if (!list) return out;
    std::stringstream ss(list);
    std::string part;
    while (std::getline(ss, part, ',')) {
        if (!part.empty()) out.push_back(std::atof(part.c_str()));
    }
    return out;
}

constexpr Uint8 kSand[3] = {220, 204, 188};

// One world showing one movie full screen, moved to any time.
class MovieStand {
public:
    MovieStand(const std::string& name, rt::IntSize screen) {
        world.device().set_screen_size(screen);
        RegisterStageMovies(world);
        rt::Object* canvas = world.create("Canvas");
        canvas->add<rt::Canvas>();
        player = canvas->create_child("Movie")->add<rt::VideoPlayer>();
        player->clip_name = name;
        player->mute = true;
        player->letterbox = rt::Color::clear();
        player->play();
        world.step(0.0f);
        world.step(0.0f);
    }
    // The frame at time t drawn onto `onto` at x; movies laid over a screen are see-through and
    // show over a quiet sand colour.
    bool draw_at(double t, rt::OffscreenRenderer& renderer, SDL_Surface* onto, int x, std::string& error) {
        player->set_time(t);
        rt::DrawList list;
        rt::build_draw_list(world, list);
        list.clear = rt::Color{kSand[0] / 255.0f, kSand[1] / 255.0f, kSand[2] / 255.0f, 1.0f};
        SDL_Surface* shot = renderer.render(list, error);
        if (!shot) return false;
        SDL_Rect dst{x, 0, shot->w, shot->h};
        SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
        return SDL_BlitSurface(shot, nullptr, onto, &dst) == 0;
    }

    rt::World world;
    rt::VideoPlayer* player = nullptr;
};

// The frames of `name` at the given times side by side, each of `size`.
bool write_strip(const std::string& name, const std::vector<double>& times, rt::IntSize size, const std::string& path,
                 std::string& error) {
    MovieStand stand(name, size);
    rt::OffscreenRenderer renderer(stand.world.images(), std::string(QUILLORY_ASSET_DIR) + "/");
    const int n = static_cast<int>(times.size());
    SDL_Surface* strip =
        SDL_CreateRGBSurfaceWithFormat(0, size.w * n + 4 * (n - 1), size.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!strip) {
        error = SDL_GetError();
        return false;
    }
    SDL_FillRect(strip, nullptr, SDL_MapRGBA(strip->format, 60, 50, 48, 255));
    bool ok = true;
    for (int i = 0; i < n && ok; ++i)
        ok = stand.draw_at(times[static_cast<std::size_t>(i)], renderer, strip, i * (size.w + 4), error);
    ok = ok && rt::write_png(strip, path, error);
    SDL_FreeSurface(strip);
    return ok;
}

TEST(StageMoviesPreview, WritesFrames) {
    const char* folder = env("QUILLORY_MOVIE_PREVIEW");
    if (!folder) GTEST_SKIP() << "set QUILLORY_MOVIE_PREVIEW=<folder> to write the movies' frames";
    const char* match = env("QUILLORY_MOVIE_PREVIEW_MATCH");
    const int frames = env("QUILLORY_MOVIE_PREVIEW_FRAMES") ? std::atoi(env("QUILLORY_MOVIE_PREVIEW_FRAMES")) : 8;
    const std::vector<double> at = times_from(env("QUILLORY_MOVIE_PREVIEW_AT"));
    std::filesystem::create_directories(folder);

    for (const StageMovieInfo& info : StageMovies()) {
        const std::string name(info.name);
        if (match && name.find(match) == std::string::npos) continue;
        SCOPED_TRACE(name);
        std::string error;

        // The strip: frames from the start to the end, the last one at the very end.
        const int n = frames < 2 ? 2 : frames;
        std::vector<double> spread;
        for (int i = 0; i < n; ++i)
            spread.push_back(info.seconds * i / (n - 1));
        ASSERT_TRUE(write_strip(name, spread, {276, 598}, std::string(folder) + "/" + name + ".png", error)) << error;

        if (at.empty()) continue;
        ASSERT_TRUE(write_strip(name, at, {414, 896}, std::string(folder) + "/" + name + "_at.png", error)) << error;
    }
}

}  // namespace
