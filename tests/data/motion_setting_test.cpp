// The reduced-motion choice: what each stored value means with and without the device's own wish,
// that only a choice writes the save, that it outlives a restart on the real store, and that calm
// clips follow a choice changed while they play.
#include "data/motion_setting.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "data/save_data_control.h"
#include "platform/sqlite_prefs.h"
#include "runtime/anim/clip.h"
#include "runtime/anim/controller.h"
#include "runtime/object.h"
#include "runtime/prefs.h"
#include "runtime/world.h"

namespace {

namespace fs = std::filesystem;
// One frame at 30 frames a second, so the nine steps in the clip test add up to 0.3 s.
constexpr float kDt = 1.0f / 30.0f;

TEST(MotionSetting, TheStoredChoiceOrTheDeviceDecides) {
    // Each row gives the stored value, the choice it reads as, and the reduced state without and
    // with the device's wish. The last two columns differ only where the choice is Device; 1 and 2
    // override the wish either way.
    const struct {
        std::optional<int> stored;
        eMOTION_SETTING choice;
        bool reducedWithoutWish, reducedWithWish;
    } cases[] = {
        {std::nullopt, eMOTION_SETTING::Device, false, true},
        {0, eMOTION_SETTING::Device, false, true},
        {1, eMOTION_SETTING::Reduce, true, true},
        {2, eMOTION_SETTING::Full, false, false},
        {3, eMOTION_SETTING::Device, false, true},  // not a choice: as if none was made
        {-1, eMOTION_SETTING::Device, false, true},
    };
    for (const auto& c : cases) {
        for (bool wish : {false, true}) {
            SCOPED_TRACE(testing::Message() << (c.stored ? std::to_string(*c.stored) : "none") << " wish " << wish);
            rt::MemoryPrefs prefs;
            // With nullopt the key is never written, which keeps "nothing stored" apart from a
            // stored 0 and lets the has_key check below catch a read that writes its default.
            if (c.stored) prefs.set_int(MotionSetting::kKey, *c.stored);
            rt::World world;
            world.set_prefs(&prefs);
            world.device().set_prefers_reduced_motion(wish);
            const rt::WorldScope scope(world);
            EXPECT_EQ(MotionSetting::Get(), c.choice);
            EXPECT_EQ(MotionSetting::IsReduced(), wish ? c.reducedWithWish : c.reducedWithoutWish);
            EXPECT_EQ(prefs.has_key(MotionSetting::kKey), c.stored.has_value()) << "reading writes nothing";
        }
    }
}

TEST(MotionSetting, AChoiceIsSavedAtOnceAndOutlivesARestart) {
    // The process id keeps test processes running at the same time out of each other's folder;
    // clearing it first removes a save left under the same id, which would break the "no choice
    // yet" check.
    const fs::path dir = fs::temp_directory_path() / ("quillory_motion_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "save.db").string();
    {
        rt::PrefsOpenReport report;
        auto store = rt::SqlitePrefs::open(path, report);
        ASSERT_TRUE(store) << report.message;
        rt::World world;
        SaveDataControl::SetStore(world, store.get());
        const rt::WorldScope scope(world);
        EXPECT_FALSE(MotionSetting::IsReduced());
        // Nothing after this call asks for a save, so the second block can find Reduce only if Set
        // itself got it into the file.
        MotionSetting::Set(eMOTION_SETTING::Reduce);
        EXPECT_TRUE(MotionSetting::IsReduced()) << "followed in the same frame";
        // The process ends without another save.
        SaveDataControl::SetStore(world, nullptr);
    }
    {
        // A new store and a new world on the same path stand for the restart: no object carries
        // over, so the choice has to come from the file.
        rt::PrefsOpenReport report;
        auto store = rt::SqlitePrefs::open(path, report);
        ASSERT_TRUE(store) << report.message;
        rt::World world;
        SaveDataControl::SetStore(world, store.get());
        const rt::WorldScope scope(world);
        EXPECT_EQ(MotionSetting::Get(), eMOTION_SETTING::Reduce);
        EXPECT_TRUE(MotionSetting::IsReduced());
        // Back to following the device, which wishes for nothing.
        MotionSetting::Set(eMOTION_SETTING::Device);
        EXPECT_FALSE(MotionSetting::IsReduced());
        world.device().set_prefers_reduced_motion(true);
        world.step(kDt);
        EXPECT_TRUE(MotionSetting::IsReduced()) << "the device's wish, asked again the next frame";
        // The store is detached while it and the world both still exist; at the closing brace the
        // scope goes first, then the world, then the store.
        SaveDataControl::SetStore(world, nullptr);
    }
    fs::remove_all(dir);
}

TEST(CalmClips, FollowAChoiceChangedWhileTheClipPlays) {
    using rt::AnimationClip;
    using rt::AnimationCurve;
    using rt::AnimProperty;
    // ScaleX runs from 1 to 2 over one second, so the scale shows the play time: 0.3 s gives about
    // 1.3, clear of the 1.2 limit below.
    auto grow = std::make_shared<AnimationClip>("grow", 1.0f, true);
    grow->curve("", AnimProperty::ScaleX, AnimationCurve::linear(0, 1, 1, 2));
    // Same name and length as the moving clip; only the curve differs, so a scale of exactly 1
    // shows that this one is playing.
    auto still = std::make_shared<AnimationClip>("grow", 1.0f, true);
    still->curve("", AnimProperty::ScaleX, AnimationCurve::constant(1));
    const auto controller = rt::AnimatorController::Builder().layer("Base Layer").state("grow", grow).build();

    rt::MemoryPrefs prefs;
    rt::World world;
    world.set_prefs(&prefs);
    const rt::WorldScope scope(world);
    rt::Object* o = world.create("Thing");
    o->add<rt::Animator>(controller);
    auto* calm = o->add<CalmClips>(CalmClips::Swaps{{"grow", still}});
    for (int i = 0; i < 9; ++i)
        world.step(kDt);
    EXPECT_FALSE(calm->IsCalm());
    EXPECT_GT(o->local_scale().x, 1.2f);
    MotionSetting::Set(eMOTION_SETTING::Reduce);
    world.step(kDt);
    EXPECT_TRUE(calm->IsCalm());
    // A clip merely paused would have stayed near 1.3.
    EXPECT_FLOAT_EQ(o->local_scale().x, 1.0f);
    MotionSetting::Set(eMOTION_SETTING::Full);
    world.step(kDt);
    EXPECT_FALSE(calm->IsCalm());
    // A clip started afresh would be only one frame in, at about 1.03, so passing 1.2 proves that
    // its time was kept through the swap.
    EXPECT_GT(o->local_scale().x, 1.2f) << "the clip goes on where it was";
}

}  // namespace
