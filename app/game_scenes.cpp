#include "app/game_scenes.h"

#include "daily/daily_scenes.h"
#include "event/advent_calendar.h"
#include "event/event_scenes.h"
#include "home/home_scene.h"
#include "home/login_data.h"
#include "runtime/world.h"
#include "shell/company_logo.h"
#include "shell/scene_control.h"
#include "shell/system_boot.h"
#include "stage/stage_scenes.h"

namespace app {

namespace {

void BuildStage(rt::World& world, int stageIndex) {
    BuildStageScene(world, stageIndex);
}

// The company logo with the day's login check: a new login day resets the day and brings a new
// daily quest.
void BuildLogo(rt::World& world) {
    BuildCompanyLogoScene(world);
    rt::Object* root = world.find("CompanyLogo");
    auto* logo = root ? root->get<scr_00_10_CompanyLogo>() : nullptr;
    if (!logo) return;
    logo->m_LoginCheck = LoginData::LogoLoginCheck;
}

struct SceneEntry {
    eSCENE_TYPE type;
    rt::SceneBuilder builder;
};

}  // namespace

void RegisterGameScenes(rt::World& world) {
    world.scenes().add(kSystemBootSceneName, BuildSystemBootScene);
    // The advent calendar on its own, to look at (driver: scene scn_02_10_advent_calendar).
    world.scenes().add(kAdventCalendarScene, BuildAdventCalendarScene);
    // Home's windows (stage select) can be opened from any scene.
    RegisterHomeWindows(world);
    const SceneEntry entries[] = {
        {eSCENE_TYPE::SystemBaseControl, BuildSystemScene},
        {eSCENE_TYPE::CompanyLogo, BuildLogo},
        {eSCENE_TYPE::Home, [](rt::World& w) { BuildHomeScene(w); }},
        {eSCENE_TYPE::Stage1, [](rt::World& w) { BuildStage(w, 0); }},
        {eSCENE_TYPE::Stage2, [](rt::World& w) { BuildStage(w, 1); }},
        {eSCENE_TYPE::Stage3, [](rt::World& w) { BuildStage(w, 2); }},
        {eSCENE_TYPE::Stage4, [](rt::World& w) { BuildStage(w, 3); }},
        {eSCENE_TYPE::Stage5, [](rt::World& w) { BuildStage(w, 4); }},
        // The screens still to come bring their builders here; until then a request for one of
        // them is reported and the screen stays where it was.
        {eSCENE_TYPE::StageEX, [](rt::World& w) { BuildEventScene(w, false); }},
        {eSCENE_TYPE::StageEX_Xmas, [](rt::World& w) { BuildEventScene(w, true); }},
        {eSCENE_TYPE::StageTuto, [](rt::World& w) { BuildTutoScene(w); }},
        {eSCENE_TYPE::Stage1Daily, [](rt::World& w) { BuildDailyScene(w, 0); }},
        {eSCENE_TYPE::Stage2Daily, [](rt::World& w) { BuildDailyScene(w, 1); }},
        {eSCENE_TYPE::Stage3Daily, [](rt::World& w) { BuildDailyScene(w, 2); }},
        {eSCENE_TYPE::Stage4Daily, [](rt::World& w) { BuildDailyScene(w, 3); }},
        {eSCENE_TYPE::Stage5Daily, [](rt::World& w) { BuildDailyScene(w, 4); }},
        // The test scene does not ship.
        {eSCENE_TYPE::Test, nullptr},
    };
    for (const SceneEntry& e : entries) {
        if (e.builder) world.scenes().add(SceneNameOf(e.type), e.builder);
    }
}

}  // namespace app
