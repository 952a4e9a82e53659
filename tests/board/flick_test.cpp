/*
 * Feeds scripted mouse, key and swipe input to a FlickControl, frame by frame, and checks which
 * direction comes out, when it can be read, and when the board turns translucent instead. Input
 * enters through the fixture's Frame helpers, the recogniser steps, then a Consumer reads its
 * result in the same frame, stores it in `seen` and passes the see-through on to a recording
 * board. The sector tests skip that path and ask a FlickOperation directly about a start and an
 * end point. Because state carries over between gestures, tests let a few idle frames pass before
 * checking that the recogniser is waiting again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "board/flick_control.h"
#include "board/flick_operation.h"
#include "board/pnl_base_mng.h"
#include "runtime/time.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"

namespace {

using eDIR_LIST = FlickOperation::eDIR_LIST;
using eMOVE_TYPE = FlickOperation::eMOVE_TYPE;

// The middle of the 828 x 1792 reference screen, used as the start point of most gestures here.
constexpr rt::Vec2 kCentre{414, 896};

// End point of a swipe from the centre. Angles run counter-clockwise from the right with y
// pointing up, so 90 is Up and -90 is Down.
rt::Vec2 Toward(float deg, float length) {
    // Worked in double so that axis angles stay exact: at 180 degrees the sine leaves about 2e-14
    // pixels, which vanishes when added to 896, and the point lies exactly on the axis.
    const double r = deg * 3.14159265358979323846 / 180.0;
    return {kCentre.x + static_cast<float>(std::cos(r) * length), kCentre.y + static_cast<float>(std::sin(r) * length)};
}

// The four board directions a stage folds the eight sectors onto.
const char* Fold(eDIR_LIST d) {
    switch (d) {
        case eDIR_LIST::Up:
        case eDIR_LIST::Left_Up:
            return "Up";
        case eDIR_LIST::Down:
        case eDIR_LIST::Right_Down:
            return "Down";
        case eDIR_LIST::Left:
        case eDIR_LIST::Left_Down:
            return "Left";
        case eDIR_LIST::Right:
        case eDIR_LIST::Right_UP:
            return "Right";
        default:
            return "None";
    }
}

// Records what the see-through asks of a board.
class RecordingBoard : public scr_02_00_PnlBaseMng {
public:
    std::vector<bool> calls;
    void CallPnlVisible(bool isVisible) override { calls.push_back(isVisible); }
    bool translucent() const { return !calls.empty() && calls.back(); }
};

// A world with the recogniser and a consumer that runs after it each frame, as a stage
// controller does: it reads the direction and drives the see-through.
class Flick : public testing::Test {
protected:
    class Consumer : public rt::Component {
    public:
        Flick* fixture = nullptr;
        int step_group() const override { return kStepController; }
        void on_step(float /*dt*/) override {
            FlickControl* flick = FlickControl::Instance();
            // Asks for the Field sectors even in the test that calls SetIsField(false). The
            // argument picks how angles are divided; the flag decides whether presses on the UI
            // count.
            const eDIR_LIST d = flick->GetFlickDir(eMOVE_TYPE::Field);
            if (d != eDIR_LIST::None) fixture->seen.push_back(d);
            // Runs every frame, not just on a change, since the see-through timer and the visitor
            // check are driven through this call. Tests that look at plain gestures turn it off
            // with drive_see_through.
            if (fixture->drive_see_through) flick->PnlInVisible(fixture->board, fixture->holding_visitor);
        }
    };

    void SetUp() override {
        flick = world.create("FlickControl")->add<FlickControl>();
        flick->SetIsField(true);
        board = world.create("Board")->add<RecordingBoard>();
        world.create("Consumer")->add<Consumer>()->fixture = this;
        // One empty frame, so that the new components have stepped once before a test sends input.
        Frame();
    }

    // Runs one frame. Events go in between begin_frame and step, so the step of the same frame
    // sees them. An empty function is skipped, because calling an empty std::function throws.
    void Frame(const std::function<void(rt::Input&)>& events = {}) {
        world.input().begin_frame();
        if (events) events(world.input());
        world.step(rt::kFrameSeconds);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Down, Move and Up each use up a whole frame, which counts towards the holding time in the
    // see-through tests.
    void Down(rt::Vec2 p) {
        Frame([p](rt::Input& in) { in.mouse_button(true, p); });
    }
    void Move(rt::Vec2 p) {
        Frame([p](rt::Input& in) { in.mouse_move(p); });
    }
    void Up(rt::Vec2 p) {
        Frame([p](rt::Input& in) { in.mouse_button(false, p); });
    }

    rt::World world;
    // Set in SetUp and pointing into objects made through `world`; the fixture does not delete
    // them.
    FlickControl* flick = nullptr;
    RecordingBoard* board = nullptr;
    std::vector<eDIR_LIST> seen;
    bool drive_see_through = true;
    bool holding_visitor = false;
};

TEST_F(Flick, SectorsOfAStageBoard) {
    FlickOperation op;
    op.m_IsFlickEnable = true;
    // Angles just beside an axis pin the sector borders: 0 is still Right while -0.01 is already
    // Right_Down. The row with 0 degrees and 40 pixels ends at exactly x = 454, so it shows
    // without rounding that the minimum length itself counts.
    struct Case {
        float deg;
        float length;
        eDIR_LIST sector;
        const char* board;
    } cases[] = {
        {89.0f, 200.0f, eDIR_LIST::Right_UP, "Right"},
        {91.0f, 200.0f, eDIR_LIST::Up, "Up"},
        {0.0f, 200.0f, eDIR_LIST::Right, "Right"},
        {-0.01f, 200.0f, eDIR_LIST::Right_Down, "Down"},
        {180.0f, 200.0f, eDIR_LIST::Left, "Left"},
        {-135.0f, 200.0f, eDIR_LIST::Left_Down, "Left"},
        {-90.0f, 200.0f, eDIR_LIST::Down, "Down"},
        {-91.0f, 200.0f, eDIR_LIST::Left_Down, "Left"},
        {179.0f, 200.0f, eDIR_LIST::Left_Up, "Up"},
        {-179.0f, 200.0f, eDIR_LIST::Left, "Left"},
        // The keyboard's four swipes sit in the middle of the four board directions.
        {45.0f, 200.0f, eDIR_LIST::Right_UP, "Right"},
        {135.0f, 200.0f, eDIR_LIST::Left_Up, "Up"},
        {225.0f, 200.0f, eDIR_LIST::Left_Down, "Left"},
        {315.0f, 200.0f, eDIR_LIST::Right_Down, "Down"},
        // Length: 40 pixels is the shortest gesture that counts.
        {30.0f, 39.0f, eDIR_LIST::None, "None"},
        {30.0f, 39.9f, eDIR_LIST::None, "None"},
        {30.0f, 40.02f, eDIR_LIST::Right, "Right"},
        {0.0f, 40.0f, eDIR_LIST::Right, "Right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.deg << " deg, " << c.length << " px");
        const eDIR_LIST got = op.GetFlickDir(eMOVE_TYPE::Field, kCentre, Toward(c.deg, c.length));
        // The std::string makes this compare the text; two plain char pointers would be compared
        // by address.
        EXPECT_EQ(ToString(got), std::string(ToString(c.sector)));
        EXPECT_STREQ(Fold(got), c.board);
    }
}

// The Default type turns the sectors so that each is centred on its direction. 20 degrees is still
// Right and 25 is Right_UP, whereas the Field type has its borders on the axes.
TEST_F(Flick, SectorsCentredOnTheAxes) {
    FlickOperation op;
    op.m_IsFlickEnable = true;
    const struct {
        float deg;
        eDIR_LIST dir;
    } cases[] = {
        {20.0f, eDIR_LIST::Right},    {25.0f, eDIR_LIST::Right_UP},    {-20.0f, eDIR_LIST::Right},
        {90.0f, eDIR_LIST::Up},       {180.0f, eDIR_LIST::Left},       {-90.0f, eDIR_LIST::Down},
        {135.0f, eDIR_LIST::Left_Up}, {-45.0f, eDIR_LIST::Right_Down}, {-135.0f, eDIR_LIST::Left_Down},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deg);
        EXPECT_STREQ(ToString(op.GetFlickDir(eMOVE_TYPE::Default, kCentre, Toward(c.deg, 200.0f))), ToString(c.dir));
    }
}

TEST_F(Flick, DisabledDeciderYieldsNothing) {
    FlickOperation op;  // not yet switched on by a recogniser
    // 300 pixels at 45 degrees would otherwise be a valid swipe, so None here comes from the
    // switch alone.
    EXPECT_EQ(op.GetFlickDir(eMOVE_TYPE::Field, kCentre, Toward(45.0f, 300.0f)), eDIR_LIST::None);
    op.m_IsFlickEnable = true;
    // NaN coordinates must give None even when the decider is enabled.
    EXPECT_EQ(op.GetFlickDir(eMOVE_TYPE::Field, kCentre, {NAN, NAN}), eDIR_LIST::None);
}

TEST_F(Flick, OneDirectionPerGestureReadableForOneStep) {
    drive_see_through = false;
    Down(kCentre);
    Move(Toward(45.0f, 100.0f));
    Move(Toward(100.0f, 200.0f));  // wanders, but only start and end count
    // The end point alone sets the result: 135 degrees gives Left_Up, although the path passed 45
    // and 100 degrees. The consumer has it in the release frame itself, so no idle frame is needed
    // before the check.
    Frame([](rt::Input& in) { in.mouse_button(false, Toward(135.0f, 200.0f)); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], eDIR_LIST::Left_Up);
    EXPECT_EQ(flick->m_State, FlickControl::eFLICK_STATE::Operation);
    // After the release the state takes one frame for each step: Operation, then Reset, then
    // Start_Wait. The direction is gone by Reset and the start point is zeroed by Start_Wait.
    Frame();
    EXPECT_EQ(flick->GetFlickDir(eMOVE_TYPE::Field), eDIR_LIST::None);
    EXPECT_EQ(flick->m_State, FlickControl::eFLICK_STATE::Reset);
    Frame();
    EXPECT_EQ(flick->m_State, FlickControl::eFLICK_STATE::Start_Wait);
    EXPECT_EQ(flick->m_FlickStartPoint, (rt::Vec2{0, 0}));
    EXPECT_EQ(seen.size(), 1u);

    // A synthetic swipe (the automation's) makes exactly one gesture as well.
    world.input().queue_swipe(kCentre, 315.0f, 200.0f);
    Frames(10);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_STREQ(Fold(seen[1]), "Down");
}

TEST_F(Flick, PressesThatBeginOnTheUiAreIgnoredOnAStage) {
    drive_see_through = false;
    rt::EventSystem::ensure(world);
    rt::Object* canvasObj = world.create("Canvas");
    canvasObj->add<rt::Canvas>();
    rt::Object* bar = canvasObj->create_child("Bar");
    // 800 above the middle at 896 and 192 tall, the bar covers y from 1600 to 1792. The press at
    // 1700 is on it and the release at 1400 is clear of it, so where the press began decides.
    bar->set_local_position({0, 800, 0});
    bar->add<rt::UiImage>()->rect()->size = {828, 192};
    Frame();

    const rt::Vec2 onBar{414, 1700};
    Down(onBar);
    Move({414, 1400});
    Up({414, 1400});
    Frames(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(flick->m_State, FlickControl::eFLICK_STATE::Start_Wait);

    // Off the stage (stage select) the same press counts.
    flick->SetIsField(false);
    Down(onBar);
    Move({414, 1400});
    Up({414, 1400});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], eDIR_LIST::Down);
}

TEST_F(Flick, FadeDropsTheGesture) {
    drive_see_through = false;
    bool fading = false;
    // The query captures the local flag by reference, so changing the flag takes effect from the
    // next frame.
    flick->m_IsFadeQuery = [&fading] { return fading; };
    Down(kCentre);
    Move(Toward(0.0f, 100.0f));
    fading = true;
    Frame();
    EXPECT_EQ(flick->m_State, FlickControl::eFLICK_STATE::Start_Wait);
    fading = false;
    // The button was still down when the fade reset the recogniser, so this release, 200 pixels
    // from the press, has no gesture left to finish.
    Up(Toward(0.0f, 200.0f));
    Frames(2);
    EXPECT_TRUE(seen.empty());
}

TEST_F(Flick, AKeyWaitsInOneSlotAndYieldsToWindowsAndFades) {
    world.input().map_key_to_swipe(rt::Key::Right, 45.0f);
    world.input().map_key_to_swipe(rt::Key::Left, 225.0f);
    // Keys go into a slot of their own, read with PeekKeyDir, which leaves the direction there, or
    // TakeKeyDir, which empties it. GetFlickDir does not report them.
    auto press = [&](rt::Key key) { Frame([key](rt::Input& in) { in.key_down(key); }); };
    press(rt::Key::Right);
    Frames(5);
    EXPECT_EQ(flick->PeekKeyDir(), eDIR_LIST::Right_UP) << "nobody took it yet: it waits";
    press(rt::Key::Left);
    press(rt::Key::Escape);  // not a swipe key
    EXPECT_EQ(flick->TakeKeyDir(), eDIR_LIST::Left_Down) << "the later key replaced the waiting one";
    EXPECT_EQ(flick->TakeKeyDir(), eDIR_LIST::None);
    EXPECT_TRUE(seen.empty()) << "a key is no gesture of the finger";

    // A window's backdrop over the middle of the screen takes the keys, also one that waited
    // from before the window opened.
    rt::EventSystem::ensure(world);
    rt::Object* backdrop = world.create("Backdrop");
    backdrop->add<rt::Canvas>();
    backdrop->add<rt::UiImage>()->rect()->size = {828, 1792};
    press(rt::Key::Right);
    EXPECT_EQ(flick->PeekKeyDir(), eDIR_LIST::None);
    // With the backdrop hidden the key is accepted and waits; one frame with the backdrop shown
    // again must clear it.
    backdrop->set_active(false);
    press(rt::Key::Right);
    backdrop->set_active(true);
    Frame();
    EXPECT_EQ(flick->TakeKeyDir(), eDIR_LIST::None);
    // Gone before the fade checks, so that a dropped key there can be put down to the fade alone.
    backdrop->destroy();

    bool fading = true;
    flick->m_IsFadeQuery = [&fading] { return fading; };
    press(rt::Key::Right);
    EXPECT_EQ(flick->PeekKeyDir(), eDIR_LIST::None) << "keys during a fade are dropped";
    fading = false;
    press(rt::Key::Right);
    EXPECT_EQ(flick->TakeKeyDir(), eDIR_LIST::Right_UP);
}

TEST_F(Flick, GestureSizesFollowTheGamesWidthAtEveryWindowSize) {
    // A small window, the phone's own screen and a large landscape window. The game fills each the
    // way it fills the phone (the whole height, or the whole width when the window is narrower),
    // so the shortest swipe and the still-press radius, 40 of the game's 828 pixels across, must
    // cover the same share of what the player sees.
    const struct {
        rt::IntSize screen;
        float gameWidth;
    } sizes[] = {
        {{360, 640}, 640.0f * 828.0f / 1792.0f},
        {{828, 1792}, 828.0f},
        {{2560, 1440}, 1440.0f * 828.0f / 1792.0f},
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.screen.w << "x" << size.screen.h);
        world.device().set_screen_size(size.screen);
        // For 360 x 640 the game is about 295.7 pixels wide, so the edge is about 14.3 pixels; for
        // 2560 x 1440 it is about 32.1.
        const float edge = 40.0f * size.gameWidth / 828.0f;  // in the window's pixels
        const rt::Vec2 centre{size.screen.w * 0.5f, size.screen.h * 0.5f};
        // A unit vector at 0.5 radians, about 29 degrees, so multiplying it by a length gives a
        // swipe of exactly that length.
        const rt::Vec2 dir{std::cos(0.5f), std::sin(0.5f)};
        // Five percent either side of the limit: in the small window about 13.6 pixels must do
        // nothing and 15.0 must count.
        for (float share : {0.95f, 1.05f}) {
            seen.clear();
            Down(centre);
            Move(centre + dir * (edge * share * 0.5f));
            Up(centre + dir * (edge * share));
            // Lets the recogniser get back to Start_Wait before the next press.
            Frames(2);
            EXPECT_EQ(seen.size(), share > 1.0f ? 1u : 0u) << share << " of the shortest swipe";
        }
        // Held still a little inside the radius: the panels turn translucent and nothing moves.
        seen.clear();
        Down(centre);
        Move(centre + dir * (edge * 0.9f));
        // 20 frames are more than the 15 the see-through needs.
        Frames(20);
        EXPECT_TRUE(board->translucent());
        Up(centre + dir * (edge * 0.9f));
        Frames(2);
        EXPECT_FALSE(board->translucent());
        EXPECT_TRUE(seen.empty());
    }
}

TEST_F(Flick, StillPressTurnsTheBoardTranslucentAfterHalfASecond) {
    Down(kCentre);
    Frames(1);
    Move(kCentre + rt::Vec2{20, 20});  // still within 40 px
    // 0.5 s = 15 frames of holding.
    int framesUntilTranslucent = 0;
    // The press and the move have already used a few frames before counting starts, hence a lower
    // bound of 13 and not 15. The cap of 60 ends the loop if the board never changes.
    while (!board->translucent() && framesUntilTranslucent < 60) {
        Frame();
        ++framesUntilTranslucent;
    }
    EXPECT_TRUE(flick->m_IsInvisible);
    EXPECT_GE(framesUntilTranslucent, 13);
    EXPECT_LE(framesUntilTranslucent, 16);

    // Lifting ends it and moves nothing.
    Up(kCentre + rt::Vec2{20, 20});
    Frame();
    EXPECT_FALSE(board->translucent());
    EXPECT_FALSE(flick->m_IsInvisible);
    Frames(3);
    EXPECT_TRUE(seen.empty());
}

TEST_F(Flick, MovingAwayEndsTheSeeThroughWithoutAMove) {
    Down(kCentre);
    Frames(20);
    ASSERT_TRUE(board->translucent());
    Move(Toward(45.0f, 39.0f));
    Frame();
    EXPECT_TRUE(board->translucent()) << "still within the radius";
    // Checked without an idle frame: leaving the radius must end the see-through in the very frame
    // of the move.
    Move(Toward(45.0f, 150.0f));
    EXPECT_FALSE(board->translucent());
    EXPECT_FALSE(flick->m_IsInvisible);
    Frames(20);
    EXPECT_FALSE(board->translucent()) << "the timer starts over only for a new still press";
    Up(Toward(45.0f, 300.0f));
    Frames(3);
    EXPECT_TRUE(seen.empty()) << "a gesture that showed the see-through never moves the board";

    // The next gesture is an ordinary one again.
    Down(kCentre);
    Move(Toward(45.0f, 100.0f));
    Up(Toward(45.0f, 200.0f));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_STREQ(Fold(seen[0]), "Right");
}

TEST_F(Flick, ShortPressNeitherHidesNorMoves) {
    Down(kCentre);
    Frames(5);
    Up(kCentre);
    // Waits past the half second after the release, to show that the timer does not run on without
    // a finger.
    Frames(20);
    EXPECT_TRUE(seen.empty());
    // Looks at each recorded call, since translucent() would miss a brief true followed by false.
    for (bool call : board->calls)
        EXPECT_FALSE(call);
}

TEST_F(Flick, ReleasingAVisitorIsNotASwipe) {
    // The finger goes down on a visitor and slides off it onto the board.
    holding_visitor = true;
    Down(kCentre);
    Move(Toward(0.0f, 100.0f));
    Move(Toward(0.0f, 200.0f));
    // The visitor is let go before the release frame, so that frame looks like the end of a 200
    // pixel swipe to the right. It must still give nothing, because the earlier hold has already
    // spoiled the gesture.
    holding_visitor = false;
    Up(Toward(0.0f, 200.0f));
    Frames(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(flick->m_State, FlickControl::eFLICK_STATE::Start_Wait);
}

TEST_F(Flick, ResetFromTheBoardEndsAnActiveSeeThrough) {
    Down(kCentre);
    Frames(20);
    ASSERT_TRUE(flick->m_IsInvisible);
    // The hook must be set before it is called on the next line, so an empty one stops the test
    // here.
    ASSERT_TRUE(scr_02_00_PnlBaseMng::s_ResetPnlInVisible);
    scr_02_00_PnlBaseMng::s_ResetPnlInVisible(*board);
    // No frame runs in between: the reset takes effect at once, tells the board itself, and
    // returns to Start_Wait although the button is still down.
    EXPECT_FALSE(flick->m_IsInvisible);
    EXPECT_FALSE(board->calls.back());
    EXPECT_EQ(flick->m_State, FlickControl::eFLICK_STATE::Start_Wait);
}

}  // namespace
