#include "runtime/scene.h"

#include "runtime/world.h"

namespace rt {

Object* TemplateRegistry::instantiate(World& world, const std::string& name, Object* parent) const {
    auto it = builders_.find(name);
    if (it == builders_.end()) return nullptr;
    return it->second(world, parent);
}

void SceneManager::load(const std::string& name, SceneLoaded done) {
    queue_.push_back({name, std::move(done), frame_});
}

void SceneManager::process(World& world) {
    ++frame_;
    // Requests made during an earlier frame complete now, one per frame.
    if (queue_.empty() || queue_.front().requested_frame >= frame_) return;
    Request req = std::move(queue_.front());
    queue_.pop_front();
    SceneLoadResult result{req.name, false, {}};
    auto it = builders_.find(req.name);
    if (it == builders_.end()) {
        result.error = "no scene named \"" + req.name + "\"";
    } else {
        // The old scene's objects are destroyed first (before the new scene's
        // objects exist), so nothing of it is found by the new scene.
        world.destroy_all_scene_objects();
        world.flush_destroys();
        current_ = req.name;
        ++builds_;
        if (observer_) observer_(req.name);
        it->second(world);
        result.ok = true;
    }
    if (req.done) req.done(result);
}

}  // namespace rt
