#include "stage/stage_scenes.h"

#include <algorithm>

#include "base/utils_control.h"
#include "board/board_visuals.h"
#include "board/flick_control.h"
#include "board/pnl_manager.h"
#include "board/stage_board.h"
#include "runtime/clip_library.h"
#include "runtime/sprite.h"
#include "runtime/ui/event_system.h"
#include "shell/system_base_control.h"
#include "sound/sound_bank.h"
#include "stage/field_base_control.h"
#include "stage/field_result_control.h"
#include "stage/field_skill_tuto.h"
#include "stage/field_ui_control.h"
#include "stage/field_visitor_art.h"
#include "stage/visitor_sounds.h"
#include "windows/back_key.h"
#include "windows/menu_control.h"
#include "windows/msg_window_base_control.h"

namespace {

constexpr const char* kSceneNames[] = {
    "scn_02_01_stage", "scn_02_02_stage", "scn_02_03_stage", "scn_02_04_stage", "scn_02_05_stage",
};
constexpr int kStageCount = 5;

// The reference screen is 828 x 1792 pixels at 100 pixels per world unit: the camera shows 8.28
// units across, and the board, a 4.9-unit square standing on its corner (6.93 units from corner to
// corner), takes about 84 % of that width.
constexpr float kReferenceW = 828.0f;
constexpr float kReferenceH = 1792.0f;
constexpr float kPixelsPerUnit = 100.0f;
constexpr rt::Color kSkyColor = rt::Color::rgb(0xffe3cf);

}  // namespace

rt::Camera* BuildStageCamera(rt::World& world, rt::Color sky) {
    rt::Object* cam = world.create("Main Camera");
    cam->set_local_position({0, 0, -10});
    auto* camera = cam->add<rt::Camera>();
    camera->background = sky;
    const rt::IntSize screen = world.screen_size();
    camera->size = UtilsControl::FitSize(static_cast<float>(std::max(screen.w, 1)),
                                         static_cast<float>(std::max(screen.h, 1)), kReferenceW, kReferenceH);
    if (UtilsControl* utils = UtilsControl::Instance()) {
        // The helper fits this camera to the screen and brings it back there after a zoom.
        utils->m_Camera = camera;
        utils->Resize();
        utils->m_BasePos = cam->local_position();
        utils->m_BaseSize = camera->size;
    }
    return camera;
}

void BuildStageScenery(rt::World& world, const std::string& art, const rt::Camera& camera) {
    rt::Object* bg = world.create("BackGround");
    bg->set_local_position({0, 0, 50});
    // The art is drawn for the reference screen; it grows evenly to cover taller or wider screens.
    const rt::IntSize screen = world.screen_size();
    const float visibleH = camera.size * 2.0f;
    const float visibleW = screen.h > 0 ? visibleH * static_cast<float>(screen.w) / static_cast<float>(screen.h)
                                        : kReferenceW / kPixelsPerUnit;
    const float artW = kReferenceW / kPixelsPerUnit;
    const float artH = kReferenceH / kPixelsPerUnit;
    const float scale = std::max({visibleW / artW, visibleH / artH, 1.0f});
    bg->add<rt::SpriteRenderer>(art, rt::Vec2{artW * scale, artH * scale});
}

std::string StageSceneName(int stageIndex) {
    return stageIndex >= 0 && stageIndex < kStageCount ? kSceneNames[stageIndex] : "";
}

scr_02_00_FieldBaseControl* BuildStageScene(rt::World& world, int stageIndex) {
    stageIndex = std::clamp(stageIndex, 0, kStageCount - 1);
    rt::EventSystem::ensure(world);

    // The recogniser is one per run; a copy made here removes itself when one already exists.
    world.create("FlickControl")->add<FlickControl>();
    // Swipes are not taken while a scene change runs.
    if (FlickControl* flick = FlickControl::Instance(); flick && !flick->m_IsFadeQuery) {
        flick->m_IsFadeQuery = [] { return scr_00_00_SystemBaseControl::IsFading(); };
    }

    const rt::Camera* camera = BuildStageCamera(world, kSkyColor);
    BuildStageScenery(world, board_visuals::StageBackgroundArt(stageIndex), *camera);

    rt::Object* field = world.create("Field");
    scr_02_00_PnlManager* board = BuildStageBoard(world, field);
    auto* control = field->add<scr_02_00_FieldBaseControl>();
    control->m_StageID = static_cast<eSTAGE_ID>(stageIndex);
    control->m_PnlMng = board;
    rt::ClipLibrary& clips = rt::ClipLibrary::shared();
    if (!clips.contains("bgm_home")) RegisterShellSounds(clips);
    control->m_BGM_Stage = clips.get("bgm_stage" + std::to_string(stageIndex + 1));
    // Stage 1's first substages teach the skills.
    if (stageIndex == 0) {
        RegisterSkillTutoTemplates(world);
        control->m_SkillTutoPref = kSkillTutoTemplate;
    }

    // The stage's back is its menu button.
    field->add<ScreenBack>()->m_OnBack = [stage = rt::Handle<scr_02_00_FieldBaseControl>(control)] {
        if (auto* c = stage.get()) c->SkillCallBack(eSKILL_TYPE::None);
    };

    scr_02_00_FieldUIControl* ui = scr_02_00_FieldUIControl::Build(world, field);
    control->m_FieldUIControl = ui;
    control->m_FieldResultControl = scr_02_00_FieldResultControl::Build(world, ui->object());
    // The menu bar's windows hold the stage (the hook below); closing one lets it go on.
    if (rt::Object* bar = ui->m_MenuControl.get()) {
        if (auto* menu = bar->get<scr_10_01_MenuControl>()) {
            menu->m_FieldEndOption = [stage = rt::Handle<scr_02_00_FieldBaseControl>(control)] {
                if (auto* c = stage.get()) {
                    c->SetUfoSpeed(1.0f);
                    c->EndOption();
                }
            };
        }
    }

    // The visitors beside the board and their tap areas.
    const visitor_art::Parts visitors = visitor_art::Build(world, field);
    control->m_GreCatAnimator = visitors.m_GreCatAnimator;
    control->m_UfoAnimator = visitors.m_UfoAnimator;
    control->m_GreCatItem = visitors.m_GreCatItem;
    control->m_GreCatFicUI = visitors.m_GreCatFicUI;
    control->m_UfoFicUI = visitors.m_UfoFicUI;
    RegisterVisitorSounds(clips);
    control->m_SE_GreCat = clips.get(kSE_GreCat);
    control->m_SE_Ufo = clips.get(kSE_Ufo);
    InstallStageMenuHook();
    return control;
}

void InstallStageMenuHook() {
    // A menu window opened over a stage (options, shop, gallery) holds the stage's visitor and
    // marks the stage as being in a menu; closing the window calls EndOption.
    scr_10_00_MsgWindowBaseControl::SetStageMenuHook([](rt::World& world) {
        for (rt::Object* root : world.roots()) {
            if (root->destroying()) continue;
            if (auto* c = root->get_in_children<scr_02_00_FieldBaseCtrl>(); c && !c->destroying()) {
                c->SetUfoSpeed(0.0f);
                c->CallOption();
                return;
            }
        }
    });
}

void RegisterStageScenes(rt::World& world) {
    for (int i = 0; i < kStageCount; ++i) {
        world.scenes().add(kSceneNames[i], [i](rt::World& w) { BuildStageScene(w, i); });
    }
}

scr_02_00_FieldBaseControl* FindStageControl(const rt::World& world) {
    for (rt::Object* root : world.roots()) {
        if (root->destroying()) continue;
        if (auto* c = root->get_in_children<scr_02_00_FieldBaseControl>()) {
            if (!c->destroying()) return c;
        }
    }
    return nullptr;
}
