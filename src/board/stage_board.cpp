/*
 * Builds the board's object tree and returns its manager already wired. The frame and tiles come
 * first, then the cells are linked to their neighbours and the panel templates are registered by
 * name, so pieces can be made later from a level. After that the manager receives its cells,
 * sounds, images and materials, which the skill and result code depends on. The square index is
 * shared throughout: it runs down a column before moving to the next one.
 */
#include "board/stage_board.h"

#include "board/back_skill_effect.h"
#include "board/field_push_act_object.h"

#include <cstdio>
#include <string>
#include <vector>

#include "board/board_sounds.h"
#include "board/board_visuals.h"
#include "board/get_prefab_control.h"
#include "board/ornament_control.h"
#include "board/pnl_control.h"
#include "board/pnl_manager.h"
#include "runtime/audio_source.h"
#include "runtime/clip_library.h"
#include "runtime/sprite.h"

namespace stage_board {

// Pads to two digits, so level 3 gives "pnl_03" and level 12 gives "pnl_12". The registered
// templates and the manager's list both take their names from here and so agree.
std::string PanelTemplateName(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "pnl_%02d", level);
    return name;
}

// Centres the grid on the origin with row 0 at the top. If a column had four rows, index 6 would
// be column 1, row 2, with mid at 1.5, so x and y would both be minus half a pitch. The same mid
// serves both axes, which assumes as many columns as rows.
rt::Vec3 CellLocalPosition(int index) {
    const int column = index / kFieldVertical;
    const int row = index % kFieldVertical;
    const float mid = (kFieldVertical - 1) * 0.5f;
    return {(static_cast<float>(column) - mid) * kCellPitch, (mid - static_cast<float>(row)) * kCellPitch, 0.0f};
}

void RegisterPanelTemplates(rt::World& world) {
    for (int level = board_visuals::kMinLevel; level <= board_visuals::kMaxLevel; ++level) {
        const std::string name = PanelTemplateName(level);
        // The name and level are captured by value because the factory runs later, when the loop's
        // variables are gone.
        world.templates().add(name, [name, level](rt::World& w, rt::Object* parent) {
            rt::Object* root = w.create(name, parent);
            auto* orn = root->add<scr_02_00_OrnamentControl>();
            // The result count sorts by this level and takes the panel's value from it.
            orn->m_PanelLevel = static_cast<ePANEL_LEVEL>(level);
            const PanelVisual v = BuildPanelVisual(w, root, level);
            orn->m_PnlAnim = v.face_anim;
            orn->m_PnlSpriteRender = v.face_sprite;
            orn->m_PnlBaseAnim = v.base_anim;
            orn->m_PnlBaseSpriteRender = v.base_sprite;
            orn->m_CatAnim = v.cat_anim;
            orn->m_CatSpriteRender = v.cat_sprite;
            orn->m_CatObj = v.cat;
            orn->m_CleanObj = v.clean;
            orn->m_ChangeObj = v.change;
            orn->m_LvUpObj = v.lvup;
            orn->m_ResultEff = v.result;
            // A new panel never shows the cat until the board gives it.
            orn->SetActiveCatObj(false);
            return root;
        });
    }
}

}  // namespace stage_board

namespace {

// The point display over the board and the coin number under it, hidden until the count. They do
// not turn with the board.
void BuildResultDisplays(rt::World& world, rt::Object* parent, scr_02_00_PnlManager& mng) {
    // Hung on the board's parent, or on the world without one, because the board's root is
    // rotated.
    rt::Object* bonus = parent ? parent->create_child("Bonus") : world.create("Bonus");
    bonus->set_local_position({0, 0, -2.0f});
    rt::Object* plate = bonus->create_child("Plate");
    plate->set_local_position({0, 0.55f, 0.1f});
    plate->add<rt::SpriteRenderer>("stage/ribbon", rt::Vec2{5.4f, 1.44f});
    constexpr float kDigitW = 0.56f;
    // The digits get a group of their own so that AddPointScore can centre them without moving the
    // plate or the coins.
    rt::Object* points = bonus->create_child("Points");
    // Seven places, to match kPointDigits in the result count, from the highest digit on the left
    // at x -1.68 to the last at 1.68. AddPointScore measures the pitch from the first two.
    for (int i = 0; i < 7; ++i) {
        rt::Object* d = points->create_child("Point" + std::to_string(i));
        d->set_local_position({(static_cast<float>(i) - 3.0f) * kDigitW, 0.62f, 0});
        auto* s = d->add<rt::SpriteRenderer>("ui/num_0", rt::Vec2{0.6f, 0.84f});
        d->set_active(false);
        mng.m_NumSpriteDigit.emplace_back(s);
    }
    rt::Object* coins = bonus->create_child("Coins");
    coins->set_local_position({0, -0.75f, 0});
    rt::Object* coin = coins->create_child("Coin");
    coin->set_local_position({-1.0f, 0, 0});
    coin->add<rt::SpriteRenderer>("ui/coin", rt::Vec2{0.95f, 0.95f});
    rt::Object* tmpl = coins->create_child("Num");
    tmpl->set_local_position({-0.3f, 0, 0});
    auto* get = coins->add<scr_02_00_GetPrefabControl>();
    get->m_NumObj = tmpl->add<rt::SpriteRenderer>("ui/num_0", rt::Vec2{0.5f, 0.7f});
    for (int d = 0; d < 10; ++d)
        get->m_NumSpriteList[static_cast<std::size_t>(d)] = "ui/num_" + std::to_string(d);
    tmpl->set_active(false);
    coins->set_active(false);
    bonus->set_active(false);
    mng.m_BonusObj = bonus;
    mng.m_GetPref = get;
}

}  // namespace

scr_02_00_PnlManager* BuildStageBoard(rt::World& world, rt::Object* parent,
                                      const std::function<scr_02_00_PnlManager*(rt::Object&)>& makeManager) {
    using stage_board::CellLocalPosition;
    rt::Object* root = world.create("Board", parent);
    // The rotation sits on the root alone, so positions below it are given as if the board were
    // upright.
    root->set_local_rotation(stage_board::kBoardRotation);

    rt::Object* frame = root->create_child("Frame");
    frame->set_local_position({0, 0, 0.2f});
    // Collects the frame and the tiles. It becomes m_BaseField, which the Back flash recolours and
    // the result fades.
    std::vector<rt::Handle<rt::SpriteRenderer>> tray;
    tray.emplace_back(
        frame->add<rt::SpriteRenderer>("board/frame", rt::Vec2{board_visuals::kFrameSize, board_visuals::kFrameSize}));

    std::vector<scr_02_00_PnlControl*> cells;
    for (int i = 0; i < kSquareCount; ++i) {
        rt::Object* obj = root->create_child("Cell" + std::to_string(i));
        obj->set_local_position(CellLocalPosition(i));
        rt::Object* tile = obj->create_child("Tile");
        tile->set_local_position({0, 0, 0.1f});
        tray.emplace_back(
            tile->add<rt::SpriteRenderer>("board/cell", rt::Vec2{board_visuals::kCellSize, board_visuals::kCellSize}));
        rt::Object* mask = obj->create_child("col_lock");
        mask->set_active(false);
        auto* cell = obj->add<scr_02_00_PnlControl>();
        cell->m_TutoDummyMask = mask;
        // Half the pitch, so that the areas of neighbouring cells meet without a gap or an
        // overlap.
        obj->add<scr_02_00_FieldPushActObject>()->m_HalfSize = stage_board::kCellPitch * 0.5f;
        cells.push_back(cell);
    }
    // A second pass, since a link may point to a cell made later. Up and down are one index away,
    // left and right a whole column: with four rows, cell 5 has 4, 6, 1 and 9. At the edges the
    // link is left unset.
    for (int i = 0; i < kSquareCount; ++i) {
        const int row = i % kFieldVertical;
        const int column = i / kFieldVertical;
        scr_02_00_PnlControl* cell = cells[static_cast<std::size_t>(i)];
        if (row > 0) cell->m_ThisUpObj = cells[static_cast<std::size_t>(i - 1)];
        if (row < kFieldVertical - 1) cell->m_ThisDownObj = cells[static_cast<std::size_t>(i + 1)];
        if (column > 0) cell->m_ThisLeftObj = cells[static_cast<std::size_t>(i - kFieldVertical)];
        if (column < kFieldWidth - 1) cell->m_ThisRightObj = cells[static_cast<std::size_t>(i + kFieldVertical)];
    }

    rt::Object* field = root->create_child("PnlField");

    rt::Object* catEffect = root->create_child("CatEffect");
    BuildCatEffectVisual(catEffect);
    catEffect->set_active(false);

    rt::Object* phase = root->create_child("Phase");
    rt::Animator* dummy = BuildDummyAnimator(phase);

    rt::ClipLibrary& clips = rt::ClipLibrary::shared();
    // One clip stands for the whole set: if it is present, the shared library was filled by an
    // earlier build.
    if (!clips.contains("se_slide")) RegisterBoardSounds(clips);
    auto* source = root->add<rt::AudioSource>();

    stage_board::RegisterPanelTemplates(world);

    // The manager is used without a check below, so makeManager must return a valid one.
    scr_02_00_PnlManager* mng = makeManager ? makeManager(*root) : root->add<scr_02_00_PnlManager>();
    // Added in index order, so that a place in m_PnlCtrls is also the square's index in the model.
    for (scr_02_00_PnlControl* cell : cells)
        mng->m_PnlCtrls.emplace_back(cell);
    // The empty entry at 0 lets the list be indexed by level: entry 3 is "pnl_03".
    mng->m_ListFieldPut.assign(1, std::string());
    for (int level = 1; level <= board_visuals::kMaxLevel; ++level) {
        mng->m_ListFieldPut.push_back(stage_board::PanelTemplateName(level));
    }
    mng->m_PnlFieldObj = field;
    mng->m_CatEffectObj = catEffect;
    mng->m_DummyAnimator = dummy;
    mng->m_SeSource = source;
    mng->m_SE_Slide = clips.get("se_slide");
    mng->m_SE_Marge = clips.get("se_marge");
    mng->m_SE_Reach = clips.get("se_reach");
    mng->m_SE_MargeFinish = clips.get("se_marge_finish");
    mng->m_SE_Zoom = clips.get("se_zoom");
    mng->m_SE_CountUp = clips.get("se_count_up");
    mng->m_SE_Whell = clips.get("se_count_wheel");
    mng->m_SE_CountEnd = clips.get("se_count_end");
    mng->m_SE_Bonus = clips.get("se_bonus");
    mng->m_BackSkillObj = BackSkillEffect::Build(root)->object();
    mng->m_SE_Back = clips.get("se_skill_back");
    mng->m_SE_Change = clips.get("se_skill_change");
    mng->m_SE_Clean = clips.get("se_skill_clean");
    mng->m_SE_LvUp = clips.get("se_skill_lvup");
    mng->m_BaseField = tray;
    // The zoom eases in and out.
    mng->m_ZoominCurve = [](float c) { return c * c * (3.0f - 2.0f * c); };
    // A counted panel glows pale.
    mng->m_WhiteMaterial.name = "white";
    // The Back flash starts from this same material, so a change here shows there as well as on
    // the counted panels.
    mng->m_WhiteMaterial.enable_keyword("_EMISSION");
    mng->m_WhiteMaterial.set_color("_EmissionColor", {0.55f, 0.55f, 0.55f, 1.0f});
    for (int d = 0; d < 10; ++d)
        mng->m_NumSpriteList[static_cast<std::size_t>(d)] = "ui/num_" + std::to_string(d);
    BuildResultDisplays(world, parent ? parent : nullptr, *mng);
    // The array's size sets how many cat sounds are looked up, starting from "se_cat_0"; a larger
    // array needs more registered clips.
    for (std::size_t i = 0; i < mng->m_SE_Cats.size(); ++i) {
        mng->m_SE_Cats[i] = clips.get("se_cat_" + std::to_string(i));
    }
    return mng;
}
