// The game's story movies, made of our own pictures with the movie kit and registered in
// world.videos() under these names:
//
//   name                  length  music (its clip name)   what happens
//   mov_clear_1 … _5      5 s     jingle_clear            the kitten celebrates on the tower of panels, one way
//                                                          per substage (hops, a spin, confetti, rays, fireworks)
//   mov_op                15 s    bgm_op (looped)         the story begins: the kitten wakes under a dawn sky,
//                                                          two panels merge, the tower grows toward the golden
//                                                          star, the title
//   mov_ed_1 … _4         15 s    bgm_op (looped)         the end of a stage in its scenery: up the tower to the
//                                                          kitten, then the sun rises / the meadow blooms / the
//                                                          kitten falls asleep on the moon / floats off in a bubble
//   mov_ed_5              36 s    bgm_finale              the long climb past the five stages to the golden star,
//                                                          the friends, fireworks, the title
//   mov_true_ed           39 s    bgm_true_ed             the finale: a ride on a shooting star, a bridge of all
//                                                          fourteen panels, the crown at home with the friends,
//                                                          everyone asleep; the title on white
//
// The music is not part of a movie's sound (the video control mutes it); the clip names it so
// that whoever plays the movie can play the music beside it through the sound manager.
//
// The lengths fit the flows that play them: the tutorial whites the screen out 4.5 s after the
// clear movie starts, and goes home 13.33 s after the opening starts; a stage returns home with
// a 2 s white fade 12.93 s after a closing movie starts (33.33 s for the closing movie of stage
// 5, 32.33 s for the true ending). So the clear movies end within 5 s, and the closing movies
// fade to white just as that fade runs and last until it has covered them. The clear movies
// are drawn over the stage: their background is transparent.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/video.h"

namespace rt {
class World;
}

struct StageMovieInfo {
    std::string_view name;
    double seconds;
    std::string_view music;  // a clip of the clip library
    bool music_loops;
};

// Every movie above, in table order.
const std::vector<StageMovieInfo>& StageMovies();

// "mov_clear_1" … "mov_clear_5" for substage index 0 … 4, "" outside.
std::string ClearMovieName(int substageIndex);
// "mov_ed_1" … "mov_ed_5" for stage index 0 … 4, "" outside.
std::string ClosingMovieName(int stageIndex);
inline constexpr std::string_view kOpeningMovie = "mov_op";
inline constexpr std::string_view kTrueEndingMovie = "mov_true_ed";

// Builds the movie of that name now; nullptr for a name not in the table.
std::shared_ptr<rt::VideoClip> BuildStageMovie(std::string_view name);

// Adds every movie to world.videos(), and the shell's music to the shared clip library when it
// is not there yet.
void RegisterStageMovies(rt::World& world);
