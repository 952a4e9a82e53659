/*
 * Takes the process from an empty world to the running system scene. The boot scene holds a camera
 * and one component, which fixes the locale, starts analytics and asks the scene loader for the
 * system scene, asking again on later steps until the request is accepted. Building the system
 * scene first creates whichever persistent managers are missing, with the system root last, then
 * adds a camera and a title image that are not persistent.
 */
#include "shell/system_boot.h"

#include <locale>

#include "data/game_data_control.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"
#include "services/ads_control.h"
#include "services/ads_manager.h"
#include "services/analytics.h"
#include "services/consent_windows.h"
#include "shell/fade_control.h"
#include "shell/scene_control.h"
#include "sound/sound_manager.h"
#include "shell/system_base_control.h"
#include "base/text_manager.h"
#include "base/utils_control.h"
#include "windows/back_key.h"
#include "windows/msg_window_templates.h"
#include "windows/pup_msg_bg.h"

namespace {

constexpr rt::Color kBootBackground = rt::Color::rgb(0xfff3e8);

// Looks for a live instance first, so a repeated call returns the same manager and `name` matters
// just when a new object is made.
template <class T>
T* EnsureManager(rt::World& world, const char* name) {
    if (T* existing = T::InstanceHandle(world).live()) return existing;
    rt::Object* root = world.create(name);
    root->set_persistent(true);
    return root->add<T>();
}

void BuildCamera(rt::World& world) {
    rt::Object* cam = world.create("Main Camera");
    cam->set_local_position({0, 0, -10});
    cam->add<rt::Camera>()->background = kBootBackground;
}

}  // namespace

// The locale goes first because std::locale::global affects streams constructed after it; those
// that already exist keep their own.
void scr_00_00_SystemBoot::on_start() {
    // Numbers and dates read and write the same way on every device (the saved dates rely on it).
    std::locale::global(std::locale::classic());
    AnalyticsController::Initialize();
    RequestSystemScene();
}

void scr_00_00_SystemBoot::on_step(float /*dt*/) {
    if (!m_Requested) RequestSystemScene();
}

void scr_00_00_SystemBoot::RequestSystemScene() {
    SceneControl* loader = SceneControl::Ensure(*world());
    // A missing loader or a refused request leaves the flag false, which is what makes on_step ask
    // again.
    m_Requested = loader && loader->ReqSetLoadScene(eSCENE_TYPE::SystemBaseControl);
}

void scr_SystemResourceData::OnSingletonAwake() {
    rt::World& world = *this->world();
    RegisterMsgWindowTemplates(world);
    RegisterConsentWindowTemplates(world);
    ADControl::RegisterTemplate(world);
}

// Can be called again: managers that are alive are kept. The system root comes last so that the
// managers its boot uses exist before it.
scr_00_00_SystemBaseControl* EnsureSystemManagers(rt::World& world) {
    EnsureManager<TextManager>(world, "TextManager");
    EnsureManager<SoundManager>(world, "SoundManager");
    SceneControl::Ensure(world);
    FadeControl::Ensure(world);
    EnsureManager<scr_SystemResourceData>(world, "SystemResourceData");
    EnsureManager<scr_GameDataControl>(world, "GameDataControl");
    EnsureManager<UtilsControl>(world, "UtilsControl");
    AdsManager::Ensure(world);
    PupMsgBG::Ensure(world);
    rt::EventSystem::ensure(world);
    BackKeyControl::Ensure(world);
    return EnsureManager<scr_00_00_SystemBaseControl>(world, "SystemBaseControl");
}

void BuildSystemBootScene(rt::World& world) {
    // The loader and the overlay exist before the first scene's component starts.
    SceneControl::Ensure(world);
    FadeControl::Ensure(world);
    BuildCamera(world);
    world.create("SystemBoot")->add<scr_00_00_SystemBoot>();
}

void BuildSystemScene(rt::World& world) {
    EnsureSystemManagers(world);
    BuildCamera(world);
    // The game's title behind the boot's windows.
    rt::Object* canvas = world.create("Title");
    canvas->add<rt::Canvas>();
    rt::Object* title = canvas->create_child("TitleImage");
    title->set_local_position({0, 650, 0});
    auto* image = title->add<rt::UiImage>("logo/title");
    // With raycasts off, the title takes no pointer input meant for the boot's windows.
    image->raycast_target = false;
    image->rect()->size = {620, 358};
}
