// Pictures of the stand-in advertisement and the connecting overlay, for looking at
// them: set QUILLORY_ADS_PREVIEW=<folder> and run the AdsCardPreview test. Without
// the variable the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/text_manager.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/sdl/sdl_text.h"
#include "platform/standin/standin_ads.h"
#include "runtime/world.h"
#include "windows/net_connect_control.h"
#include "windows/pup_msg_bg.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

struct Capture {
    std::shared_ptr<rt::FullScreenAd> ad;
};

// Returns void because ASSERT_TRUE needs that. A failed write leaves only this helper, so the test
// goes on to its next picture.
void Save(rt::World& world, const std::string& path) {
    rt::DrawList list;
    rt::build_draw_list(world, list);
    rt::OffscreenRenderer renderer(world.images(), std::string(QUILLORY_ASSET_DIR) + "/");
    std::string error;
    ASSERT_TRUE(renderer.save_png(list, path, error)) << error;
}

TEST(AdsCardPreview, WritesTheCards) {
    const char* out = std::getenv("QUILLORY_ADS_PREVIEW");
    // An empty value counts as unset; otherwise the pictures would go to the root folder "/".
    if (!out || !*out) GTEST_SKIP() << "set QUILLORY_ADS_PREVIEW=<folder> to write the pictures";
    const std::string dir = std::string(out) + "/";
    // Both worlds keep a pointer to this, so it is declared outside their blocks and outlives
    // them.
    rt::SdlTextMetrics metrics;

    {
        rt::World world;
        TextManager::SetLanguageOverride("en");
        world.set_text_metrics(&metrics);
        rt::StandinAds standin(world);
        Capture cap;
        // The ad arrives through a callback, so it is kept in cap, which is declared outside the
        // lambda.
        standin.load_rewarded(
            "unit", {}, [&cap](std::shared_ptr<rt::FullScreenAd> ad, const std::string&) { cap.ad = std::move(ad); });
        // Twenty steps, two thirds of a second, give the load time to answer before the check.
        for (int i = 0; i < 20; ++i)
            world.step(kDt);
        ASSERT_NE(cap.ad, nullptr);
        cap.ad->show([](const std::string&, double) {});
        for (int i = 0; i < 40; ++i)
            world.step(kDt);  // a second into the countdown
        ASSERT_NE(standin.card_object(), nullptr);
        Save(world, dir + "reward_card.png");
        // Another five seconds, about 6.3 since show was called.
        for (int i = 0; i < 150; ++i)
            world.step(kDt);  // the reward is earned
        Save(world, dir + "reward_card_earned.png");

        auto banner = standin.create_banner("banner", rt::AdBannerPosition::Bottom);
        banner->load({});
        // Closes the reward card, which would otherwise still be up in the banner picture.
        standin.press_card_close();
        for (int i = 0; i < 30; ++i)
            world.step(kDt);
        Save(world, dir + "banner.png");
    }
    {
        // A new world keeps the card and banner out of this picture.
        rt::World world;
        TextManager::SetLanguageOverride("en");
        world.set_text_metrics(&metrics);
        PupMsgBG::Ensure(world);
        // The template must be registered before instantiate, which finds it by name.
        scr_10_00_NetConnectControl::RegisterTemplate(world);
        world.instantiate(scr_10_00_NetConnectControl::kTemplateName, nullptr);
        for (int i = 0; i < 10; ++i)
            world.step(kDt);
        Save(world, dir + "connecting.png");
    }
}

}  // namespace
