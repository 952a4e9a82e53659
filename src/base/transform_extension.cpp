/*
 * Sets or shifts an object's position, scale and z rotation, whole or one axis at a time.
 * Single-axis calls pass through small wrappers into change, which reads the full vector, alters
 * one component and writes it back; whole-vector and rotation calls use the object's accessors
 * directly. A null object makes each call a no-op.
 */
#include "base/transform_extension.h"

namespace {

enum class Axis { X, Y, Z };

// One of the object's vectors, read and written through its accessors.
struct Channel {
    // Pointers to member functions let change serve three different vectors with one body. Both
    // must belong to the same vector, or change would copy one vector into another.
    rt::Vec3 (rt::Object::*get)() const;
    void (rt::Object::*set)(rt::Vec3);
};
constexpr Channel kWorld{&rt::Object::world_position, &rt::Object::set_world_position};
constexpr Channel kLocal{&rt::Object::local_position, &rt::Object::set_local_position};
// Scale has a local channel only, so the scale methods work on the object's own factor, not on one
// combined with its parents.
constexpr Channel kScale{&rt::Object::local_scale, &rt::Object::set_local_scale};

// Sets one axis of the channel to `value`, or moves it by `value` when `add` is true.
void change(rt::Object* t, Channel c, Axis axis, float value, bool add) {
    if (!t) return;
    rt::Vec3 v = (t->*c.get)();
    // f refers to a component of the local copy v, so the object changes only when v is handed to
    // the setter. The other two axes are written back as read. With v = (1, 2, 3), axis Y and
    // value 5, setting gives (1, 5, 3) and adding gives (1, 7, 3).
    float& f = axis == Axis::X ? v.x : axis == Axis::Y ? v.y : v.z;
    f = add ? f + value : value;
    (t->*c.set)(v);
}

// These wrappers fix the channel and the add flag, so the public methods below cannot mix up a
// bare true or false.
void set_world(rt::Object* t, Axis axis, float v) { change(t, kWorld, axis, v, false); }
void add_world(rt::Object* t, Axis axis, float d) { change(t, kWorld, axis, d, true); }
void set_local(rt::Object* t, Axis axis, float v) { change(t, kLocal, axis, v, false); }
void add_local(rt::Object* t, Axis axis, float d) { change(t, kLocal, axis, d, true); }
void set_scale(rt::Object* t, Axis axis, float v) { change(t, kScale, axis, v, false); }
void add_scale(rt::Object* t, Axis axis, float d) { change(t, kScale, axis, d, true); }

}  // namespace

void TransformExtension::SetPosition(rt::Object* t, float x, float y, float z) {
    if (t) t->set_world_position({x, y, z});
}
void TransformExtension::AddPosition(rt::Object* t, float x, float y, float z) {
    // One read and one write move all three axes together, instead of three rounds through
    // add_world.
    if (t) t->set_world_position(t->world_position() + rt::Vec3{x, y, z});
}
void TransformExtension::SetPositionX(rt::Object* t, float v) {
    set_world(t, Axis::X, v);
}
void TransformExtension::SetPositionY(rt::Object* t, float v) {
    set_world(t, Axis::Y, v);
}
void TransformExtension::SetPositionZ(rt::Object* t, float v) {
    set_world(t, Axis::Z, v);
}
void TransformExtension::AddPositionX(rt::Object* t, float d) {
    add_world(t, Axis::X, d);
}
void TransformExtension::AddPositionY(rt::Object* t, float d) {
    add_world(t, Axis::Y, d);
}
void TransformExtension::AddPositionZ(rt::Object* t, float d) {
    add_world(t, Axis::Z, d);
}

void TransformExtension::SetLocalPosition(rt::Object* t, float x, float y, float z) {
    if (t) t->set_local_position({x, y, z});
}
void TransformExtension::AddLocalPosition(rt::Object* t, float x, float y, float z) {
    if (t) t->set_local_position(t->local_position() + rt::Vec3{x, y, z});
}
void TransformExtension::SetLocalPositionX(rt::Object* t, float v) {
    set_local(t, Axis::X, v);
}
void TransformExtension::SetLocalPositionY(rt::Object* t, float v) {
    set_local(t, Axis::Y, v);
}
void TransformExtension::SetLocalPositionZ(rt::Object* t, float v) {
    set_local(t, Axis::Z, v);
}
void TransformExtension::AddLocalPositionX(rt::Object* t, float d) {
    add_local(t, Axis::X, d);
}
void TransformExtension::AddLocalPositionY(rt::Object* t, float d) {
    add_local(t, Axis::Y, d);
}
void TransformExtension::AddLocalPositionZ(rt::Object* t, float d) {
    add_local(t, Axis::Z, d);
}

void TransformExtension::SetLocalScale(rt::Object* t, float x, float y, float z) {
    if (t) t->set_local_scale({x, y, z});
}
void TransformExtension::AddLocalScale(rt::Object* t, float x, float y, float z) {
    if (t) t->set_local_scale(t->local_scale() + rt::Vec3{x, y, z});
}
void TransformExtension::SetLocalScaleX(rt::Object* t, float v) {
    set_scale(t, Axis::X, v);
}
void TransformExtension::SetLocalScaleY(rt::Object* t, float v) {
    set_scale(t, Axis::Y, v);
}
void TransformExtension::SetLocalScaleZ(rt::Object* t, float v) {
    set_scale(t, Axis::Z, v);
}
void TransformExtension::AddLocalScaleX(rt::Object* t, float d) {
    // The amount is added, not multiplied: a scale of 2 with d = 0.5 becomes 2.5.
    add_scale(t, Axis::X, d);
}
void TransformExtension::AddLocalScaleY(rt::Object* t, float d) {
    add_scale(t, Axis::Y, d);
}
void TransformExtension::AddLocalScaleZ(rt::Object* t, float d) {
    add_scale(t, Axis::Z, d);
}

// Reaches a world angle by correcting the local one by the difference still missing. With parents
// summing to 30 and a local angle of 20, the world angle is 50; for v = 90 the local angle becomes
// 20 + 40 = 60, and 30 + 60 gives 90. Angles are not wrapped here.
void TransformExtension::SetEulerAnglesZ(rt::Object* t, float v) {
    // The world rotation is the sum of the local ones up the chain.
    if (t) t->set_local_rotation(t->local_rotation() + (v - t->world_rotation()));
}
void TransformExtension::AddEulerAnglesZ(rt::Object* t, float d) {
    // Raising the local angle by d raises the world sum by the same d, so the parents need not be
    // read.
    if (t) t->set_local_rotation(t->local_rotation() + d);
}
void TransformExtension::SetLocalEulerAnglesZ(rt::Object* t, float v) {
    // Stored as given, without the parents' share: under parents summing to 30, v = 90 gives a
    // world angle of 120.
    if (t) t->set_local_rotation(v);
}
void TransformExtension::AddLocalEulerAnglesZ(rt::Object* t, float d) {
    // Turning by an angle is the same in world and local terms.
    AddEulerAnglesZ(t, d);
}
