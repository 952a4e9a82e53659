// Scene objects: a named node with a parent, children, an active flag, a local
// transform and components. Objects are created and destroyed through their
// World (or create_child); destruction is deferred to the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/component.h"
#include "runtime/handle.h"
#include "runtime/math.h"

namespace rt {

class World;

class Object : public Lifetime {
public:
    ~Object() override;

    World* world() const { return world_; }
    const std::string& name() const { return name_; }
    void set_name(std::string name);

    // Hierarchy. Scene roots have no parent.
    Object* parent() const;
    std::size_t child_count() const { return children_.size(); }
    Object* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    std::vector<Object*> children() const;
    // A direct child by name, or a path of names separated by '/'.
    Object* find(std::string_view path) const;
    // Depth-first search of the whole subtree for a name.
    Object* find_deep(std::string_view name) const;
    Object* create_child(std::string name);
    // Moves this object under new_parent (nullptr: a scene root). With keep_world
    // the world position, rotation and scale are kept; otherwise the local ones.
    void set_parent(Object* new_parent, bool keep_world = false);
    int sibling_index() const;
    void set_sibling_index(int index);
    void set_as_last_sibling();
    // "Root/Child/Grandchild" from the scene root.
    std::string path() const;

    // Activity.
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    // Persistence across scene loads (applies to the scene root of this object).
    void set_persistent(bool persistent);
    bool persistent() const;

    // Transform, local to the parent. Rotation is in degrees about z, counter-clockwise.
    Vec3 local_position() const { return position_; }
    void set_local_position(Vec3 p) { position_ = p; }
    float local_rotation() const { return rotation_; }
    void set_local_rotation(float deg) { rotation_ = deg; }
    Vec3 local_scale() const { return scale_; }
    void set_local_scale(Vec3 s) { scale_ = s; }
    Affine local_matrix() const { return Affine::trs(position_.xy(), rotation_, scale_.xy()); }
    Affine world_matrix() const;
    Vec3 world_position() const;
    void set_world_position(Vec3 p);
    float world_rotation() const;

    // Components.
    template <class T, class... Args>
    T* add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* get() const {
        for (const auto& c : components_) {
            if (c->destroying()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* get_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return nullptr;
        if (auto* t = get<T>()) return t;
        for (const auto& ch : children_) {
            if (auto* t = ch->get_in_children<T>(include_inactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void get_all_in_children(std::vector<T*>& out, bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return;
        for (const auto& c : components_) {
            if (c->destroying()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (const auto& ch : children_) ch->get_all_in_children<T>(out, include_inactive);
    }
    std::size_t component_count() const { return components_.size(); }
    Component* component(std::size_t i) const { return i < components_.size() ? components_[i].get() : nullptr; }

    // Requests destruction of this object and its subtree at the end of the frame.
    void destroy();
    bool destroying() const { return destroying_; }
    bool destroy_requested() const override { return destroying_; }

private:
    friend class World;
    Object(World* world, std::string name);
    void attach(std::unique_ptr<Component> component);
    void refresh_active(bool parent_active);
    std::unique_ptr<Object> detach_from_parent();

    World* world_;
    std::string name_;
    Object* parent_ = nullptr;  // the world's hidden root for scene roots
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 position_{};
    float rotation_ = 0.0f;
    Vec3 scale_{1.0f, 1.0f, 1.0f};
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool persistent_ = false;
    bool destroying_ = false;
};

template <class T>
T* get_component(const Handle<Object>& h) {
    Object* o = h.get();
    return o ? o->get<T>() : nullptr;
}

}  // namespace rt
