#include "app/game_setup.h"

#include <iostream>

#include "app/ads_commands.h"
#include "app/consent_commands.h"
#include "app/driver.h"
#include "app/game_scenes.h"
#include "app/input_commands.h"
#include "app/movie_commands.h"
#include "app/review_commands.h"
#include "app/showcase.h"
#include "app/stage_launch.h"
#include "app/target_commands.h"
#include "app/text_survey.h"
#include "app/window_commands.h"
#include "base/text_manager.h"
#include "base/utils_control.h"
#include "board/flick_control.h"
#include "gallery/gallery_templates.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"
#include "services/consent_windows.h"
#include "shell/scene_control.h"
#include "shell/system_base_control.h"
#include "shell/system_boot.h"
#include "shop/shop_templates.h"
#include "sound/sound_manager.h"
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
    RegisterConsentWindowTemplates(world);
    RegisterStageMovies(world);
    RegisterGalleryWindowTemplates(world);
    RegisterShopWindowTemplates(world);
    BackKeyControl::Ensure(world);
    // The arrow keys move the board while a board takes keys (no window over it); elsewhere they
    // move the keyboard focus.
    world.services().get<rt::FocusHooks>().arrows_taken = [&world] {
        const FlickControl* flick = FlickControl::Instance(world);
        const rt::IntSize screen = world.screen_size();
        return flick && flick->m_IsField && !rt::ui_raycast(world, {screen.w * 0.5f, screen.h * 0.5f});
    };
    // The advertising service and its consent service cannot exist on the desktop; the
    // stand-ins show their own cards and form. The ads manager starts with the boot's consent.
    InstallStandinAds(world);
    InstallStandinConsent(world);
    InstallStandinReview(world);
    // The runtime's showcase stays reachable through the driver's `scene` command.
    world.scenes().add(kShowcaseScene, build_showcase);
    RegisterGameScenes(world);
    if (setup.options.stage) {
        // A substage straight from the command line: the save is loaded, the boot's questions
        // count as answered for this run (nothing is recorded), and there is no logo.
        const StageChoice& choice = *setup.options.stage;
        constexpr auto kReady = SaveDataControl::eSTORE_STATE::Ready;
        if (choice.event != 0) {
            LaunchEventStage(world, choice.event == 2, kReady, choice.load);
        } else if (choice.daily != 0 || choice.tutorial) {
            LaunchTutoDailyStage(world, choice.tutorial ? -1 : choice.daily - 1, kReady, choice.load);
        } else {
            LaunchStage(world, choice.stage, choice.substage, choice.difficulty, kReady, choice.skill_tutorial,
                        choice.load);
        }
        EnsureSystemManagers(world)->StartAnswered();
    } else {
        // Play boots through the system scene and the company logo.
        world.scenes().load(kSystemBootSceneName);
    }
    InstallSaveNotices(world, setup.store);
}

void add_game_commands(rt::World& world, AutomationDriver& driver) {
    AddStageCommands(world, driver);
    AddWindowCommands(world, driver);
    AddAdsCommands(world, driver);
    AddConsentCommands(world, driver);
    AddReviewCommands(world, driver);
    AddInputCommands(world, driver);
    AddMovieCommands(world, driver);
    AddTargetCommands(world, driver);
    AddTextCommands(world, driver);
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
