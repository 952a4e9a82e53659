// The scene loader: the scene names, one request at a time, and exactly one answer per request.
#include "shell/scene_control.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/game_scenes.h"
#include "runtime/world.h"

namespace {

// Checks the mapping between scene types and scene names in both directions, the builders the game
// registers, and the loader that runs them. The loader test registers builders that only count,
// hands each request its success and failure callbacks, and then steps the world before it reads
// the counters. As the counters live across both requests, a late or repeated answer shows up as a
// wrong total.
constexpr float kDt = 1.0f / 30.0f;

TEST(SceneNames, EveryTypeHasItsOwnNameAndBack) {
    std::set<std::string> names;
    for (int i = 1; i < static_cast<int>(eSCENE_TYPE::nMax); ++i) {
        const auto type = static_cast<eSCENE_TYPE>(i);
        const std::string& name = SceneNameOf(type);
        EXPECT_FALSE(name.empty()) << SceneTypeName(type);
        // insert() reports false for a name already in the set, so two types sharing one name fail
        // here even if each name looks right alone.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(SceneTypeOf(name), type) << name;
    }
    EXPECT_EQ(SceneNameOf(eSCENE_TYPE::SystemBaseControl), "scn_00_00_SystemBaseControl");
    EXPECT_EQ(SceneNameOf(eSCENE_TYPE::StageEX_Xmas), "scn_02_10_stage_21_xmas");
    EXPECT_EQ(SceneNameOf(eSCENE_TYPE::Stage5Daily), "scn_02_12_stage5");
    EXPECT_EQ(SceneNameOf(eSCENE_TYPE::None), "");
    EXPECT_EQ(SceneNameOf(static_cast<eSCENE_TYPE>(99)), "");
    EXPECT_EQ(SceneTypeOf(""), std::nullopt);
    EXPECT_EQ(SceneTypeOf("scn_99"), std::nullopt);
}

TEST(SceneNames, TheGameRegistersTheScenesItHasBuilt) {
    rt::World w;
    app::RegisterGameScenes(w);
    EXPECT_TRUE(w.scenes().has(kSystemBootSceneName));
    for (eSCENE_TYPE t : {eSCENE_TYPE::SystemBaseControl, eSCENE_TYPE::CompanyLogo, eSCENE_TYPE::Home,
                          eSCENE_TYPE::Stage1, eSCENE_TYPE::Stage5}) {
        EXPECT_TRUE(w.scenes().has(SceneNameOf(t))) << SceneTypeName(t);
    }
    // The test scene never ships.
    EXPECT_FALSE(w.scenes().has(SceneNameOf(eSCENE_TYPE::Test)));
}

TEST(SceneLoader, OneRequestAtATimeEachEndingInOneAnswer) {
    rt::World w;
    int built_a = 0, built_b = 0;
    w.scenes().add(SceneNameOf(eSCENE_TYPE::Stage1), [&](rt::World&) { ++built_a; });
    w.scenes().add(SceneNameOf(eSCENE_TYPE::Stage2), [&](rt::World&) { ++built_b; });
    SceneControl* loader = SceneControl::Ensure(w);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(SceneControl::Ensure(w), loader);
    int loaded = 0, failed = 0, other = 0;
    std::string reason;
    EXPECT_TRUE(loader->ReqSetLoadScene(
        eSCENE_TYPE::Stage1, [&] { ++loaded; }, [&](const std::string&) { ++failed; }));
    // No frame has run yet, so the Stage1 request is still pending. A refusal is told by the
    // return value alone: both callbacks feed `other`, which must still be 0 after the frames
    // below.
    EXPECT_FALSE(loader->ReqSetLoadScene(
        eSCENE_TYPE::Stage2, [&] { ++other; }, [&](const std::string&) { ++other; }));
    EXPECT_FALSE(loader->ReqSetLoadScene(eSCENE_TYPE::None));
    for (int i = 0; i < 5; ++i)
        w.step(kDt);
    EXPECT_EQ(built_a, 1);
    EXPECT_EQ(built_b, 0);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(failed + other, 0);
    EXPECT_FALSE(loader->IsLoading());

    // A scene without a builder fails, once, and the scene stays.
    EXPECT_TRUE(loader->ReqSetLoadScene(
        eSCENE_TYPE::Home, [&] { ++loaded; },
        [&](const std::string& r) {
            ++failed;
            reason = r;
        }));
    for (int i = 0; i < 5; ++i)
        w.step(kDt);
    // Still the 1 from Stage1: Home's success callback adds to the same counter and must not have
    // run.
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_NE(reason.find("scn_01_00_home"), std::string::npos) << reason;
    // A failed load must leave the scene loaded before it as the current one.
    EXPECT_EQ(w.scenes().current(), SceneNameOf(eSCENE_TYPE::Stage1));
    EXPECT_FALSE(loader->IsLoading()) << "the next request may come";
}

}  // namespace
