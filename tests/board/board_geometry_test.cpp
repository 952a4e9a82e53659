// The stage board as built: cells, links and their layout on screen, the panel templates, and the
// frame order of the board's components.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board_test_support.h"

namespace {

using board_test::BoardTest;
using board_test::kFrame;
using eDIR_LIST = scr_02_00_PnlControl::eDIR_LIST;

// Degrees counter-clockwise from the screen's right, in -180 to 180, with y pointing up; z is
// ignored. Equal steps right and up give 45, right and down give -45.
float ScreenAngle(rt::Vec3 from, rt::Vec3 to) {
    return std::atan2(to.y - from.y, to.x - from.x) * 180.0f / 3.14159265f;
}

using BoardGeometry = BoardTest;

// Cells are numbered down each column, index = column * 4 + row. Cell 6 is column 1, row 2, so its
// neighbours are 5 above, 7 below, 2 to the left and 10 to the right. At a wall the link must be
// null.
TEST_F(BoardGeometry, CellsAreLinkedAndTheWallsFaceTheDiagonals) {
    ASSERT_EQ(mng->m_PnlCtrls.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        scr_02_00_PnlControl* cell = Cell(i);
        // The object's name and the cell's index have to agree, since other tests look cells up by
        // path.
        EXPECT_EQ(world.find("Board/Cell" + std::to_string(i)), cell->object());
        const int column = i / 4;
        const int row = i % 4;
        EXPECT_EQ(cell->m_ThisUpObj.get(), row > 0 ? Cell(i - 1) : nullptr);
        EXPECT_EQ(cell->m_ThisDownObj.get(), row < 3 ? Cell(i + 1) : nullptr);
        EXPECT_EQ(cell->m_ThisLeftObj.get(), column > 0 ? Cell(i - 4) : nullptr);
        EXPECT_EQ(cell->m_ThisRightObj.get(), column < 3 ? Cell(i + 4) : nullptr);
        const rt::Vec3 p = cell->object()->world_position();
        // A move Right travels toward the upper right of the screen, Down toward the lower right.
        if (column < 3) {
            const rt::Vec3 q = Cell(i + 4)->object()->world_position();
            EXPECT_NEAR(ScreenAngle(p, q), 45.0f, 1e-3f);
            // 1.1 is the distance between neighbouring cell centres. The 45 degree turn of the
            // board changes the direction of a step but not its length.
            EXPECT_NEAR((q - p).xy().length(), 1.1f, 1e-4f);
        }
        if (row < 3) {
            const rt::Vec3 q = Cell(i + 1)->object()->world_position();
            EXPECT_NEAR(ScreenAngle(p, q), -45.0f, 1e-3f);
            EXPECT_NEAR((q - p).xy().length(), 1.1f, 1e-4f);
        }
    }
    // Cell 12, the top-right corner of the board, is the topmost on screen; cell 3 the lowest.
    EXPECT_NEAR(Cell(12)->object()->world_position().x, 0.0f, 1e-4f);
    // Each step Right raises a cell by 1.1 / sqrt(2), about 0.78, and each step Down lowers it by
    // as much. Cell 12 is three columns from cell 0 and three rows from cell 15, so it lies about
    // 2.33 above both.
    EXPECT_GT(Cell(12)->object()->world_position().y, Cell(15)->object()->world_position().y);
    EXPECT_GT(Cell(12)->object()->world_position().y, Cell(0)->object()->world_position().y);
    EXPECT_LT(Cell(3)->object()->world_position().y, Cell(0)->object()->world_position().y);
}

TEST_F(BoardGeometry, PanelTemplatesCarryTheirLevelAndHiddenCat) {
    for (int level = 1; level <= 14; ++level) {
        SCOPED_TRACE(level);
        const std::string name = stage_board::PanelTemplateName(level);
        ASSERT_TRUE(world.templates().has(name));
        // The list is indexed by the level itself, so level 1 is at entry 1 and not at entry 0.
        EXPECT_EQ(mng->m_ListFieldPut[static_cast<std::size_t>(level)], name);
        // Checked on a live copy because the parts are reached through pointers that have to be
        // set on each instance. The copy is destroyed at the end of the round so that panels do
        // not pile up on the field.
        rt::Object* obj = world.instantiate(name, world.find("Board/PnlField"));
        auto* orn = obj->get<scr_02_00_OrnamentControl>();
        ASSERT_NE(orn, nullptr);
        EXPECT_EQ(ToInt(orn->m_PanelLevel), level);
        EXPECT_TRUE(orn->m_PnlSpriteRender && orn->m_PnlBaseSpriteRender && orn->m_CatSpriteRender);
        EXPECT_TRUE(orn->m_PnlAnim && orn->m_PnlBaseAnim && orn->m_CatAnim);
        EXPECT_FALSE(orn->GetActiveCatObj());
        obj->destroy();
    }
    EXPECT_EQ(stage_board::PanelTemplateName(1), "pnl_01");
}

// The manager's step group must lie strictly between the controller's and the pieces': it acts on
// what the controller did in the same frame, and the panels then see the board's new state.
TEST_F(BoardGeometry, BoardStepsBeforeItsPanelsAndTheCatEffectFollowsTheCat) {
    EXPECT_LT(mng->step_group(), kStepPieces);
    EXPECT_GT(mng->step_group(), kStepController);
    // A single level 2 panel in cell 0 with the cat on it. Moving Right takes it along row 0
    // through cells 4 and 8 to the wall at cell 12.
    Place({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
    mng->FieldObjSkillTutoSetUp({});  // switches the cat effect on
    ASSERT_TRUE(mng->MovePosition(eDIR_LIST::Right));
    ASSERT_GT(RunMove(), 0);
    // One more frame after the move has finished, so that the effect is compared with the cat at
    // rest.
    world.step(kFrame);
    // The position of the destination cell stands in for the cat's, so the check also fails if the
    // panel stopped short. The effect keeps a z 0.1 below the cell's.
    const rt::Vec3 cat = Cell(12)->object()->world_position();
    const rt::Vec3 eff = world.find("Board/CatEffect")->world_position();
    EXPECT_NEAR(eff.x, cat.x, 1e-4f);
    EXPECT_NEAR(eff.y, cat.y, 1e-4f);
    EXPECT_NEAR(eff.z, cat.z - 0.1f, 1e-4f);
}

}  // namespace
