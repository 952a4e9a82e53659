#include "app/game_setup.h"

#include <iostream>

#include "app/ads_commands.h"
#include "app/driver.h"
#include "app/movie_commands.h"
#include "app/showcase.h"
#include "app/stage_launch.h"
#include "app/window_commands.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"
#include "shell/sound_manager.h"
#include "shell/text_manager.h"
#include "shell/utils_control.h"
#include "stage/stage_movies.h"
#include "windows/back_key.h"
#include "windows/msg_window_templates.h"

namespace app {

void setup_game(rt::World& world, const GameSetup& setup) {
    if (setup.options.seed) UtilsControl::SetSeed(*setup.options.seed);
    // The language is chosen once, when the text manager comes to life.
    if (!setup.options.lang.empty()) TextManager::SetLanguageOverride(setup.options.lang);
    rt::Object* texts = world.create("TextManager");
    texts->set_persistent(true);
    texts->add<TextManager>();
    rt::Object* sound = world.create("SoundManager");
    sound->set_persistent(true);
    sound->add<SoundManager>();
    RegisterMsgWindowTemplates(world);
    RegisterStageMovies(world);
    BackKeyControl::Ensure(world);
    // The advertising service cannot exist on the desktop; the stand-in shows its
    // own cards. The ads manager itself starts with the consent steps of the boot.
    InstallStandinAds(world);
    // The runtime's showcase stays reachable through the driver's `scene` command.
    world.scenes().add(kShowcaseScene, build_showcase);
    // Until the boot and home screens exist, play opens a substage directly: 1-1
    // on Normal, or the one given with --stage.
    const StageChoice choice = setup.options.stage.value_or(StageChoice{});
    LaunchStage(world, choice.stage, choice.substage, choice.difficulty);
    InstallSaveNotices(world, setup.store);
}

void add_game_commands(rt::World& world, AutomationDriver& driver) {
    AddStageCommands(world, driver);
    AddWindowCommands(world, driver);
    AddAdsCommands(world, driver);
    AddMovieCommands(world, driver);
    // scene NAME: load a registered scene; answers once it has been built.
    driver.add_deferred_command("scene", [&world](const std::vector<std::string>& args) {
        if (args.empty()) throw AutomationDriver::CommandError("scene wants a scene name");
        auto result = std::make_shared<rt::SceneLoadResult>();
        world.scenes().load(args[0], [result](const rt::SceneLoadResult& r) { *result = r; });
        return AutomationDriver::Deferred{2, [result] {
                                              if (!result->ok) throw std::runtime_error(result->error);
                                              return Json{{"scene", result->name}};
                                          }};
    });
}

}  // namespace app
