/*
 * Builds the home screen in code and returns the controller that runs it. BuildHomeScene sets up
 * the shared services first, then the camera, since the backdrop takes its size from the camera,
 * and then a canvas whose pieces are made one by one and stored in the controller's fields. The
 * winter room is not built along with it: its builder function goes into the controller's list,
 * beside the parent object made for it. Pictures made through Image let taps through unless they
 * are asked to catch them.
 */
#include "home/home_scene.h"

#include <algorithm>
#include <cstdio>

#include "base/text_manager.h"
#include "base/utils_control.h"
#include "board/flick_control.h"
#include "home/advent_obj_data.h"
#include "home/home_control.h"
#include "home/stage_select.h"
#include "runtime/clip_library.h"
#include "runtime/sprite.h"
#include "runtime/ui/event_system.h"
#include "runtime/world.h"
#include "shell/system_base_control.h"
#include "sound/sound_bank.h"
#include "windows/back_key.h"
#include "windows/window_kit.h"

namespace {

constexpr float kReferenceW = 828.0f;
constexpr float kReferenceH = 1792.0f;
constexpr float kPixelsPerUnit = 100.0f;
// The room art is drawn this much higher than the screen's middle, so that the rug the cat sits on
// stays clear of the menu bar and the banner strip at the bottom (the top of the window goes off the
// screen).
constexpr float kRoomLift = 300.0f;
constexpr rt::Color kWallColor = rt::Color::rgb(0xfdf1e4);

// The shell sounds are registered when a name is not found, so it does not matter whether another
// scene has registered them before. A name still unknown after that gives null, and the scene is
// built without that sound.
rt::ClipRef Clip(const char* name) {
    rt::ClipLibrary& clips = rt::ClipLibrary::shared();
    if (!clips.contains(name)) RegisterShellSounds(clips);
    return clips.contains(name) ? clips.get(name) : nullptr;
}

rt::Camera* BuildCamera(rt::World& world) {
    rt::Object* cam = world.create("Main Camera");
    cam->set_local_position({0, 0, -10});
    auto* camera = cam->add<rt::Camera>();
    camera->background = kWallColor;
    const rt::IntSize screen = world.screen_size();
    // A screen side reported as 0 goes in as 1, so FitSize is not handed a zero side.
    camera->size = UtilsControl::FitSize(static_cast<float>(std::max(screen.w, 1)),
                                         static_cast<float>(std::max(screen.h, 1)), kReferenceW, kReferenceH);
    // The base position and size are read after Resize, so they record the camera as Resize leaves
    // it.
    if (UtilsControl* utils = UtilsControl::Instance()) {
        utils->m_Camera = camera;
        utils->Resize();
        utils->m_BasePos = cam->local_position();
        utils->m_BaseSize = camera->size;
    }
    return camera;
}

// The room behind the screen's canvas, grown evenly to cover a screen of another shape; the canvas
// draws the same room at its own size over the middle.
rt::Object* BuildBackdrop(rt::World& world, const rt::Camera& camera, const char* name, const std::string& art) {
    rt::Object* bg = world.create(name);
    const rt::IntSize screen = world.screen_size();
    const float visibleH = camera.size * 2.0f;
    // The camera size is half the visible height. With a size of 8.96 on a 1536 by 2048 screen the
    // view is 17.92 high and 17.92 * 1536 / 2048 = 13.44 wide.
    const float visibleW = screen.h > 0 ? visibleH * static_cast<float>(screen.w) / static_cast<float>(screen.h)
                                        : kReferenceW / kPixelsPerUnit;
    const float artW = kReferenceW / kPixelsPerUnit;
    const float artH = kReferenceH / kPixelsPerUnit;
    // The larger ratio wins, so the picture is at least as large as the view both ways and keeps
    // its shape. For a view of 13.44 by 17.92 the ratios are 1.62 and 1, so the scale is 1.62; the
    // floor of 1 keeps it from getting smaller than the reference size.
    const float scale = std::max({visibleW / artW, visibleH / artH, 1.0f});
    // The lift grows with the picture, so the same point of the room stays at the middle of the
    // screen: 3 units at scale 1, about 4.9 at scale 1.62.
    bg->set_local_position({0, kRoomLift / kPixelsPerUnit * scale, 50});
    bg->add<rt::SpriteRenderer>(art, rt::Vec2{artW * scale, artH * scale});
    return bg;
}

rt::UiImage* Image(rt::Object* parent, const std::string& name, const std::string& art, rt::Vec2 size, rt::Vec2 pos,
                   bool catches = false) {
    rt::UiImage* img = window_kit::MakeImage(parent, name, art, size, pos);
    // Off by default, so that a decoration lying over a button does not take its taps.
    img->raycast_target = catches;
    return img;
}

rt::Button* ImageButton(rt::Object* parent, const std::string& name, const std::string& art, rt::Vec2 size,
                        rt::Vec2 pos) {
    rt::UiImage* img = Image(parent, name, art, size, pos, true);
    auto* b = img->object()->add<rt::Button>();
    b->colors.highlighted = rt::Color(1.0f, 0.97f, 0.93f, 1);
    b->colors.pressed = rt::Color(0.85f, 0.82f, 0.8f, 1);
    // White leaves the picture's own colours alone, so a disabled button is not greyed; a locked
    // look has to come from the picture.
    b->colors.disabled = rt::Color(1, 1, 1, 1);
    b->colors.fade_duration = 0.06f;
    return b;
}

// Where the 25 stamps sit in the winter room (canvas pixels): on the window, the walls, the sill,
// the tree and the floor.
constexpr rt::Vec2 kStampPlaces[scr_01_00_AdventObjData::kEntries] = {
    {0, 830},    {-110, 700},  {110, 700},   {0, 620},    {-125, 535},  {125, 535},  {-355, 470},
    {355, 470},  {-360, 300},  {360, 300},   {0, 180},    {-360, 150},  {360, 150},  {0, 30},
    {-160, 20},  {160, 20},    {-360, -200}, {360, -200}, {-220, -150}, {220, -150}, {-330, -380},
    {330, -380}, {-180, -400}, {180, -400},  {0, -410},
};

// The winter room with its stamps, built under the canvas parent; its own backdrop covers the rest
// of the screen.
scr_01_00_AdventObjData* BuildWinterDecoration(rt::Object* parent) {
    if (!parent) return nullptr;
    rt::World& world = *parent->world();
    rt::Object* root = parent->create_child("AdventXmas21");
    root->add<rt::UiRect>(rt::Vec2{kReferenceW, kReferenceH});
    auto* data = root->add<scr_01_00_AdventObjData>();
    rt::Object* room =
        Image(root, "WinterRoom", "home/bg_home_winter", {kReferenceW, kReferenceH}, {0, kRoomLift})->object();
    data->m_AdventActiveList.push_back(room);
    if (const rt::Camera* camera = world.main_camera()) {
        // BuildBackdrop creates its object in the world, not under root, so switching root off
        // would leave it on screen. The list is what ties it to this decoration.
        data->m_AdventActiveList.push_back(BuildBackdrop(world, *camera, "WinterBackGround", "home/bg_home_winter"));
    }
    // The index ties three things together: the place in kStampPlaces, the entry in m_AdventObj
    // and the picture, whose number is one higher (0 gives event/calendar_item_01, 24 gives
    // event/calendar_item_25). The stamps start hidden and stay out of m_AdventActiveList, so the
    // room can be shown without showing them.
    for (int i = 0; i < scr_01_00_AdventObjData::kEntries; ++i) {
        char art[40];
        std::snprintf(art, sizeof art, "event/calendar_item_%02d", i + 1);
        rt::Object* stamp = Image(root, "Stamp" + std::to_string(i + 1), art, {84, 84}, kStampPlaces[i])->object();
        stamp->set_active(false);
        data->m_AdventObj[static_cast<std::size_t>(i)].activeList.push_back(stamp);
    }
    // The stamps collected so far, on a ribbon by the window.
    rt::Object* count = root->create_child("StampCount");
    count->set_local_position({-270, 620, 0});
    count->add<rt::UiRect>(rt::Vec2{260, 70});
    Image(count, "Plate", "home/banner_plate", {260, 66}, {0, 0});
    rt::UiText* text = window_kit::MakeText(count, "Text", "", 30.0f, {190, 44}, {0, 2}, true, false);
    text->color = window_kit::kInk;
    window_kit::FitWidth(text);
    data->m_StampCountText = text;
    data->m_AdventActiveList.push_back(count);
    return data;
}

}  // namespace

void RegisterHomeWindows(rt::World& world) {
    RegisterStageSelectTemplate(world);
}

scr_01_00_HomeControl* BuildHomeScene(rt::World& world) {
    rt::EventSystem::ensure(world);
    RegisterHomeWindows(world);
    // The swipe recogniser lives for the whole run; stage select reads its swipes.
    world.create("FlickControl")->add<FlickControl>();
    // Fetched through Instance(), which is also where stage select looks for it, and a query that
    // is already set is kept.
    if (FlickControl* flick = FlickControl::Instance(); flick && !flick->m_IsFadeQuery) {
        flick->m_IsFadeQuery = [] { return scr_00_00_SystemBaseControl::IsFading(); };
    }
    const rt::Camera* camera = BuildCamera(world);
    rt::Object* backdrop = BuildBackdrop(world, *camera, "BackGround", "home/bg_home");

    rt::Object* root = world.create("HomeCanvas");
    root->add<rt::Canvas>()->sorting_order = 0;
    root->add<rt::UiRect>(rt::Vec2{kReferenceW, kReferenceH});
    auto* home = root->add<scr_01_00_HomeControl>();

    rt::Object* room = Image(root, "Room", "home/bg_home", {kReferenceW, kReferenceH}, {0, kRoomLift})->object();
    // The canvas room and the backdrop show the same picture, so both are listed; hiding only one
    // would leave the other on screen.
    home->m_HomeActiveList = {room, backdrop};
    rt::Object* adventParent = root->create_child("AdventParent");
    adventParent->add<rt::UiRect>(rt::Vec2{kReferenceW, kReferenceH});
    home->m_AdventDataParent = adventParent;
    // Entry 0 has no decoration to build; entry 1 is the winter builder, stored here as a function
    // and not run.
    home->m_AdventDataList = {nullptr, BuildWinterDecoration};

    // The home cat on the rug; the whole spot is the character button.
    rt::Object* catSpot = root->create_child("CatSpot");
    catSpot->set_local_position({0, -200, 0});
    catSpot->add<rt::UiRect>(rt::Vec2{320, 300});
    // Fully transparent: it gives the button a picture of its own to work with, while the cat is
    // drawn separately.
    catSpot->add<rt::UiImage>()->color = rt::Color(1, 1, 1, 0);
    home->m_StageCharaIconBtn = catSpot->add<rt::Button>();
    home->m_InstanceCatTrans = catSpot;
    const char* colours[6] = {"purple", "red", "yellow", "whiteblue", "blue", "green"};
    const char* poses[6] = {"sit", "sleep", "play", "sit", "sleep", "play"};
    const rt::Vec2 places[6] = {{0, 0}, {-20, -30}, {20, -10}, {0, 0}, {20, -30}, {-20, -10}};
    // The last three places repeat the three poses in other colours with the sideways offset
    // mirrored and the final flag set: number 1 sleeps at x = -20, number 4 at x = 20.
    for (int i = 0; i < 6; ++i) {
        home->m_CatPlace[static_cast<std::size_t>(i)] = {std::string("home/cat_") + colours[i] + "_" + poses[i],
                                                         places[i], 300.0f, i >= 3};
    }

    // The five stages, on the wall like pictures.
    const rt::Vec2 stagePlaces[5] = {{-250, 400}, {0, 400}, {250, 400}, {-125, 180}, {125, 180}};
    // Names and pictures count from 1, the controller's arrays from 0. The path is kept in
    // m_StageSprite as well, because the image may later show the locked picture instead.
    for (int s = 0; s < 5; ++s) {
        const std::string art = "home/stage_btn_" + std::to_string(s + 1);
        rt::Button* b = ImageButton(root, "StageBtn" + std::to_string(s + 1), art, {190, 190}, stagePlaces[s]);
        home->m_StageBtn[static_cast<std::size_t>(s)] = b;
        home->m_StageImage[static_cast<std::size_t>(s)] = b->object()->get<rt::UiImage>();
        home->m_StageSprite[static_cast<std::size_t>(s)] = art;
    }
    home->m_UnlockSprite = "home/stage_btn_locked";

    // The daily button with its badge, and the refill button.
    rt::Object* dailyGroup = root->create_child("DailyGroup");
    dailyGroup->set_local_position({-320, 640, 0});
    dailyGroup->add<rt::UiRect>(rt::Vec2{160, 160});
    home->m_DailyBtn = ImageButton(dailyGroup, "DailyBtn", "home/daily_btn", {160, 160}, {0, 0});
    Image(dailyGroup, "new", "home/badge_new", {60, 60}, {58, 58})->object()->set_active(false);
    home->m_RefillBtn = ImageButton(root, "RefillBtn", "home/refill_icon_none", {160, 160}, {320, 640});
    home->m_RefillBtnImage = home->m_RefillBtn->object()->get<rt::UiImage>();
    home->m_RefillBtnImageList = {"home/refill_icon_none", "home/refill_icon_good", "home/refill_icon_great",
                                  "home/refill_icon_fantastic"};
    home->m_AdvRefillBtnImage = {"home/refill_icon_none", "home/refill_icon_winter"};

    // The event switch.
    home->m_AdventEventBtn = ImageButton(root, "AdventEventBtn", "home/event_btn_winter", {140, 140}, {330, 815});
    home->m_AdventBtnImage = home->m_AdventEventBtn->object()->get<rt::UiImage>();
    home->m_AdventBtnImageList = {"home/event_btn_home", "home/event_btn_winter"};

    // The coins: the plate with the coin on its left and the digits after it.
    rt::Object* coins = root->create_child("CoinView");
    coins->set_local_position({-220, 822, 0});
    coins->add<rt::UiRect>(rt::Vec2{320, 100});
    Image(coins, "Plate", "home/coin_plate", {320, 100}, {0, 0});
    auto* num = coins->add<scr_10_00_CmnNumImageControl>();
    num->m_ArrayNumberSprite = scr_10_00_CmnNumBaseControl::DefaultDigitSprites();
    num->m_NumOfDigits = 7;
    // Only one digit picture is made here; the number control gets it as its base, together with
    // the digit sprites and the count of seven.
    num->m_ImageNumBase = Image(coins, "Digit", "ui/num_0", {30, 44}, {-62, 0});
    home->m_CoinviewObj = coins;
    home->m_NumCtrl = num;

    home->m_MenuControl = AddMenuBar(root);

    home->m_BGM_Home = Clip("bgm_home");
    home->m_BGM_Advent = Clip("bgm_advent");
    home->m_StageStartSE = Clip("se_stage_start");
    home->m_SE_ModeChange = {Clip("se_mode_home"), Clip("se_mode_event")};

    // The callback holds a handle, not a pointer, so a back key that comes after the controller
    // has gone does nothing.
    root->add<ScreenBack>()->m_OnBack = [h = rt::Handle<scr_01_00_HomeControl>(home)] {
        if (auto* c = h.get()) c->OnBackKey();
    };
    return home;
}

scr_01_00_HomeControl* FindHomeControl(const rt::World& world) {
    // Only the root objects themselves are looked at, which is enough because BuildHomeScene puts
    // the controller on the root "HomeCanvas". Roots being destroyed are skipped, so that a home
    // on its way out is not returned in place of the new one.
    for (rt::Object* root : world.roots()) {
        if (root->destroying()) continue;
        if (auto* c = root->get<scr_01_00_HomeControl>(); c && !c->destroying()) return c;
    }
    return nullptr;
}
