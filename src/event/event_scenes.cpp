/*
 * Assembles an event stage in code and returns its controller, which does the rest once the scene
 * runs. One builder serves both stages: the winter flag picks the scenery, the board and
 * controller classes, the display and the music, while the paws, the cat, the result display and
 * the menu links are shared. The board comes first, then the controller with its display, and last
 * the fields that join them. Callbacks that reach a component hold handles, so a call that arrives
 * after its target is gone does nothing.
 */
#include "event/event_scenes.h"

#include <algorithm>
#include <string>

#include "base/text_manager.h"
#include "base/utils_control.h"
#include "board/flick_control.h"
#include "board/stage_board.h"
#include "event/advent_calendar.h"
#include "event/ex_base_control.h"
#include "runtime/clip_library.h"
#include "runtime/sprite.h"
#include "runtime/ui/event_system.h"
#include "runtime/ui/image.h"
#include "shell/system_base_control.h"
#include "sound/sound_bank.h"
#include "stage/field_result_control.h"
#include "stage/stage_scenes.h"
#include "windows/back_key.h"
#include "windows/menu_control.h"

namespace {

constexpr rt::Color kInk = rt::Color::rgb(0x5b3f3c);

// The six cats in the order of the home cats.
constexpr const char* kPawColours[] = {"purple", "red", "yellow", "whiteblue", "blue", "green"};
// The long paw pictures are three times the paw's own picture.
constexpr float kPawSize = 9.0f;
// The cat is drawn at this value plus 5, so a layer meant to lie between paw and cat has to fit in
// 41 to 44.
constexpr int kPawSorting = 40;

// One paw: its object on the board (turned back upright) and the picture child the board swaps.
rt::Object* BuildPaw(rt::Object* boardRoot, const std::string& name, bool right) {
    rt::Object* paw = boardRoot->create_child(name);
    paw->set_local_rotation(-stage_board::kBoardRotation);
    rt::Object* pic = paw->create_child("spr_02_10_hnd");
    auto* sprite = pic->add<rt::SpriteRenderer>("event/paw_purple_open_long", rt::Vec2{kPawSize, kPawSize});
    sprite->flip_x = right;
    sprite->sorting_order = kPawSorting;
    // Built hidden, so no paw lies on the board before the first reach.
    paw->set_active(false);
    return paw;
}

// The next calendar target of the winter display, where the normal stage shows its goal.
void BuildNextPanel(scr_02_10_ExAdvUIControl& ui) {
    rt::Object* root = ui.object();
    rt::Object* panel = root->create_child("AdventNext");
    panel->set_local_position({96, 672, 0});
    rt::Object* plate = panel->create_child("Plate");
    auto* img = plate->add<rt::UiImage>("home/banner_plate");
    img->rect()->size = {400, 94};
    img->raycast_target = false;
    // Captures panel by reference, which holds because the helper runs only inside this function.
    // A px below rt::kMinReadablePx is raised to it.
    auto text = [&](const std::string& name, rt::Vec2 pos, rt::Vec2 size, float px, rt::HAlign align) {
        rt::Object* o = panel->create_child(name);
        o->set_local_position({pos.x, pos.y, 0});
        auto* t = o->add<rt::UiText>();
        t->font_px = std::max(px, rt::kMinReadablePx);
        t->color = kInk;
        t->halign = align;
        t->bold = true;
        t->raycast_target = false;
        t->face = TextManager::FontFaceFor(TextManager::CurrentLanguage());
        t->rect()->size = size;
        return t;
    };
    ui.m_NextPanel = panel;
    ui.m_NextText = text("Next", {-80, 4}, {160, 50}, 32, rt::HAlign::Center);
    ui.m_NextNum = text("Num", {36, 4}, {190, 56}, 38, rt::HAlign::Right);
}

}  // namespace

scr_02_10_ExBaseControl* BuildEventScene(rt::World& world, bool winter) {
    rt::EventSystem::ensure(world);
    world.create("FlickControl")->add<FlickControl>();
    // Set only if there is no query yet, so a hook installed earlier stays. The lambda captures
    // nothing and stays valid however long the recogniser lives.
    if (FlickControl* flick = FlickControl::Instance(); flick && !flick->m_IsFadeQuery) {
        flick->m_IsFadeQuery = [] { return scr_00_00_SystemBaseControl::IsFading(); };
    }
    const rt::Camera* camera = BuildStageCamera(world, winter ? rt::Color::rgb(0x2c3a66) : rt::Color::rgb(0xffe3cf));
    BuildStageScenery(world, winter ? "event/bg_winter" : "event/bg_refill", *camera);

    rt::Object* field = world.create("Field");
    // The callback chooses the manager class. Both choices are scr_02_10_ExPnlManager or derived
    // from it, which makes the static_cast below valid; a class outside that family must not be
    // returned here.
    scr_02_00_PnlManager* made = BuildStageBoard(world, field, [winter](rt::Object& root) -> scr_02_00_PnlManager* {
        if (winter) return root.add<scr_02_10_ExAdvPnlManager>();
        return root.add<scr_02_10_ExPnlManager>();
    });
    auto* board = static_cast<scr_02_10_ExPnlManager*>(made);
    rt::Object* boardRoot = board->object();
    board->m_LeftHandObj = BuildPaw(boardRoot, "LeftHand", false);
    board->m_RightHandObj = BuildPaw(boardRoot, "RightHand", true);
    // The left paw takes the cells of the left half of the screen (low columns), the right paw
    // the others.
    for (int i = 0; i < kSquareCount; ++i) {
        const BoardModel::CatCell cr = BoardModel::ColumnRow(i);
        // The sum of column and row splits the board diagonally, and the cells with sum 3 are
        // shared out by column: (0,3) and (1,2) go to the left paw, (2,1) and (3,0) to the right
        // one.
        board->m_IsHandLeft[static_cast<std::size_t>(i)] = cr.x + cr.y < 3 || (cr.x + cr.y == 3 && cr.x < 2);
    }
    for (int i = 0; i < scr_02_10_ExPnlManager::kCatCount; ++i) {
        // The index is the cat's number, so 0 yields event/paw_purple_open_long. kCatCount must
        // not exceed the six names in kPawColours.
        board->m_CatsHandSprite[static_cast<std::size_t>(i)] =
            std::string("event/paw_") + kPawColours[i] + "_open_long";
        board->m_CatsHandSpriteClosed[static_cast<std::size_t>(i)] =
            std::string("event/paw_") + kPawColours[i] + "_closed_long";
    }
    // The white cat, on the board's top right, watching.
    rt::Object* cat = field->create_child("WhiteCat");
    cat->set_local_position({2.55f, 3.85f, 1.0f});
    board->m_WhiteCatSit = winter ? "event/whitecat_sit" : "event/whitecat_sit_plain";
    board->m_WhiteCatReact = winter ? "event/whitecat_react" : "event/whitecat_react_plain";
    board->m_CatAnimator = cat->add<rt::SpriteRenderer>(board->m_WhiteCatSit, rt::Vec2{2.2f, 2.2f});
    // A paw reaching for the top cells passes behind the cat.
    board->m_CatAnimator->sorting_order = kPawSorting + 5;

    scr_02_10_ExBaseControl* control = nullptr;
    scr_02_10_ExUIControl* ui = nullptr;
    rt::ClipLibrary& clips = rt::ClipLibrary::shared();
    // One clip stands for the whole set: if it is there, the shell sounds count as registered.
    // This comes before the get calls below, which look clips up by name.
    if (!clips.contains("bgm_home")) RegisterShellSounds(clips);
    if (winter) {
        auto* adv = field->add<scr_02_10_ExAdvControl>();
        adv->m_SE_GetItem = clips.get("se_get_item");
        control = adv;
        auto* advUi = scr_02_10_ExUIControl::Build<scr_02_10_ExAdvUIControl>(world, field);
        BuildNextPanel(*advUi);
        // The calendar in the top left corner, where the normal stage has its gauge.
        if (AdventCalendar* cal = BuildAdventCalendar(advUi->object(), {-262, 548}, 290)) {
            // Each link that needs the panel looks it up through this handle on every call, so the
            // display can keep its links after the panel has been destroyed.
            const rt::Handle<AdventCalendar> h(cal);
            AdventCalendarLink& link = advUi->m_AdventCalendar;
            link.Init = [h] {
                if (auto* c = h.get()) c->Init();
            };
            // The earning rule is static and needs no panel, hence no handle check; advNum goes on
            // by reference so the caller sees the raised count.
            link.RefSetAdvNum = [](int total, int& advNum) { AdventCalendar::RefSetAdvNum(total, advNum); };
            link.SetCmnNumText = [h](int advNum) {
                if (auto* c = h.get()) c->SetCmnNumText(advNum);
            };
            link.ActiveAdventObj = [h](int n) {
                if (auto* c = h.get()) c->ActiveAdventObj(n);
            };
            link.ActiveGetItem = [h](int n) {
                if (auto* c = h.get()) c->ActiveGetItem(n);
            };
            link.SetIsActive = [h](bool active) {
                if (auto* c = h.get()) AdventCalendar::SetIsActive(c->object(), active);
            };
            link.BindAnimEndEvent = [h](std::function<void(int)> done) {
                if (auto* c = h.get()) c->m_AnimEndEvent = std::move(done);
            };
        }
        ui = advUi;
        control->m_BGM_Stage = clips.get("bgm_winter");
    } else {
        control = field->add<scr_02_10_ExBaseControl>();
        ui = scr_02_10_ExUIControl::Build(world, field);
        control->m_BGM_Stage = clips.get("bgm_refill");
    }
    control->m_StageID = eSTAGE_ID::StageEX;
    // on_start and what it calls reach the board and the displays through these fields, so they
    // have to be filled before the controller starts.
    control->m_ExPnlMng = board;
    control->m_FieldExUIControl = ui;
    control->m_FieldResultControl = scr_02_00_FieldResultControl::Build(world, ui->object());

    // The back key asks for type None, which SkillCallBack turns into the stage menu, and only in
    // MOVE; in other states the key does nothing.
    field->add<ScreenBack>()->m_OnBack = [stage = rt::Handle<scr_02_10_ExBaseControl>(control)] {
        if (auto* c = stage.get()) c->SkillCallBack(eSKILL_TYPE::None);
    };
    if (rt::Object* bar = ui->m_MenuControl.get()) {
        if (auto* menu = bar->get<scr_10_01_MenuControl>()) {
            menu->m_FieldEndOption = [stage = rt::Handle<scr_02_10_ExBaseControl>(control)] {
                if (auto* c = stage.get()) c->EndOption();
            };
        }
    }
    InstallStageMenuHook();
    return control;
}

// Takes the first controller in root order. Roots and controllers already being destroyed are
// passed over, so the outgoing stage is not returned while scenes change.
scr_02_10_ExBaseControl* FindEventControl(const rt::World& world) {
    for (rt::Object* root : world.roots()) {
        if (root->destroying()) continue;
        if (auto* c = root->get_in_children<scr_02_10_ExBaseControl>()) {
            if (!c->destroying()) return c;
        }
    }
    return nullptr;
}
