// Components: the behaviour attached to scene objects.
//
// Lifecycle, in order:
//   on_awake     right after the component is attached (the owner is set)
//   on_enable    whenever it becomes enabled in an active object (also right after awake)
//   on_start     once, at the start of the first frame in which it is enabled and active
//   on_step      every frame while enabled and active, in step-group order
//   on_late_step every frame after all steps of the frame, same order
//   on_disable   when it stops being enabled in an active object
//   on_destroy   once, at the end of the frame in which it (or its object) was destroyed
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "runtime/handle.h"
#include "runtime/math.h"

namespace rt {

class Object;
class World;
class DrawCollector;
class Canvas;

// Fields a component chooses to show in the automation driver's dump.
class Exposed {
public:
    using Value = std::variant<bool, double, std::string>;
    void add(std::string key, bool v) { fields_.emplace_back(std::move(key), v); }
    void add(std::string key, int v) { fields_.emplace_back(std::move(key), static_cast<double>(v)); }
    void add(std::string key, double v) { fields_.emplace_back(std::move(key), v); }
    void add(std::string key, float v) { fields_.emplace_back(std::move(key), static_cast<double>(v)); }
    void add(std::string key, std::string v) { fields_.emplace_back(std::move(key), std::move(v)); }
    void add(std::string key, const char* v) { fields_.emplace_back(std::move(key), std::string(v)); }
    const std::vector<std::pair<std::string, Value>>& fields() const { return fields_; }

private:
    std::vector<std::pair<std::string, Value>> fields_;
};

class Component : public Lifetime {
public:
    Component() = default;
    ~Component() override = default;

    Object* object() const { return object_; }
    World* world() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled and the object is active in the hierarchy.
    bool active_and_enabled() const;
    bool started() const { return started_; }
    bool destroying() const { return destroying_; }
    // This component or its object is being destroyed.
    bool destroy_requested() const override;

    // Step group: lower groups step first; within a group, creation order.
    // Read once when the component is attached.
    virtual int step_group() const { return 0; }

    virtual void on_awake() {}
    virtual void on_enable() {}
    virtual void on_start() {}
    virtual void on_step(float /*dt*/) {}
    virtual void on_late_step(float /*dt*/) {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    // The application was paused (true) or resumed (false).
    virtual void on_app_pause(bool /*paused*/) {}

    // Drawing components add their items here; called in hierarchy order.
    virtual void collect_draw(DrawCollector& /*out*/) const {}
    // The canvas this component is, if it is one: the tree walks of every frame ask each component,
    // and a virtual call is far cheaper there than a dynamic_cast.
    virtual const Canvas* as_canvas() const { return nullptr; }
    // A component that clips its object's subtree (scroll views) returns true and
    // the clip rectangle in draw-item pixels (y down).
    virtual bool clip_children(const DrawCollector& /*in*/, Rect& /*out*/) const { return false; }
    // State shown by the automation driver's dump.
    virtual void expose(Exposed& /*out*/) const {}
    // Animated properties: components with a colour or an image (sprites, UI
    // images, texts) expose them so that animation clips can drive them.
    virtual bool anim_color(Color& /*out*/) const { return false; }
    virtual void set_anim_color(const Color& /*c*/) {}
    virtual void set_anim_image(const std::string& /*name*/) {}
    // A readable type name for dumps (demangled class name by default).
    virtual std::string type_name() const;

private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool destroying_ = false;
    bool enable_sent_ = false;
    bool destroy_sent_ = false;  // on_enable delivered without a matching on_disable
    int group_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace rt
