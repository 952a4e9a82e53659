/*
 * Steps the overlay built from its registered template frame by frame and checks that StartCallAD
 * shows the image, that the end callback fires once after the animation, and that EndCallAD hides
 * the image and returns the step to None.
 */
#include <gtest/gtest.h>

#include "runtime/world.h"
#include "services/ads_control.h"

namespace {

TEST(AdsControl, OverlayHandsOverOnceAfterItsAnimationPlayed) {
    rt::World world;
    ADControl::RegisterTemplate(world);
    rt::Object* root = world.instantiate(ADControl::kTemplateName, nullptr);
    ASSERT_NE(root, nullptr);
    auto* overlay = root->get<ADControl>();
    int calls = 0;
    overlay->m_ADEndCallback = [&calls] { ++calls; };
    world.step(1.0f / 30.0f);
    EXPECT_FALSE(overlay->m_ADImage->active_self());

    overlay->StartCallAD();
    EXPECT_TRUE(overlay->m_ADImage->active_self());
    for (int i = 0; i < 25; ++i) world.step(1.0f / 30.0f);
    EXPECT_EQ(calls, 0);  // the one-second animation is still playing
    // With these 60 frames, 85 have passed since the start, about 2.8 seconds, so a second call
    // would show.
    for (int i = 0; i < 60; ++i) world.step(1.0f / 30.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(overlay->m_eStep, ADControl::eAD_STEP::AD_EndWait);

    overlay->EndCallAD();
    EXPECT_FALSE(overlay->m_ADImage->active_self());
    EXPECT_EQ(overlay->m_eStep, ADControl::eAD_STEP::None);
}

}  // namespace
