/*
 * Implements the node tree in which each object owns its children and components and holds a raw
 * pointer to its parent. Scene roots are really children of the world's hidden root, which
 * parent() conceals, so walks through parent() stop at the scene root while walks through parent_
 * go one level further. World transforms are not cached but worked out by walking up on request,
 * whereas the active state is cached and pushed down the tree by refresh_active(). Renaming,
 * reparenting and reordering report to the world through touch_structure().
 */
#include "runtime/object.h"

#include <algorithm>

#include "runtime/world.h"

namespace rt {

Object::Object(World* world, std::string name) : world_(world), name_(std::move(name)) {}

Object::~Object() = default;

void Object::set_name(std::string name) {
    name_ = std::move(name);
    world_->touch_structure();
}

Object* Object::parent() const {
    return (parent_ && parent_ != world_->hidden_root()) ? parent_ : nullptr;
}

std::vector<Object*> Object::children() const {
    std::vector<Object*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

// Empty parts are skipped, so "/A//B/" finds the same object as "A/B", and an empty path returns
// this object itself. A part without a match sets cur to null, which ends the loop and returns
// nullptr. Inactive children are found; those being destroyed are not.
Object* Object::find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty() && cur) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Object* next = nullptr;
        for (const auto& c : cur->children_) {
            if (!c->destroying_ && c->name_ == part) {
                next = c.get();
                break;
            }
        }
        cur = next;
    }
    return const_cast<Object*>(cur);
}

// Searches in pre-order without testing this object. A child being destroyed is skipped along with
// everything below it.
Object* Object::find_deep(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->destroying_) continue;
        if (c->name_ == name) return c.get();
        if (Object* r = c->find_deep(name)) return r;
    }
    return nullptr;
}

Object* Object::create_child(std::string name) { return world_->create(std::move(name), this); }

// Hands ownership to the caller: dropping the result deletes the object and its subtree.
std::unique_ptr<Object> Object::detach_from_parent() {
    if (!parent_) return nullptr;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const auto& p) { return p.get() == this; });
    if (it == sib.end()) return nullptr;
    std::unique_ptr<Object> self = std::move(*it);
    sib.erase(it);
    parent_ = nullptr;
    return self;
}

void Object::set_parent(Object* new_parent, bool keep_world) {
    Object* target = new_parent ? new_parent : world_->hidden_root();
    if (target == parent_) return;
    for (Object* p = target; p; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    // Both values depend on the current chain of parents, so they must be taken before the object
    // is detached.
    const Affine world_before = world_matrix();
    const float z_before = world_position().z;
    auto self = detach_from_parent();
    if (!self) return;
    parent_ = target;
    target->children_.push_back(std::move(self));
    world_->touch_structure();
    if (keep_world) {
        const Affine local = target->world_matrix().inverse() * world_before;
        // Depth lives outside the matrix as a plain sum, so it is converted by subtraction: a
        // world z of 5 under a parent at 2 becomes a local 3.
        const float parent_z = target == world_->hidden_root() ? 0.0f : target->world_position().z;
        position_ = {local.tx, local.ty, z_before - parent_z};
        rotation_ = local.rotation_deg();
        const Vec2 s = local.scale();
        scale_ = {s.x, s.y, scale_.z};
    }
    refresh_active(target->active_in_hierarchy_);
}

int Object::sibling_index() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    for (std::size_t i = 0; i < sib.size(); ++i) {
        if (sib[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

void Object::set_sibling_index(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    const int from = sibling_index();
    const int last = static_cast<int>(sib.size()) - 1;
    // The index means the position after the move. In A B C D, moving A to 2 first leaves B C D
    // and then gives B C A D.
    index = std::clamp(index, 0, last);
    if (index == from) return;
    auto self = std::move(sib[from]);
    sib.erase(sib.begin() + from);
    sib.insert(sib.begin() + index, std::move(self));
    world_->touch_structure();
}

// Relies on the clamp in set_sibling_index() to turn the huge index into the last position.
void Object::set_as_last_sibling() { set_sibling_index(1 << 30); }

std::string Object::path() const {
    std::vector<const Object*> chain;
    for (const Object* p = this; p; p = p->parent()) chain.push_back(p);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += (*it)->name_;
    }
    return out;
}

void Object::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    const bool parent_active = parent_ ? parent_->active_in_hierarchy_ : true;
    WorldScope scope(*world_);
    refresh_active(parent_active);
}

void Object::refresh_active(bool parent_active) {
    const bool now = parent_active && active_self_;
    const bool changed = now != active_in_hierarchy_;
    // Stored before the callbacks run, so that they already read the new state.
    active_in_hierarchy_ = now;
    if (changed) {
        for (auto& c : components_) {
            if (c->destroying_ || !c->enabled_) continue;
            if (now && !c->enable_sent_) {
                // enable_sent_ keeps on_enable() and on_disable() strictly paired. It is set
                // before the call so that a nested refresh does not send the same event twice.
                c->enable_sent_ = true;
                c->on_enable();
            } else if (!now && c->enable_sent_) {
                c->enable_sent_ = false;
                c->on_disable();
            }
        }
    }
    // Children may be added or removed by the callbacks above; walk by index.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refresh_active(now);
}

void Object::set_persistent(bool persistent) {
    // Only the scene root's flag is ever read, so a call on any descendant marks the whole tree.
    Object* root = this;
    while (root->parent()) root = root->parent();
    root->persistent_ = persistent;
}

bool Object::persistent() const {
    const Object* root = this;
    while (root->parent()) root = root->parent();
    return root->persistent_;
}

Affine Object::world_matrix() const {
    Affine m = local_matrix();
    // Parents multiply from the left, so a point passes through the local matrix first and the
    // root's last.
    for (const Object* p = parent(); p; p = p->parent()) m = p->local_matrix() * m;
    return m;
}

Vec3 Object::world_position() const {
    const Affine m = world_matrix();
    float z = position_.z;
    for (const Object* p = parent(); p; p = p->parent()) z += p->position_.z;
    return {m.tx, m.ty, z};
}

void Object::set_world_position(Vec3 p) {
    const Object* par = parent();
    if (!par) {
        position_ = p;
        return;
    }
    const Affine inv = par->world_matrix().inverse();
    const Vec2 local = inv.apply(p.xy());
    position_ = {local.x, local.y, p.z - par->world_position().z};
}

float Object::world_rotation() const {
    // Angles simply add up and are not wrapped: 200 under 200 gives 400.
    float r = rotation_;
    for (const Object* p = parent(); p; p = p->parent()) r += p->rotation_;
    return r;
}

void Object::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = this;
    components_.push_back(std::move(component));
    WorldScope scope(*world_);
    world_->register_component(c);
    c->on_awake();
    // on_awake() may have destroyed, disabled or already enabled the component, or deactivated the
    // object, so everything is checked again here.
    if (!c->destroying_ && c->enabled_ && active_in_hierarchy_ && !c->enable_sent_) {
        c->enable_sent_ = true;
        c->on_enable();
    }
}

void Object::destroy() { world_->destroy(this); }

}  // namespace rt
