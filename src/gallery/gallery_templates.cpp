/*
 * Builds the gallery window, its present window, the piece card and the movie background in code,
 * and registers the four builders as templates. Each builder creates an object tree and stores
 * handles to its parts in the controller on it, which does the work later. Some links are plain
 * names: animation curves find children by name, reduced-motion clips replace others by clip name,
 * and the window refers to the piece card and movie background by template name. Such names must
 * be changed on both sides together. Registration has to come before a window is made from these
 * templates.
 */
#include "gallery/gallery_templates.h"

#include <cstdio>
#include <memory>

#include "base/text_manager.h"
#include "data/motion_setting.h"
#include "gallery/gallery_present_window.h"
#include "gallery/gallery_window.h"
#include "runtime/anim/clip.h"
#include "runtime/anim/controller.h"
#include "runtime/clip_library.h"
#include "runtime/ui/touch_blocker.h"
#include "runtime/world.h"
#include "sound/sound_bank.h"
#include "windows/menu_text.h"
#include "windows/msg_window_templates.h"
#include "windows/window_kit.h"

using namespace window_kit;
using ID = TextData_SCT::ID;
using Window = scr_10_04_MsgWindowGalleryCtrl;

namespace {

// Shared by the frame, both pages and the positions counted down from the top edge, so a change
// moves the tab bar and the stage row with it.
constexpr float kWindowHeight = 1500.0f;
// Used both for registering the builder and in the stage data that asks for it, so the two cannot
// drift apart.
constexpr const char* kPiecePanelTemplate = "Gallery_PiecePanel";
constexpr const char* kMovieBgTemplate = "Gallery_MovieBg";

std::string T(ID id) {
    return TextManager::Text(id);
}

// Registers the shell sounds when the name is missing, so the builders do not depend on another
// part having loaded them first.
rt::ClipRef Sound(const char* name) {
    rt::ClipLibrary& clips = rt::ClipLibrary::shared();
    if (!clips.contains(name)) RegisterShellSounds(clips);
    return clips.get(name);
}

// A single point becomes a constant curve and its time is ignored; {{0, 1}} holds 1 for the whole
// clip.
rt::AnimationCurve Points(const std::vector<rt::Vec2>& pts) {
    return pts.size() == 1 ? rt::AnimationCurve::constant(pts[0].y) : rt::AnimationCurve::from_points(pts);
}

// The lock over a stage button: it shakes, springs open and fades, and the stage's picture shows.
std::shared_ptr<const rt::AnimatorController> LockController() {
    // Built on the first call and then shared by the stage buttons' locks.
    static const std::shared_ptr<const rt::AnimatorController> ctrl = [] {
        // Idle gives a rest value to each property the opening clip moves, so entering it restores
        // the closed look whatever was there before.
        auto idle = std::make_shared<rt::AnimationClip>("ani_10_00_img_key_lock", 0.1f);
        idle->curve("Cover", rt::AnimProperty::Alpha, Points({{0, 1}}));
        idle->curve("Reveal", rt::AnimProperty::Alpha, Points({{0, 0}}));
        idle->curve("Lock", rt::AnimProperty::Rotation, Points({{0, 0}}));
        idle->curve("Lock", rt::AnimProperty::ScaleX, Points({{0, 1}}));
        idle->curve("Lock", rt::AnimProperty::ScaleY, Points({{0, 1}}));
        idle->curve("Lock", rt::AnimProperty::Alpha, Points({{0, 1}}));
        idle->images("Lock", {{0.0f, "home/lock_closed"}});

        // The shake is back at angle 0 by 0.4 s, the open picture follows at 0.42 s, and from 0.55
        // s the lock fades while it swells to 1.4. Cover and Reveal change over the same span, 0.5
        // to 0.95 s, so one picture gives way to the other without a gap.
        auto open = std::make_shared<rt::AnimationClip>("ani_10_00_img_key_unlock", 1.0f);
        open->curve("Lock", rt::AnimProperty::Rotation,
                    Points({{0, 0}, {0.1f, -14}, {0.2f, 12}, {0.3f, -8}, {0.4f, 0}}));
        open->images("Lock", {{0.0f, "home/lock_closed"}, {0.42f, "home/lock_open"}});
        open->curve("Lock", rt::AnimProperty::ScaleX, Points({{0, 1}, {0.4f, 1}, {0.55f, 1.25f}, {1.0f, 1.4f}}));
        open->curve("Lock", rt::AnimProperty::ScaleY, Points({{0, 1}, {0.4f, 1}, {0.55f, 1.25f}, {1.0f, 1.4f}}));
        open->curve("Lock", rt::AnimProperty::Alpha, Points({{0, 1}, {0.55f, 1}, {1.0f, 0}}));
        open->curve("Cover", rt::AnimProperty::Alpha, Points({{0, 1}, {0.5f, 1}, {0.95f, 0}}));
        open->curve("Reveal", rt::AnimProperty::Alpha, Points({{0, 0}, {0.5f, 0}, {0.95f, 1}}));

        // The transition may start from any state, but not from the opening state into itself, so
        // a second trigger during the opening does not restart it.
        return rt::AnimatorController::Builder()
            .trigger(Window::CPieceTabCtrl::kUnlockTrigger)
            .layer("Base Layer")
            .state("ani_10_00_img_key_lock", idle)
            .state("ani_10_00_img_key_unlock", open)
            .any_transition("ani_10_00_img_key_unlock")
            .when_trigger(Window::CPieceTabCtrl::kUnlockTrigger)
            .to_self(false)
            .build();
    }();
    return ctrl;
}

// With reduced motion the lock opens and fades where it is, without shaking or swelling.
const CalmClips::Swaps& CalmLockClips() {
    static const CalmClips::Swaps swaps = [] {
        // The clip carries the name of the one it replaces, because the swap table is keyed by
        // name. It also keeps the length of 1 s and the fade times, so the opening takes as long
        // as the normal one.
        auto open = std::make_shared<rt::AnimationClip>("ani_10_00_img_key_unlock", 1.0f);
        // Rotation and scale are held at rest instead of being left out, so the calm clip still
        // sets the same properties as the normal one.
        open->curve("Lock", rt::AnimProperty::Rotation, Points({{0, 0}}));
        open->images("Lock", {{0.0f, "home/lock_closed"}, {0.42f, "home/lock_open"}});
        open->curve("Lock", rt::AnimProperty::ScaleX, Points({{0, 1}}));
        open->curve("Lock", rt::AnimProperty::ScaleY, Points({{0, 1}}));
        open->curve("Lock", rt::AnimProperty::Alpha, Points({{0, 1}, {0.55f, 1}, {1.0f, 0}}));
        open->curve("Cover", rt::AnimProperty::Alpha, Points({{0, 1}, {0.5f, 1}, {0.95f, 0}}));
        open->curve("Reveal", rt::AnimProperty::Alpha, Points({{0, 0}, {0.5f, 0}, {0.95f, 1}}));
        return CalmClips::Swaps{{open->name(), open}};
    }();
    return swaps;
}

// With reduced motion a star and its glow stand still.
const CalmClips::Swaps& CalmStarClips() {
    // One table serves both the glow and the star, although each plays just one of the two clips.
    // The empty path stands for the object that carries the animator.
    static const CalmClips::Swaps swaps = [] {
        auto glow = std::make_shared<rt::AnimationClip>("ani_10_04_star_glow", 2.4f, true);
        glow->curve("", rt::AnimProperty::Rotation, Points({{0, 0}}));
        glow->curve("", rt::AnimProperty::ScaleX, Points({{0, 1}}));
        glow->curve("", rt::AnimProperty::ScaleY, Points({{0, 1}}));
        auto bob = std::make_shared<rt::AnimationClip>("ani_10_04_star_bob", 1.2f, true);
        bob->curve("", rt::AnimProperty::ScaleX, Points({{0, 1}}));
        bob->curve("", rt::AnimProperty::ScaleY, Points({{0, 1}}));
        return CalmClips::Swaps{{glow->name(), glow}, {bob->name(), bob}};
    }();
    return swaps;
}

// The glow behind a star turns and breathes; the star bobs.
std::shared_ptr<const rt::AnimatorController> StarGlowController() {
    static const std::shared_ptr<const rt::AnimatorController> ctrl = [] {
        // The scale ends at the 0.92 it began with, so the loop has no jump there. The angle runs
        // from 0 to -90 and starts over, which looks smooth only with a picture that repeats after
        // a quarter turn.
        auto glow = std::make_shared<rt::AnimationClip>("ani_10_04_star_glow", 2.4f, true);
        glow->curve("", rt::AnimProperty::Rotation, rt::AnimationCurve::linear(0, 0, 2.4f, -90));
        glow->curve("", rt::AnimProperty::ScaleX, Points({{0, 0.92f}, {1.2f, 1.08f}, {2.4f, 0.92f}}));
        glow->curve("", rt::AnimProperty::ScaleY, Points({{0, 0.92f}, {1.2f, 1.08f}, {2.4f, 0.92f}}));
        return rt::AnimatorController::Builder().layer("Base Layer").state("ani_10_04_star_glow", glow).build();
    }();
    return ctrl;
}

// The bob lasts 1.2 s, so two of them pass during one 2.4 s cycle of the glow. It starts and ends
// at scale 1 to loop without a jump.
std::shared_ptr<const rt::AnimatorController> StarBobController() {
    static const std::shared_ptr<const rt::AnimatorController> ctrl = [] {
        auto bob = std::make_shared<rt::AnimationClip>("ani_10_04_star_bob", 1.2f, true);
        bob->curve("", rt::AnimProperty::ScaleX, Points({{0, 1}, {0.6f, 1.1f}, {1.2f, 1}}));
        bob->curve("", rt::AnimProperty::ScaleY, Points({{0, 1}, {0.6f, 1.1f}, {1.2f, 1}}));
        return rt::AnimatorController::Builder().layer("Base Layer").state("ani_10_04_star_bob", bob).build();
    }();
    return ctrl;
}

// A star with its glow and its button at `pos` of `parent`.
struct StarParts {
    // The star picture is a child of the button, while the glow is the button's sibling. Hiding
    // the star leaves both the glow and the touch area in place, so each has to be switched by
    // itself.
    rt::Object* star = nullptr;
    rt::Object* glow = nullptr;
    rt::Button* button = nullptr;
};
StarParts MakeStar(rt::Object* parent, rt::Vec2 pos, float size) {
    StarParts s;
    // Made before the button, so that as the earlier sibling it lies behind the star.
    rt::UiImage* glow = MakeImage(parent, "StarEff", "gallery/star_fx", {size * 1.6f, size * 1.6f}, pos);
    glow->object()->add<rt::Animator>(StarGlowController());
    glow->object()->add<CalmClips>(CalmStarClips());
    s.glow = glow->object();
    rt::Object* btn = parent->create_child("StarBtn");
    btn->set_local_position({pos.x, pos.y, 0});
    btn->add<rt::UiRect>(rt::Vec2{size * 1.3f, size * 1.3f});
    // An invisible image gives the button a touch area 1.3 times the star's size. A star of 76
    // gets an area of about 99 and a glow of about 122.
    auto* hit = btn->add<rt::UiImage>();
    hit->color = rt::Color(1, 1, 1, 0);
    s.button = btn->add<rt::Button>();
    s.button->colors.pressed = rt::Color(0.85f, 0.85f, 0.85f, 1);
    rt::UiImage* star = MakeImage(btn, "Star", "gallery/star", {size, size}, {0, 0});
    star->object()->add<rt::Animator>(StarBobController());
    star->object()->add<CalmClips>(CalmStarClips());
    s.star = star->object();
    return s;
}

// A scroll view of `size` at `pos` whose content hangs from its top edge.
rt::ScrollView* MakeScroll(rt::Object* parent, const std::string& name, rt::Vec2 pos, rt::Vec2 size,
                           rt::Object** content) {
    rt::Object* view = parent->create_child(name);
    view->set_local_position({pos.x, pos.y, 0});
    view->add<rt::UiRect>(size);
    auto* scroll = view->add<rt::ScrollView>();
    // The pivot at the top centre makes the content grow downward when its height is changed
    // later. Rows inside it therefore take negative y values. The caller must pass a valid pointer
    // for the content.
    rt::Object* c = view->create_child("Content");
    c->add<rt::UiRect>(rt::Vec2{size.x, size.y}, rt::Vec2{0.5f, 1.0f});
    scroll->content = c;
    *content = c;
    return scroll;
}

// Builds one piece card. The pictures and the label stay empty, and the two animators get no
// controller here; the card's controller holds the handles through which they can be set.
rt::Object* BuildPiecePanel(rt::World& /*world*/, rt::Object* parent) {
    rt::Object* root = parent->create_child("Piece");
    root->add<rt::UiRect>(rt::Vec2{204, 300});
    auto* panel = root->add<scr_10_04_GalleryPieceStgPnlCtrl>();
    // The card: the two halves of one picture, 4:5.
    constexpr float w = 200.0f;
    // This is the height of one half. With the centre at 18 the upper half sits at 80.5 and the
    // lower at -44.5, so they meet exactly at 18 and form a card of 200 by 250.
    constexpr float h = 125.0f;
    constexpr float cy = 18.0f;
    // The shadow is 8 larger than the card and 6 lower. It spans -117 to 141 against the card's
    // -107 to 143, so it shows 10 below, 4 on either side and nothing at the top.
    rt::UiImage* shade = MakeImage(root, "Shadow", "ui/btn", {w + 8, 2 * h + 8}, {0, cy - 6});
    shade->color = rt::Color(0.3f, 0.18f, 0.14f, 0.16f);
    panel->PanelImage = MakeImage(root, "PanelImage", "", {w, h}, {0, cy + h * 0.5f});
    panel->PanelAnimtor = panel->PanelImage->object()->add<rt::Animator>();
    panel->PanelImageDown = MakeImage(root, "PanelImageDown", "", {w, h}, {0, cy - h * 0.5f});
    panel->PanelAnimtorDown = panel->PanelImageDown->object()->add<rt::Animator>();
    panel->ChangeLangText = MakeText(root, "Label", "", 32.0f, {w, 40}, {0, cy - h - 28.0f}, true, false);
    // The star's centre lies at 78, 123, just inside the card's upper right corner, so that it
    // overlaps the edge.
    const StarParts star = MakeStar(root, {w * 0.5f - 22.0f, cy + h - 20.0f}, 76.0f);
    panel->StarObj = star.star;
    panel->StarEffObj = star.glow;
    panel->StarBtn = star.button;
    return root;
}

// Puts the movie between two canvases: the black back one order below it and the skip button one
// order above. If the orders met, the picture could cover the button or the black could cover the
// picture. Without a parent the root is created directly in the world.
rt::Object* BuildMovieBg(rt::World& world, rt::Object* parent) {
    rt::Object* root = parent ? parent->create_child("GalleryMovieBg") : world.create("GalleryMovieBg");
    auto* bg = root->add<scr_10_04_GalleryMovBgCtrl>();
    rt::Object* back = root->create_child("Back");
    back->add<rt::Canvas>()->sorting_order = CTheaterTabCtrl::kMovieSortingOrder - 1;
    // The whole screen: the movie's area below stretches over it.
    back->add<rt::UiRect>()->set_stretch();
    back->add<rt::TouchBlocker>(rt::Color(0, 0, 0, 1));
    // The movie entries look this object up by name through RefSizeObjectName, so renaming it here
    // means changing BuildMoviePanel too.
    rt::Object* area = back->create_child("MovieArea");
    area->add<rt::UiRect>()->set_stretch();
    rt::Object* front = root->create_child("Front");
    front->add<rt::Canvas>()->sorting_order = CTheaterTabCtrl::kMovieSortingOrder + 1;
    front->add<rt::UiRect>()->set_stretch();
    // Bottom right of the picture, above the banner's strip.
    bg->BtnSkip = MakeButton(front, "BtnSkip", MenuText::Get(MenuText::ID::MOVIE_SKIP), BtnRole::Cancel, false,
                             {414.0f - 190.0f, -896.0f + 275.0f + 70.0f});
    return root;
}

// Builds one stage button and stores its parts in sp. The stage number counts from 0 while object
// names count from 1, so stage 0 becomes "Stage1"; the extra stage is named "StageEX".
void BuildStageButton(rt::Object* row, Window::CStagePanelCtrl& sp, int stage, float x) {
    constexpr float kSize = 100.0f;
    rt::Object* o = row->create_child(stage == ToInt(eSTAGE_ID::StageEX) ? std::string("StageEX")
                                                                         : "Stage" + std::to_string(stage + 1));
    o->set_local_position({x, 0, 0});
    o->add<rt::UiRect>(rt::Vec2{kSize, kSize});
    auto* btn = o->add<rt::Button>();
    btn->colors.fade_duration = 0.06f;
    rt::UiImage* icon = MakeImage(o, "Unlock", GalleryStageButtonArt(stage), {kSize, kSize}, {0, 0});
    // The icon is the surface that receives the button's touches, so it has to accept raycasts
    // itself.
    icon->raycast_target = true;
    btn->target_graphic = icon;
    auto* col = o->add<scr_10_00_BtnColorControl>();
    col->m_MyButton = btn;
    col->m_SelectColor = rt::Color(1, 1, 1, 1);
    col->m_NotSelectColor = rt::Color(0.62f, 0.58f, 0.58f, 1);
    rt::Object* lock = o->create_child("Lock");
    lock->add<rt::UiRect>(rt::Vec2{kSize, kSize});
    // The names of these three children are the paths used by the lock clips. Reveal has the same
    // picture and size as the icon, so once the opening clip has ended, changing from the lock
    // group to the icon shows no difference.
    MakeImage(lock, "Reveal", GalleryStageButtonArt(stage), {kSize, kSize}, {0, 0});
    MakeImage(lock, "Cover", "home/stage_btn_locked", {kSize, kSize}, {0, 0});
    MakeImage(lock, "Lock", "home/lock_closed", {52, 60}, {0, -6});
    sp.LockAnim = lock->add<rt::Animator>(LockController());
    lock->add<CalmClips>(CalmLockClips());
    rt::UiImage* mark = MakeImage(o, "NewMark", "home/menu_new", {40, 40}, {kSize * 0.5f - 10, kSize * 0.5f - 10});
    sp.SelectStgBtn = btn;
    sp.SelectStgBtnCol = col;
    sp.SelectStgBtnNewMark = mark->object();
    // The lock group and the plain icon are stored separately, so the window can switch between
    // the locked and the unlocked look.
    sp.LockObj = lock;
    sp.UnlockObj = icon->object();
    // Holds a template name, not an object; the name is the one registered at the end for
    // BuildPiecePanel.
    sp.StagePanelCtrl = kPiecePanelTemplate;
    for (int i = 0; i < Window::kPieceSlots; ++i) {
        const int level = i + 1;
        if (level > Window::kPieceCount) continue;  // the fifteenth slot stays empty
        // Both halves go to the same index, which keeps the pair together. For stage 0 and level 3
        // these are "gallery/piece_1_03_up" and "gallery/piece_1_03_dn".
        sp.LvPanelSprs[static_cast<std::size_t>(i)] = GalleryPieceArt(stage, level, true);
        sp.LvPanelDwnSprs[static_cast<std::size_t>(i)] = GalleryPieceArt(stage, level, false);
    }
}

// Builds one theater row centred on y and fills the movie's entry in mp: picture, clip, music and
// the handles of the row.
void BuildMoviePanel(rt::Object* content, CTheaterTabCtrl::CMovPanelCtrl& mp, int movie, float y) {
    rt::Object* o = content->create_child("Movie" + std::to_string(movie + 1));
    o->set_local_position({0, y, 0});
    o->add<rt::UiRect>(rt::Vec2{640, 150});
    auto* panel = o->add<scr_10_04_GalleryTheaterMovPnlCtrl>();
    rt::Object* select = o->create_child("SelectBtn");
    select->add<rt::UiRect>(rt::Vec2{640, 150});
    auto* plate = select->add<rt::UiImage>("ui/btn_wide");
    plate->color = rt::Color::rgb(0xfff1e2);
    auto* btn = select->add<rt::Button>();
    btn->colors.pressed = rt::Color(0.9f, 0.86f, 0.82f, 1);
    btn->colors.fade_duration = 0.06f;
    rt::UiImage* frame = MakeImage(select, "Frame", "ui/btn", {210, 128}, {-196, 0});
    frame->color = rt::Color::rgb(0x5b3f3c);
    rt::UiImage* pic = MakeImage(select, "PanelImage", "", {190, 110}, {-196, 0});
    pic->preserve_aspect = true;
    pic->image_size = {1, 1};
    rt::UiText* label = MakeText(select, "Label", "", 44.0f, {280, 70}, {104, 0}, true, false, rt::HAlign::Left);
    MakeImage(select, "Play", "ui/play", {60, 60}, {262, 0});
    // The star belongs to the row and not to the select button. It is made after that button, so
    // it lies over the picture's corner and takes its own presses there.
    const StarParts star = MakeStar(o, {-290, 48}, 64.0f);
    panel->PanelImage = pic;
    panel->ChangeLangText = label;
    panel->SelectBtn = btn;
    panel->StarObj = star.star;
    panel->StarEffObj = star.glow;
    panel->StarBtn = star.button;
    mp.MoviePanelCtrl = panel;
    // Indexed directly by the movie number, so the order must follow eMOVIE_TYPE, and a movie
    // added there needs a picture here as well.
    static const char* const kPictures[] = {"logo/title",       "home/stage_btn_1", "home/stage_btn_2",
                                            "home/stage_btn_3", "home/stage_btn_4", "home/stage_btn_5",
                                            "home/hard_crown"};
    mp.MovieImage = kPictures[movie];
    const auto type = static_cast<eMOVIE_TYPE>(movie);
    mp.MovieClip = CTheaterTabCtrl::MovieClipName(type);
    mp.BGMClip = CTheaterTabCtrl::MovieMusicName(type);
    // The opening's music loops under its movie; the endings' play once.
    mp.IsBGMLoop = type == eMOVIE_TYPE::OP;
    mp.RefSizeObjectName = "MovieArea";
}

// Builds the window from the top down. Both pages have to exist before the tabs are made, because
// each tab is given the page it belongs to.
rt::Object* BuildGallery(rt::World& world, rt::Object* parent) {
    Frame f = MakeFrame(parent, world, "PupMsg_Gallery", kWindowHeight);
    auto* w = f.root->add<Window>();
    w->m_Canvas = f.canvas;
    w->m_PopPanel = f.panel;
    w->m_BatsuButton = f.close;
    w->m_Frame.m_Title = f.title;
    f.title->set_text(T(ID::GALLERY_00));
    w->SelectTabSE = Sound("se_tab");
    w->GetPresentBtnPushSE = Sound("se_get_item");

    // With a height of 1500 the top is at 750, which puts the tab bar at 610 and the stage row at
    // 478.
    const float top = kWindowHeight * 0.5f;
    rt::Object* bar = MakeTabBar(f.panel, {0, top - 140.0f}, 620.0f);

    // The pieces.
    rt::Object* piecePage = f.panel->create_child("PiecePage");
    piecePage->add<rt::UiRect>(rt::Vec2{kPanelWidth, kWindowHeight});
    auto& pieces = w->PieceTabCtrl;
    pieces.SelectStgSE = Sound("se_stage_select");
    pieces.UnlockSE = Sound("se_key");
    rt::Object* row = piecePage->create_child("StageButtons");
    row->set_local_position({0, top - 272.0f, 0});
    row->add<rt::UiRect>(rt::Vec2{660, 110});
    // The offset of 2.5 centres six buttons: stage 0 stands at -275 and stage 5 at 275. The pitch
    // of 110 leaves a gap of 10 between buttons 100 wide.
    for (int s = 0; s < Window::kStageCount; ++s)
        BuildStageButton(row, pieces.StagePanelCtrls[static_cast<std::size_t>(s)], s,
                         (static_cast<float>(s) - 2.5f) * 110.0f);
    // The content gets no cards here. It is handed to the piece tab as the parent for cards made
    // from the template.
    rt::Object* pieceContent = nullptr;
    pieces.ScrollCtrl = MakeScroll(piecePage, "PieceScroll", {0, -140}, {660, 1100}, &pieceContent);
    pieces.StagePanelParentObj = pieceContent;

    // The theater.
    rt::Object* theaterPage = f.panel->create_child("TheaterPage");
    theaterPage->add<rt::UiRect>(rt::Vec2{kPanelWidth, kWindowHeight});
    auto& theater = w->TheaterTabCtrl;
    theater.SelectMovSE = Sound("se_movie_select");
    theater.MovieBgCtrl = kMovieBgTemplate;
    rt::Object* movieContent = nullptr;
    theater.ScrollCtrl = MakeScroll(theaterPage, "TheaterScroll", {0, -45}, {660, 1190}, &movieContent);
    constexpr float kMoviePitch = 166.0f;
    // Rows are placed by their centres below the content's top edge. The first is at -95 and the
    // second at -261, so rows 150 high stand 16 apart.
    for (int m = 0; m < ToInt(eMOVIE_TYPE::nMax); ++m)
        BuildMoviePanel(movieContent, theater.MoviePanelCtrls[static_cast<std::size_t>(m)], m,
                        -(12.0f + kMoviePitch * (static_cast<float>(m) + 0.5f)));
    // The height covers the pitch of each row plus 12 at either end, matching the offset used
    // above. Seven rows would need 1186. Without this the content would keep the height of the
    // view, however many rows it holds.
    if (auto* r = movieContent->get<rt::UiRect>()) r->size.y = 24.0f + kMoviePitch * ToInt(eMOVIE_TYPE::nMax);

    // Two tabs 290 wide at -152 and 152 leave 14 between them and fit within the bar of 620.
    w->SelPieceTabCtrl = MakeSelectTab(bar, "SelPieceTab", T(ID::GALLERY_01), -152.0f, 290.0f, piecePage);
    w->SelThaterTabCtrl = MakeSelectTab(bar, "SelTheaterTab", T(ID::GALLERY_02), 152.0f, 290.0f, theaterPage);
    return f.root;
}

// Builds the present window with empty texts; its Start writes the caption, the amount and the
// stock line.
rt::Object* BuildGalleryGetItem(rt::World& world, rt::Object* parent) {
    const float h = 940.0f;
    Frame f = MakeFrame(parent, world, "PupMsg_GalleryGetItem", h);
    auto* w = f.root->add<scr_10_04_MsgWindowGalleryGetItemCtrl>();
    w->m_Canvas = f.canvas;
    w->m_PopPanel = f.panel;
    w->m_BatsuButton = f.close;
    f.title->set_text(T(ID::GALLERY_05));
    w->ItemImage = MakeImage(f.panel, "ItemImage", "ui/coin", {180, 180}, {0, 270});
    w->ItemText = MakeText(f.panel, "ItemText", "", 38.0f, {620, 70}, {0, 134}, true, false);
    // The counter and the stock line share this group, so switching off NumObj hides both at once
    // when there is nothing to count.
    rt::Object* num = f.panel->create_child("Num");
    num->add<rt::UiRect>(rt::Vec2{kPanelWidth, 200});
    num->set_local_position({0, 70, 0});
    w->NumObj = num;
    rt::Object* countRow = MakeRow(num, "AddNum", {0, -20}, false, 0.0f);
    MakeText(countRow, "Times", "x", 48.0f, {48, 64}, {0, -6}, true, false);
    auto* counter = countRow->add<scr_10_00_CmnNumImageControl>();
    counter->m_ArrayNumberSprite = scr_10_00_CmnNumBaseControl::DefaultDigitSprites();
    // A starting value; Start sets the digit limit again to suit a coin or a skill.
    counter->m_NumOfDigits = CMsgWinItemEtcPrm::COIN_NUM_MAX_DIGITS;
    counter->m_ImageNumBase = MakeImage(countRow, "Digit", "ui/num_0", {46, 64}, {0, 0});
    w->AddNumCtrl = counter;
    rt::Object* line = MakeRow(num, "Stock", {0, -110}, false, 10.0f);
    w->NumTextPreFix = MakeText(line, "PreFix", "", 32.0f, {300, 60}, {0, 0}, false, false);
    w->NumTextBef = MakeText(line, "BefNum", "", 36.0f, {80, 60}, {0, 0}, true, false);
    w->NumArrowImage = MakeImage(line, "Arrow", "ui/arrow", {32, 38}, {0, 0})->object();
    w->NumTextAft = MakeText(line, "AftNum", "", 36.0f, {80, 60}, {0, 0}, true, false);
    w->NumTextEndFix = MakeText(line, "EndFix", "", 32.0f, {40, 60}, {0, 0}, false, false);
    w->CoinSprite = "ui/coin";
    // The position in this list is the skill's number, so the order matters. The empty first entry
    // makes Start hide the picture for number 0.
    w->SkillSprites = {"", "ui/skill_back", "ui/skill_change", "ui/skill_clean", "ui/skill_lvup"};
    rt::Object* buttons = MakeRow(f.panel, "Buttons", {0, -h * 0.5f + 190.0f}, true, 22.0f);
    w->BtnAds = MakeButton(buttons, "BtnAds", T(ID::LOGINBNS_08), BtnRole::Ads, true);
    MakeImage(w->BtnAds->object(), "Play", "ui/play", {50, 50}, {-220, 6});
    // Makes room for the play mark, which covers -245 to -195. The label, moved to 30 and cut to a
    // width of 420, covers -180 to 240 and so stays clear of it.
    if (rt::Object* label = w->BtnAds->object()->find("Label")) {
        label->set_local_position({30, 6, 0});
        label->get<rt::UiRect>()->size.x = 420.0f;
    }
    // Start switches this object by m_IsEnableAds, and it is the button's parent, not the button.
    // It must not also hold BtnOK, or hiding the offer would take OK away with it.
    w->ObjBtnAds = w->BtnAds->object()->parent();
    w->BtnOK = MakeButton(buttons, "BtnOK", T(ID::OK), BtnRole::Ok, true);
    return f.root;
}

}  // namespace

// Composes the picture name of one half of a piece. The stage is written from 1 and the level with
// two digits: stage 1, level 7, lower half gives "gallery/piece_2_07_dn", while the extra stage
// has "ex" in place of its number.
std::string GalleryPieceArt(int stage, int level, bool upper) {
    char name[64];
    const bool ex = stage == ToInt(eSTAGE_ID::StageEX);
    // The temporary string from to_string lives until the end of this call, so its c_str() may be
    // passed directly; a pointer kept from an earlier statement would dangle.
    std::snprintf(name, sizeof name, "gallery/piece_%s_%02d_%s", ex ? "ex" : std::to_string(stage + 1).c_str(), level,
                  upper ? "up" : "dn");
    return name;
}

// Numbered stages share the home screen's button pictures, so stage 0 gives "home/stage_btn_1".
// The extra stage has a picture of its own in the gallery folder.
std::string GalleryStageButtonArt(int stage) {
    if (stage == ToInt(eSTAGE_ID::StageEX)) return "gallery/stage_btn_ex";
    return "home/stage_btn_" + std::to_string(stage + 1);
}

// The two windows are registered under names made by MsgWindowTemplateName, the two parts under
// the plain constants, because the stage and theater data hold exactly those strings.
void RegisterGalleryWindowTemplates(rt::World& world) {
    world.templates().add(MsgWindowTemplateName("Gallery"), BuildGallery);
    world.templates().add(MsgWindowTemplateName("GalleryGetItem"), BuildGalleryGetItem);
    world.templates().add(kPiecePanelTemplate, BuildPiecePanel);
    world.templates().add(kMovieBgTemplate, BuildMovieBg);
}
