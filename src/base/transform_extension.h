// Setters for one component of an object's position, scale or rotation, so that a
// caller can move a single axis without reading and rebuilding the whole vector.
// A null object is left alone.
//
// Rotations: the runtime turns objects only about the z axis (the screen normal),
// so the Euler families offer their z forms; the angle is in degrees.
#pragma once

#include "runtime/object.h"

struct TransformExtension {
    // ---- world position ----
    static void SetPosition(rt::Object* t, float x, float y, float z);
    static void AddPosition(rt::Object* t, float x, float y, float z);
    static void SetPositionX(rt::Object* t, float v);
    static void SetPositionY(rt::Object* t, float v);
    static void SetPositionZ(rt::Object* t, float v);
    static void AddPositionX(rt::Object* t, float d);
    static void AddPositionY(rt::Object* t, float d);
    static void AddPositionZ(rt::Object* t, float d);

    // ---- local position ----
    static void SetLocalPosition(rt::Object* t, float x, float y, float z);
    static void AddLocalPosition(rt::Object* t, float x, float y, float z);
    static void SetLocalPositionX(rt::Object* t, float v);
    static void SetLocalPositionY(rt::Object* t, float v);
    static void SetLocalPositionZ(rt::Object* t, float v);
    static void AddLocalPositionX(rt::Object* t, float d);
    static void AddLocalPositionY(rt::Object* t, float d);
    static void AddLocalPositionZ(rt::Object* t, float d);

    // ---- local scale ----
    static void SetLocalScale(rt::Object* t, float x, float y, float z);
    static void AddLocalScale(rt::Object* t, float x, float y, float z);
    static void SetLocalScaleX(rt::Object* t, float v);
    static void SetLocalScaleY(rt::Object* t, float v);
    static void SetLocalScaleZ(rt::Object* t, float v);
    static void AddLocalScaleX(rt::Object* t, float d);
    static void AddLocalScaleY(rt::Object* t, float d);
    static void AddLocalScaleZ(rt::Object* t, float d);

    // ---- rotation about z, in degrees ----
    static void SetEulerAnglesZ(rt::Object* t, float v);  // world rotation
    static void AddEulerAnglesZ(rt::Object* t, float d);
    static void SetLocalEulerAnglesZ(rt::Object* t, float v);  // local rotation
    static void AddLocalEulerAnglesZ(rt::Object* t, float d);
};
