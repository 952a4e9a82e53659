/*
 * Sets or shifts the position, scale and z rotation of a runtime object, for a whole vector or a
 * single axis. The single-axis methods go through a few local helpers that read the current
 * vector, replace one component and write the whole vector back, so the other two components keep
 * their values. Rotation is one number per object and needs no axis helper. A null object is
 * ignored by every method.
 */
#include "shell/transform_extension.h"

namespace {

enum class Axis { X, Y, Z };

// Works on its own copy of the vector: {1, 2, 3} with Axis::Y and 9 gives {1, 9, 3}.
rt::Vec3 with(rt::Vec3 v, Axis axis, float value) {
    switch (axis) {
        case Axis::X:
            v.x = value;
            break;
        case Axis::Y:
            v.y = value;
            break;
        case Axis::Z:
            v.z = value;
            break;
    }
    return v;
}

float get(rt::Vec3 v, Axis axis) {
    switch (axis) {
        case Axis::X:
            return v.x;
        case Axis::Y:
            return v.y;
        case Axis::Z:
            return v.z;
    }
    // The switch covers all three axes; this return serves a value outside the enum.
    return 0.0f;
}

// `v` counts from the world origin, whatever the object's parent is.
void set_world(rt::Object* t, Axis axis, float v) {
    if (t) t->set_world_position(with(t->world_position(), axis, v));
}
// The null check is needed here as well as in set_world, because the world position is read to
// build the argument before that call is made. With x at 5 and d = -2, set_world receives 3.
void add_world(rt::Object* t, Axis axis, float d) {
    if (t) set_world(t, axis, get(t->world_position(), axis) + d);
}
// `v` counts from the parent, so moving the parent later carries the object along.
void set_local(rt::Object* t, Axis axis, float v) {
    if (t) t->set_local_position(with(t->local_position(), axis, v));
}
void add_local(rt::Object* t, Axis axis, float d) {
    if (t) set_local(t, axis, get(t->local_position(), axis) + d);
}
void set_scale(rt::Object* t, Axis axis, float v) {
    if (t) t->set_local_scale(with(t->local_scale(), axis, v));
}
// Adds to the scale and does not multiply it: 2 with d = 0.5 becomes 2.5, not 1.
void add_scale(rt::Object* t, Axis axis, float d) {
    if (t) set_scale(t, axis, get(t->local_scale(), axis) + d);
}

}  // namespace

void TransformExtension::SetPosition(rt::Object* t, float x, float y, float z) {
    if (t) t->set_world_position({x, y, z});
}
void TransformExtension::AddPosition(rt::Object* t, float x, float y, float z) {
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
    add_scale(t, Axis::X, d);
}
void TransformExtension::AddLocalScaleY(rt::Object* t, float d) {
    add_scale(t, Axis::Y, d);
}
void TransformExtension::AddLocalScaleZ(rt::Object* t, float d) {
    add_scale(t, Axis::Z, d);
}

// `v` is the wanted world angle, reached by adding the missing difference to the local one. Under
// a parent at 30 with a local angle of 20, the world angle is 50; asking for 90 adds 40, so the
// local angle becomes 60 and the world angle 90.
void TransformExtension::SetEulerAnglesZ(rt::Object* t, float v) {
    // The world rotation is the sum of the local ones up the chain.
    if (t) t->set_local_rotation(t->local_rotation() + (v - t->world_rotation()));
}
// Since the world angle is a sum, turning the local angle by `d` turns the world angle by the same
// `d`. That is why this has the same body as AddLocalEulerAnglesZ.
void TransformExtension::AddEulerAnglesZ(rt::Object* t, float d) {
    if (t) t->set_local_rotation(t->local_rotation() + d);
}
// `v` is relative to the parent: 90 under a parent at 30 gives a world angle of 120. The number is
// passed on as given, without wrapping it into one turn.
void TransformExtension::SetLocalEulerAnglesZ(rt::Object* t, float v) {
    if (t) t->set_local_rotation(v);
}
void TransformExtension::AddLocalEulerAnglesZ(rt::Object* t, float d) {
    if (t) t->set_local_rotation(t->local_rotation() + d);
}
