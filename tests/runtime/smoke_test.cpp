/*
 * Creates one object, advances the world once, and expects one object.
 */
#include <gtest/gtest.h>

#include "runtime/world.h"

TEST(Smoke, WorldSteps) {
    rt::World w;
    w.create("a");
    w.step(1.0f / 30);
    EXPECT_EQ(w.object_count(), 1u);
}
