// Panel pieces: travel (linear and the eased clear travel), the clear fade, skill and appear ends,
// the cat's entry and sway by cell, the shared phase, and the Back skill's white copies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "board_test_support.h"
#include "runtime/anim/clip.h"
#include "runtime/anim/controller.h"

namespace {

using board_test::BoardTest;
using board_test::E;
using board_test::kFrame;
using eDIR_LIST = scr_02_00_PnlControl::eDIR_LIST;
using eINOUT_TYPE = scr_02_00_OrnamentControl::eINOUT_TYPE;

// Compares axis by axis within tol. A mismatch is recorded but does not stop the test, so a loop
// that calls this can report several frames.
void ExpectNear(rt::Vec3 a, rt::Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

using BoardPieces = BoardTest;

TEST_F(BoardPieces, NormalTravelIsLinearAndEndsOnTheTarget) {
    Place({3, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E});
    // The panel is fetched before the move because the model changes at once: after the swipe it
    // belongs to cell 12, the far end of the row 0, 4, 8, 12. Its travel time must also be in
    // place before the swipe starts the travel.
    scr_02_00_OrnamentControl* orn = Cell(0)->Orn();
    orn->m_SetMoveWaitTime = 0.3f;
    ASSERT_TRUE(mng->MovePosition(eDIR_LIST::Right));
    const rt::Vec3 start = orn->m_SourceTrans;
    const rt::Vec3 target = orn->m_MoveTrans;
    // Makes sure the panel has a real distance to cover. With start and target almost equal, the
    // position check in the loop would pass whatever the motion was.
    ASSERT_GT((target - start).xy().length(), 3.0f);
    float t = 0.0f;
    while (orn->GetIsMoving()) {
        world.step(kFrame);
        t += kFrame;
        // The panel covers equal distance in equal time: at t = 0.1 it is a third of the way. The
        // frame that ends the travel is left out because t may then exceed 0.3 and the formula
        // would point past the target.
        if (orn->GetIsMoving()) ExpectNear(orn->object()->local_position(), start + (target - start) * (t / 0.3f));
        // Bounds the loop, so a panel that never stops fails the test instead of hanging it.
        ASSERT_LT(t, 1.0f);
    }
    // Compared without tolerance, since the last step has to land on the target itself and not
    // merely close to it.
    EXPECT_EQ(orn->object()->local_position(), target);
    ExpectNear(orn->object()->world_position(), Cell(12)->object()->world_position());
}

TEST_F(BoardPieces, ClearTravelFollowsTheCurveAndEndsExactlyOnTarget) {
    Place({E, 3, E, E, E, E, E, E, E, E, E, E, E, E, E, E});
    scr_02_00_OrnamentControl* orn = Cell(1)->Orn();
    ASSERT_TRUE(mng->MovePosition(eDIR_LIST::Right));
    const auto curve = [](float c) { return c * c; };
    // Called after the swipe and on cell 13, which already holds the panel although it has yet to
    // travel there. This gives the running travel its 1.5 s length and its curve.
    Cell(13)->ClearMargeWaitTime(1.5f, curve);
    const rt::Vec3 start = orn->m_SourceTrans;
    const rt::Vec3 d = orn->m_MoveTrans - start;
    float t = 0.0f;
    int frames = 0;
    while (orn->GetIsMoving()) {
        world.step(kFrame);
        t += kFrame;
        ++frames;
        if (orn->GetIsMoving()) {
            const float c = t / 1.5f;
            // The share of the distance covered is c times curve(c), here c cubed. At t = 0.75, c
            // is 0.5 and the panel has gone 0.5 * 0.25 = 0.125 of the way.
            ExpectNear(orn->object()->local_position(), start + d * (c * curve(c)), 2e-4f);
        }
        ASSERT_LT(frames, 60);
    }
    EXPECT_GE(t, 1.5f - 1e-4f);
    EXPECT_EQ(orn->object()->local_position(), orn->m_MoveTrans);
}

TEST_F(BoardPieces, ClearFadeTakesAlphaFromOneToZeroExceptOnTheLandingCell) {
    Place({2, E, E, E, E, E, E, E, E, E, E, E, 4, E, E, E}, 12);
    for (int i : {0, 12}) {
        // Neither panel travels in this test, so the 1.5 s serves as the length of the fade and
        // the curve can stay empty.
        Cell(i)->ClearMargeWaitTime(1.5f, {});
        Cell(i)->SetClearFade();
    }
    Cell(12)->SetIsFade(true);  // where the cat lands stays visible
    scr_02_00_OrnamentControl* fading = Cell(0)->Orn();
    scr_02_00_OrnamentControl* kept = Cell(12)->Orn();
    float t = 0.0f;
    // Fifty frames last about 1.67 s, a little longer than the fade, so the last frames check that
    // alpha stays at 0 instead of going negative. At t = 0.5 the expected alpha is 2/3.
    for (int f = 0; f < 50; ++f) {
        world.step(kFrame);
        t += kFrame;
        const float expected = std::max(0.0f, 1.0f - t / 1.5f);
        EXPECT_NEAR(fading->m_PnlSpriteRender->material.get_color("_Color").a, expected, 1e-4f) << "t " << t;
        EXPECT_NEAR(fading->m_PnlBaseSpriteRender->material.get_color("_Color").a, expected, 1e-4f);
        EXPECT_FLOAT_EQ(kept->m_PnlSpriteRender->material.get_color("_Color").a, 1.0f);
    }
    EXPECT_FALSE(fading->m_IsFade);
}

// A base controller with a 0.5 s Change out-animation and a 0.3 s entry before the idle loop.
std::shared_ptr<const rt::AnimatorController> TestBaseController() {
    auto out = std::make_shared<rt::AnimationClip>("out", 0.5f);
    auto in = std::make_shared<rt::AnimationClip>("in", 0.3f);
    auto loop = std::make_shared<rt::AnimationClip>("loop", 1.0f, true);
    // The clips carry only lengths. The out state has no transition of its own, so it stays
    // current after its 0.5 s, while the entry state plays in full and then passes to the loop.
    return rt::AnimatorController::Builder()
        .trigger("IN")
        .trigger("skill_cng")
        .layer("Base Layer")
        .state("ani_pnl_ST")
        .state("ani_pnl_IN", in)
        .state("ani_pnl_LP", loop)
        .state("ani_pnl_skl_cng_OUT", out)
        .any_transition("ani_pnl_IN")
        .when_trigger("IN")
        .any_transition("ani_pnl_skl_cng_OUT")
        .when_trigger("skill_cng")
        .transition("ani_pnl_IN", "ani_pnl_LP")
        .exit_time(1.0f)
        .build();
}

TEST_F(BoardPieces, SkillAndAppearEndsAreReportedOnceWhenTheirStatesFinish) {
    Place({2, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E});
    scr_02_00_OrnamentControl* orn = Cell(0)->Orn();
    orn->m_PnlBaseAnim->set_controller(TestBaseController());

    std::vector<std::pair<eSKILL_TYPE, float>> ends;
    float t = 0.0f;
    // The callback runs inside world.step, before t is advanced, so the recorded time is that of
    // the previous frame's end. The upper bound below leaves a few frames of room for this.
    orn->SetPnlSkillAnim(eSKILL_TYPE::Change, [&](eSKILL_TYPE type) { ends.emplace_back(type, t); });
    EXPECT_TRUE(orn->m_ChangeObj->active_self());
    // Runs 1.5 s, three times the clip, so a second report of the same end would show up in the
    // count.
    for (int f = 0; f < 45; ++f) {
        world.step(kFrame);
        t += kFrame;
    }
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, eSKILL_TYPE::Change);
    EXPECT_GT(ends[0].second, 0.5f);
    EXPECT_LT(ends[0].second, 0.5f + 3 * kFrame);
    EXPECT_EQ(orn->m_SkillType, eSKILL_TYPE::None);

    // A panel that has just been made reports its appearance once, after its entry has played.
    orn->m_PnlBaseAnim->play("ani_pnl_LP", 0);  // idle from before, as a re-created panel is not
    std::vector<float> appeared;
    t = 0.0f;
    orn->SetPnlObjAnim(false, 0.0f, eSKILL_TYPE::Change);
    orn->m_ChangeInEndCallback = [&] { appeared.push_back(t); };
    // One second covers the 0.3 s entry and a good part of the idle loop, so a report repeated
    // while idling would be counted too.
    for (int f = 0; f < 30; ++f) {
        world.step(kFrame);
        t += kFrame;
    }
    ASSERT_EQ(appeared.size(), 1u);
    EXPECT_GT(appeared[0], 0.3f);
}

TEST_F(BoardPieces, CatEntersAndSwaysTowardItsSideOfTheBoard) {
    struct Case {
        int cell;
        const char* entry;
        const char* sway;
    };
    // The four corners. Cells 12 and 0 lie against the Up wall and expect the L triggers; cells 3
    // and 15 lie against the Down wall and expect the R ones.
    for (const Case& c : {Case{12, "IN_L", "L"}, Case{3, "IN_R", "R"}, Case{0, "IN_L", "L"}, Case{15, "IN_R", "R"}}) {
        SCOPED_TRACE(c.cell);
        mng->DeleteAllPanels();
        world.step(kFrame);
        mng->MakeObj(ePANEL_LEVEL::RANK2, c.cell, true);
        rt::Animator* cat = mng->GetNowCatAnim();
        ASSERT_NE(cat, nullptr);
        EXPECT_TRUE(Cell(c.cell)->Orn()->GetActiveCatObj());
        EXPECT_TRUE(cat->get_trigger(c.entry));  // read before the animator consumes it
        EXPECT_EQ(mng->CatPositionType(), c.cell);
        // Lets the animator consume the entry trigger first. The sway trigger is then read
        // straight after CatSwing, before another step can consume it.
        world.step(kFrame);
        mng->CatSwing();
        EXPECT_TRUE(cat->get_trigger(c.sway));
    }
}

TEST_F(BoardPieces, EveryCatIsReplayedAtTheBoardsSharedPhase) {
    Place({2, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E}, 0);
    for (int f = 0; f < 17; ++f)
        world.step(kFrame);
    rt::Animator* cat = mng->GetNowCatAnim();
    ASSERT_NE(cat, nullptr);
    const int layer = cat->layer_index("Tex Layer");
    ASSERT_GE(layer, 0);
    const float catPhase = cat->current_state(layer).normalized_time;
    const float boardPhase = mng->GetAnimTime();
    EXPECT_GT(boardPhase, 0.0f);
    // Normalized time keeps counting whole loops, so only its fraction is compared: 2.25 would
    // count as 0.25.
    EXPECT_NEAR(catPhase - std::floor(catPhase), boardPhase, 1e-3f);
}

TEST_F(BoardPieces, BackCopiesSitInFrontAndGoAtTheEndOfTheInPhase) {
    Place({2, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E}, 0);
    scr_02_00_OrnamentControl* orn = Cell(0)->Orn();
    rt::Material white;
    white.name = "white";
    orn->BackSkill(0.2f, eINOUT_TYPE::IN, white);

    struct Pair {
        rt::SpriteRenderer* original;
        // A handle, unlike the raw pointer to the original, can be tested after its target is
        // destroyed, which is how the removal is checked below.
        rt::Handle<rt::SpriteRenderer> copy;
    };
    const std::vector<Pair> pairs = {{orn->m_PnlSpriteRender.get(), orn->m_DummyPnlRen},
                                     {orn->m_PnlBaseSpriteRender.get(), orn->m_DummyBasePnlRen},
                                     {orn->m_CatSpriteRender.get(), orn->m_DummyCatRen}};
    for (const Pair& p : pairs) {
        ASSERT_TRUE(p.copy);
        const rt::Vec3 a = p.original->object()->world_position();
        const rt::Vec3 b = p.copy->object()->world_position();
        ExpectNear(b, {a.x, a.y, a.z - 0.15f});
        EXPECT_EQ(p.copy->image(), p.original->image());
        EXPECT_EQ(p.copy->material.name, "white");
        EXPECT_TRUE(p.copy->material.is_keyword_enabled("_EMISSION"));
    }
    world.step(kFrame);
    world.step(kFrame);
    world.step(kFrame);  // 0.1 s of 0.2: halfway from white
    EXPECT_NEAR(orn->m_DummyPnlRen->material.get_color("_EmissionColor").r, 0.5f, 1e-3f);
    // Seven frames in all, about 0.23 s, which takes the IN phase past its 0.2 s.
    for (int f = 0; f < 4; ++f)
        world.step(kFrame);
    for (const Pair& p : pairs)
        EXPECT_FALSE(p.copy);
    EXPECT_EQ(orn->m_eBackSkill, eINOUT_TYPE::NONE);

    // The copies of the OUT phase stay white until the board is rebuilt.
    orn->BackSkill(0.2f, eINOUT_TYPE::OUT, white);
    // Ten frames are about 0.33 s, well past the 0.2 s given. The copy is read from the panel
    // again because the pairs above still hold the handles from the IN phase.
    for (int f = 0; f < 10; ++f)
        world.step(kFrame);
    ASSERT_TRUE(orn->m_DummyPnlRen);
    EXPECT_FLOAT_EQ(orn->m_DummyPnlRen->material.get_color("_EmissionColor").r, 1.0f);
}

}  // namespace
