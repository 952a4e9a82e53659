/*
 * Plays a story movie by name and ties its music to the video control's start and end events, so
 * the music follows the picture and not the command. The command answers once the control reports
 * that it is playing, or fails when its patience runs out. The movie's table entry is shared by
 * the event handlers and the reply, which use it after the command has returned.
 */
#include "app/movie_commands.h"

#include <optional>
#include <string>

#include "app/driver.h"
#include "runtime/clip_library.h"
#include "runtime/object.h"
#include "runtime/world.h"
#include "sound/sound_manager.h"
#include "base/video_control.h"
#include "stage/stage_movies.h"

namespace app {

namespace {

constexpr float kMusicFade = 0.5f;
// Frames a movie may take to start before the command gives up.
constexpr int kStartPatience = 30;

// The match is exact. The pointer outlives the command in the handlers, so the table's entries
// must stay in place while a movie can still start or end.
const StageMovieInfo* FindMovie(const std::string& name) {
    for (const StageMovieInfo& m : StageMovies()) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

// Both the start and the stop of the music ask this, so that they agree on whether the music
// channels were touched.
bool IsClearMovie(const StageMovieInfo& m) {
    return m.name.starts_with("mov_clear_");
}

// The world's video control, or a new one on a canvas above every screen.
VideoControl& EnsureVideoControl(rt::World& world) {
    // A control that belongs to another world is passed over, and this world gets its own.
    VideoControl* vc = VideoControl::Instance();
    if (vc && vc->world() == &world) return *vc;
    rt::Object* root = world.create("MovieScreen");
    root->set_persistent(true);
    root->add<rt::Canvas>()->sorting_order = 1000;
    return *root->add<VideoControl>();
}

// A clear movie plays two effects and leaves both music channels alone. Any other movie mutes BGM1
// and plays on BGM2, which StopMusic must undo.
void StartMusic(const StageMovieInfo& m) {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    rt::ClipLibrary& clips = rt::ClipLibrary::shared();
    if (IsClearMovie(m)) {
        sound->PlaySE(clips.get(m.music));
        sound->PlaySE(clips.get("se_cat_jump"));
        return;
    }
    sound->MuteBGM(kMusicFade, SoundManager::BGM_TYPE::BGM1);
    sound->PlayBGM(clips.get(m.music), 0.0f, m.music_loops, SoundManager::BGM_TYPE::BGM2);
}

// Undoes StartMusic; a clear movie changed neither channel, so there is nothing to restore.
void StopMusic(const StageMovieInfo& m) {
    SoundManager* sound = SoundManager::Instance();
    if (!sound || IsClearMovie(m)) return;
    sound->StopBGM(kMusicFade, SoundManager::BGM_TYPE::BGM2);
    sound->UnMuteBGM(kMusicFade, SoundManager::BGM_TYPE::BGM1);
}

}  // namespace

void AddMovieCommands(rt::World& world, AutomationDriver& driver) {
    driver.add_deferred_command("movie", [&world](const std::vector<std::string>& args) {
        if (args.empty()) throw AutomationDriver::CommandError("movie wants a movie name or stop");
        if (args[0] == "stop") {
            if (VideoControl* vc = VideoControl::Instance(); vc && vc->world() == &world) vc->Stop();
            // Answers the same when no movie was playing, and no control is created just to stop
            // one.
            return AutomationDriver::Deferred{0, [] { return Json{{"movie", "stopped"}}; }};
        }
        const StageMovieInfo* movie = FindMovie(args[0]);
        if (!movie) throw AutomationDriver::CommandError("unknown movie '" + args[0] + "'");
        VideoControl& vc = EnsureVideoControl(world);
        // A movie still playing ends first, with its music.
        if (vc.IsPlaying() || vc.IsPrepared()) vc.Stop();
        vc.Play(std::string(movie->name), std::nullopt, false, false, 1.0f);
        // Set only after the earlier movie has been stopped, so that its end does not run the new
        // movie's handler.
        vc.m_VideoStartEventHandler = [movie] { StartMusic(*movie); };
        vc.m_VideoEndEventHandler = [movie] { StopMusic(*movie); };
        AutomationDriver::Deferred d{
            1, [movie] {
                return Json{{"movie", movie->name}, {"seconds", movie->seconds}, {"music", movie->music}};
            }};
        // Looks the control up afresh at each poll, so one that has gone away reads as not
        // playing.
        d.until = [] {
            const VideoControl* v = VideoControl::Instance();
            return v && v->IsPlaying();
        };
        d.patience = kStartPatience;
        return d;
    });
}

}  // namespace app
