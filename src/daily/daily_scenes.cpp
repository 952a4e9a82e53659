/*
 * Assembles the daily and tutorial scenes in code and wires their parts together. Both builders go
 * through BuildCommon, which creates the camera, scenery, board and displays and stores the board
 * and displays in the controller. The daily builder then adds the back key, and the tutorial
 * builder adds its prompt, arrows and step groups. The controller reads these fields when it
 * starts, so a builder has to fill them before then. FindTutoDailyControl gets the controller back
 * later by searching the world's roots.
 */
#include "daily/daily_scenes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/text_manager.h"
#include "base/utils_control.h"
#include "board/flick_control.h"
#include "board/stage_board.h"
#include "daily/field_daily_ui_control.h"
#include "daily/field_tuto_daily_control.h"
#include "daily/pnl_tuto_daily_manager.h"
#include "runtime/clip_library.h"
#include "runtime/sprite.h"
#include "runtime/ui/event_system.h"
#include "runtime/ui/image.h"
#include "runtime/ui/text.h"
#include "shell/system_base_control.h"
#include "sound/sound_bank.h"
#include "stage/field_result_control.h"
#include "stage/stage_scenes.h"
#include "windows/back_key.h"

namespace {

constexpr rt::Color kInk = rt::Color::rgb(0x5b3f3c);

// The index is the theme. It picks the name here, and index + 1 is the number in the art and music
// names: theme 2 gives daily/bg_daily3_night, daily/goal_plate_night and bgm_stage3. Reordering
// the names needs art and clips to match, and the length has to agree with kDailyCount, which
// bounds the index.
constexpr const char* kThemes[] = {"garden", "beach", "night", "snow", "sweets"};
constexpr int kDailyCount = 5;

// The parts every daily and tutorial scene shares; the scenery and goal panel by theme.
scr_02_11_FieldTutoDailyControl* BuildCommon(rt::World& world, eSTAGE_TYPE type, int theme) {
    rt::EventSystem::ensure(world);
    world.create("FlickControl")->add<FlickControl>();
    // A query that is already set is kept; otherwise the recogniser gets one that asks the system
    // base whether a fade is running.
    if (FlickControl* flick = FlickControl::Instance(); flick && !flick->m_IsFadeQuery) {
        flick->m_IsFadeQuery = [] { return scr_00_00_SystemBaseControl::IsFading(); };
    }
    const rt::Camera* camera = BuildStageCamera(world, rt::Color::rgb(0xffe3cf));
    const std::string name = kThemes[theme];
    BuildStageScenery(world, "daily/bg_daily" + std::to_string(theme + 1) + "_" + name, *camera);

    rt::Object* field = world.create("Field");
    // The factory adds the daily manager, and the static_cast relies on BuildStageBoard handing
    // back the component that this factory made.
    auto* board = static_cast<scr_02_11_PnlTutoDailyManager*>(
        BuildStageBoard(world, field, [](rt::Object& root) { return root.add<scr_02_11_PnlTutoDailyManager>(); }));
    auto* control = field->add<scr_02_11_FieldTutoDailyControl>();
    control->m_StageType = type;
    control->m_PnlTutoDailyMng = board;
    rt::ClipLibrary& clips = rt::ClipLibrary::shared();
    // The library is shared, so the shell sounds are registered only when bgm_home is not in it
    // yet. This comes before the stage tune is looked up.
    if (!clips.contains("bgm_home")) RegisterShellSounds(clips);
    control->m_BGM_Stage = clips.get("bgm_stage" + std::to_string(theme + 1));

    scr_02_12_FieldDailyUIControl* ui = scr_02_12_FieldDailyUIControl::Build(world, field, "daily/goal_plate_" + name);
    control->m_FieldUIControl = ui;
    // The result display hangs under the display's own object, so the display has to be built
    // first.
    control->m_FieldResultControl = scr_02_00_FieldResultControl::Build(world, ui->object());
    return control;
}

// Adds a picture as a child of the parent, with the rotation in degrees. It is taken out of
// raycasts so that a decoration does not catch a press meant for what lies under it.
rt::UiImage* AddImage(rt::Object* parent, const std::string& name, const std::string& art, rt::Vec2 pos, rt::Vec2 size,
                      float rotation = 0.0f) {
    rt::Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    o->set_local_rotation(rotation);
    auto* img = o->add<rt::UiImage>(art);
    img->rect()->size = size;
    img->raycast_target = false;
    return img;
}

}  // namespace

scr_02_11_FieldTutoDailyControl* BuildDailyScene(rt::World& world, int dailyIndex) {
    // An index outside the range falls back to the nearest scene: -1 builds scene 0 and 7 builds
    // scene 4.
    const int theme = std::clamp(dailyIndex, 0, kDailyCount - 1);
    scr_02_11_FieldTutoDailyControl* control = BuildCommon(world, eSTAGE_TYPE::DAILY, theme);
    // The back key presses the menu button.
    control->object()->add<ScreenBack>()->m_OnBack = [c = rt::Handle<scr_02_11_FieldTutoDailyControl>(control)] {
        // SkillCallBack takes None as the request for the stage menu and ignores it outside MOVE,
        // so the key does nothing during a move, a window or an ending. The handle yields null
        // once the controller is gone.
        if (auto* s = c.get()) s->SkillCallBack(eSKILL_TYPE::None);
    };
    InstallStageMenuHook();
    return control;
}

scr_02_11_FieldTutoDailyControl* BuildTutoScene(rt::World& world) {
    scr_02_11_FieldTutoDailyControl* control = BuildCommon(world, eSTAGE_TYPE::TUTO, 0);
    scr_02_12_FieldDailyUIControl* ui = control->m_FieldUIControl.get();
    rt::Object* root = ui->object();
    // The script runs without a menu, so its button is hidden as well as switched off by the
    // controller.
    if (rt::Object* home = ui->m_HomeBtn ? ui->m_HomeBtn->object() : nullptr) home->set_active(false);

    // The see-through backdrop of the hold step, behind the prompt.
    rt::UiImage* tint = AddImage(root, "SeeThrough", "ui/panel_mid", {0, 0}, {828, 1792});
    tint->color = {1.0f, 1.0f, 1.0f, 0.35f};
    tint->object()->set_active(false);
    control->m_SeeThroughBG = tint->object();

    // The prompt: a plate with the line of text and the tap mark.
    rt::Object* prompt = root->create_child("Prompt");
    prompt->set_local_position({0, -520, 0});
    AddImage(prompt, "Plate", "ui/title_plate", {0, 0}, {760, 230});
    rt::Object* line = prompt->create_child("Text");
    auto* text = line->add<rt::UiText>();
    text->font_px = rt::kMinReadablePx;
    text->color = kInk;
    text->halign = rt::HAlign::Center;
    text->wrap = true;
    text->bold = true;
    text->raycast_target = false;
    text->face = TextManager::FontFaceFor(TextManager::CurrentLanguage());
    text->rect()->size = {680, 190};
    control->m_ScreenText = text;
    control->m_Canvas = prompt;
    const rt::Handle<rt::Object> promptHandle(prompt);
    // The arrow art points right at rotation 0, so -90 turns it downwards.
    rt::UiImage* mark = AddImage(prompt, "Triangle", "ui/arrow", {330, -86}, {44, 44}, -90.0f);
    mark->object()->set_active(false);
    control->m_TriangleImage = mark->object();

    // The step groups: an arrow toward the diagonal each forced swipe asks for, the meter frame
    // while the meter is explained, the hold mark during the hold.
    rt::Object* arrows = root->create_child("StepArrows");
    // Each arrow stands off the board's centre toward its diagonal and points that way.
    auto arrow = [&](const std::string& name, float rotation) {
        // The angle serves for both place and direction. For -45 degrees the offset is (cos, sin)
        // x 250, about (177, -177), which is right of and below the centre.
        const float r = rotation * 3.14159265f / 180.0f;
        const rt::Vec2 at{std::cos(r) * 250.0f, std::sin(r) * 250.0f};
        rt::UiImage* img = AddImage(arrows, name, "ui/arrow", at, {130, 130}, rotation);
        img->object()->set_active(false);
        return rt::Handle<rt::Object>(img->object());
    };
    const auto downRight = arrow("DownRight", -45.0f);
    const auto upRight = arrow("UpRight", 45.0f);
    const auto upLeft = arrow("UpLeft", 135.0f);
    const auto downLeft = arrow("DownLeft", -135.0f);
    rt::UiImage* frame = AddImage(root, "MeterFrame", "stage/gauge_fx", {-300, 455}, {260, 620});
    frame->object()->set_active(false);
    const rt::Handle<rt::Object> meter(frame->object());
    rt::UiImage* hold = AddImage(root, "HoldMark", "stage/gauge_fx", {0, -40}, {200, 200});
    hold->object()->set_active(false);
    const rt::Handle<rt::Object> holdMark(hold->object());
    using Group = scr_02_11_FieldTutoDailyControl::StepObjectList;
    // StepTuto picks an entry by its position through ShowStepGroup, so the order here is part of
    // the script. The first list of a group is switched on and the second off, and a group has to
    // switch off what earlier ones left on: the meter of group 3 goes off in group 4.
    control->m_ActiveObj_Step = {
        Group{{downRight}, {}},                                           // 0: swipe down-right
        Group{{upRight}, {downRight}},                                    // 1: swipe up-right
        Group{{}, {upRight}},                                             // 2: the merge explained
        Group{{meter}, {}},                                               // 3: the meter
        Group{{upRight}, {meter}},                                        // 4: every move adds a panel
        Group{{upLeft}, {upRight}},                                       // 5: swipe up-left
        Group{{downLeft}, {upLeft}},                                      // 6: swipe down-left
        Group{{holdMark}, {downLeft}},                                    // 7: press and hold
        Group{{}, {holdMark}},                                            // 8: see-through
        Group{{upLeft}, {}},                                              // 9: the last swipe
        Group{{}, {upLeft, downLeft, upRight, downRight, promptHandle}},  // 10: done, the prompt goes
    };
    return control;
}

// Objects already marked for destruction are passed over, so a scene on its way out does not
// supply the controller while its objects still sit among the roots.
scr_02_11_FieldTutoDailyControl* FindTutoDailyControl(const rt::World& world) {
    for (rt::Object* root : world.roots()) {
        if (root->destroying()) continue;
        if (auto* c = root->get_in_children<scr_02_11_FieldTutoDailyControl>()) {
            if (!c->destroying()) return c;
        }
    }
    return nullptr;
}
