// The world: the scene tree, the frame loop and the services a game reaches.
//
// One frame, step(dt):
//   1. pending scene loads are carried out (old scene destroyed, new one built)
//   2. on_start for every component that has not started and is now active
//   3. on_step for every active component, by step group, then creation order
//   4. on_late_step likewise
//   5. on_start for what was attached or activated during 3 and 4, so that the
//      frame's picture shows it in its first pose (its first step comes next frame)
//   6. deferred destruction: on_destroy, then the objects are freed
//
// The world owns what a game reaches beyond its objects: the input, the clock, the device, the
// preference store in use, the audio device, the advertising and consent services and the
// services of the folders above (services.h).
// Nothing of it is shared with another world.
//
// The current world. Code that has no world at hand (the static wrappers of the game's managers,
// `X::Instance()`) reaches the current one: the world that is stepping or delivering one of its
// callbacks, or one entered with a WorldScope; otherwise the latest made of the worlds that still
// exist. A process normally has one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clock.h"
#include "runtime/device.h"
#include "runtime/draw.h"
#include "runtime/input.h"
#include "runtime/object.h"
#include "runtime/prefs.h"
#include "runtime/scene.h"
#include "runtime/services.h"
#include "runtime/time.h"

namespace rt {

class AdsService;
class AudioDevice;
class ConsentService;
class ReviewService;
class VideoLibrary;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects ----
    // A new object under parent, or a new scene root when parent is nullptr.
    Object* create(std::string name, Object* parent = nullptr);
    void destroy(Object* obj);
    void destroy(Component* component);
    // A scene root by name, or a path from a root ("Canvas/Board/Cell12").
    Object* find(std::string_view path) const;
    // Counts every change that can change what a path finds (an object made, destroyed, renamed,
    // moved to another parent or place among its siblings): what was looked up by path holds while it
    // stays the same.
    std::uint64_t structure_version() const { return structure_version_; }
    void touch_structure() { ++structure_version_; }
    std::vector<Object*> roots() const;
    std::size_t object_count() const;

    // ---- the frame ----
    void step(float dt);
    const Time& time() const { return time_; }
    // Front ends with a real clock report real time; headless leaves it equal to game time.
    void set_real_time(double seconds) {
        time_.real_time = seconds + time_away_;
        real_time_external_ = true;
    }
    // The application's pause and resume notice, delivered to every active component.
    void notify_pause(bool paused);
    // Time that passed without frames (the application was away in the background, as the
    // automation driver plays it): real time and the device's clock move on by `seconds`; game
    // time does not.
    void pass_time_away(double seconds);
    bool paused() const { return paused_; }
    // Delivers a recorded input again: to the input, or as the pause notice or the time away.
    void deliver(const InputEvent& e);
    // The frame counters and the time spent away, as a replay restores them at a play's start.
    double time_away() const { return time_away_; }
    void restore_time(const Time& t, double time_away) {
        time_ = t;
        time_away_ = time_away;
    }

    // ---- services ----
    Input& input() { return input_; }
    DeviceClock& clock() { return clock_; }
    Device& device() { return *device_; }
    void set_device(Device* device) { device_ = device ? device : &default_device_; }
    // The store in use: the one given, else a store in memory of the world's own.
    PreferenceStore& prefs() { return *prefs_; }
    void set_prefs(PreferenceStore* prefs) {
        prefs_ = prefs ? prefs : &default_prefs_;
        prefs_given_ = prefs != nullptr;
    }
    // A store was given (and not taken back).
    bool prefs_given() const { return prefs_given_; }
    AudioDevice& audio() { return *audio_; }
    void set_audio(AudioDevice* audio);
    TemplateRegistry& templates() { return templates_; }
    Object* instantiate(const std::string& template_name, Object* parent) {
        return templates_.instantiate(*this, template_name, parent);
    }
    SceneManager& scenes() { return scenes_; }
    ImageRegistry& images() { return images_; }
    const TextMetrics& text_metrics() const { return *metrics_; }
    void set_text_metrics(const TextMetrics* m) { metrics_ = m ? m : &default_metrics_; }
    VideoLibrary& videos();
    // The advertising and consent services, or nullptr; the platform sets them.
    AdsService* ads() const { return ads_; }
    void set_ads(AdsService* ads) { ads_ = ads; }
    ConsentService* consent() const { return consent_; }
    void set_consent(ConsentService* consent) { consent_ = consent; }
    // The app store's review, or nullptr; the platform (or a stand-in) sets it.
    ReviewService* review() const { return review_; }
    void set_review(ReviewService* review) { review_ = review; }
    // One object per type for the folders above the runtime.
    Services& services() { return services_; }
    const Services& services() const { return services_; }
    IntSize screen_size() const { return device_->screen_size(); }
    // The active camera with the lowest depth order (the first in the tree among equals).
    Camera* main_camera() const;
    // Cameras tell the world they exist and that they are gone.
    void add_camera(Camera* camera) { cameras_.push_back(camera); }
    void remove_camera(Camera* camera);

    // Internal, for the tree walk of scenes and the draw list.
    Object* hidden_root() const { return root_.get(); }
    void register_component(Component* c);
    void destroy_all_scene_objects();  // every root that is not persistent
    void flush_destroys() { run_destroys(); }

    // The current world (see the top of this file), or nullptr when none exists.
    static World* current();

private:
    void merge_incoming();
    void run_starts();
    void run_destroys();
    void finalize_object(Object* obj);

    std::unique_ptr<Object> root_;
    std::vector<Component*> ordered_;   // started-or-not components by (group, serial)
    std::vector<Component*> incoming_;  // attached since the last merge
    std::vector<Camera*> cameras_;
    std::vector<Handle<Object>> doomed_objects_;
    std::vector<Handle<Component>> doomed_components_;
    std::uint64_t next_serial_ = 1;
    std::uint64_t structure_version_ = 1;
    Time time_{};
    bool real_time_external_ = false;
    double time_away_ = 0.0;
    bool paused_ = false;
    bool stepping_ = false;

    Input input_;
    DeviceClock clock_;
    Device default_device_;
    Device* device_ = &default_device_;
    MemoryPrefs default_prefs_;
    PreferenceStore* prefs_ = &default_prefs_;
    bool prefs_given_ = false;
    AdsService* ads_ = nullptr;
    ConsentService* consent_ = nullptr;
    ReviewService* review_ = nullptr;

    std::unique_ptr<AudioDevice> null_audio_;
    AudioDevice* audio_ = nullptr;
    TemplateRegistry templates_;
    SceneManager scenes_;
    ImageRegistry images_;
    TextMetrics default_metrics_;
    const TextMetrics* metrics_ = &default_metrics_;
    std::unique_ptr<VideoLibrary> videos_;
    // Last, so that they go first: their destructors may still reach the members above.
    Services services_;
};

// Makes a world the current one until the scope ends; scopes nest.
class WorldScope {
public:
    explicit WorldScope(World& world);
    ~WorldScope();
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;

private:
    World* previous_;
};

}  // namespace rt
