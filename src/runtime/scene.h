// Templates (named builders of object subtrees) and scenes (named builders of a
// whole scene, loaded asynchronously).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace rt {

class Object;
class World;

// Builds a subtree under parent (nullptr: a scene root) and returns its root.
using TemplateBuilder = std::function<Object*(World&, Object* parent)>;

class TemplateRegistry {
public:
    void add(const std::string& name, TemplateBuilder builder) { builders_[name] = std::move(builder); }
    bool has(const std::string& name) const { return builders_.count(name) != 0; }
    // The new subtree's root, or nullptr when no template has that name.
    Object* instantiate(World& world, const std::string& name, Object* parent) const;

private:
    std::map<std::string, TemplateBuilder> builders_;
};

// Creates the scene's root objects.
using SceneBuilder = std::function<void(World&)>;

struct SceneLoadResult {
    std::string name;
    bool ok = false;
    std::string error;
};
using SceneLoaded = std::function<void(const SceneLoadResult&)>;

class SceneManager {
public:
    void add(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }
    bool has(const std::string& name) const { return builders_.count(name) != 0; }
    // Replaces the current scene: on the next frame every object that is not
    // persistent is destroyed, the scene is built and done is called. An unknown
    // name calls done with ok = false on the next frame and changes nothing.
    void load(const std::string& name, SceneLoaded done = {});
    const std::string& current() const { return current_; }
    // How many scenes have been built so far (a scene built again counts again).
    std::uint64_t builds() const { return builds_; }
    bool loading() const { return !queue_.empty(); }
    // Called with the scene's name when a scene is about to be built: the old scene's objects
    // are gone, the new one's do not exist yet (a recorder of plays starts and ends there).
    void set_build_observer(std::function<void(const std::string&)> observer) { observer_ = std::move(observer); }

private:
    friend class World;
    struct Request {
        std::string name;
        SceneLoaded done;
        std::uint64_t requested_frame;
    };
    void process(World& world);

    std::map<std::string, SceneBuilder> builders_;
    std::deque<Request> queue_;
    std::string current_;
    std::uint64_t builds_ = 0;
    std::uint64_t frame_ = 0;
    std::function<void(const std::string&)> observer_;
};

}  // namespace rt
