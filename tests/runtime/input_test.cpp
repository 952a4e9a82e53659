/*
 * Feeds rt::Input hand-made mouse, finger, swipe and key events and reads back what a game would
 * see, frame by frame. begin_frame() marks the frame boundary: it moves a touch on to its next
 * phase and clears the keys pressed or released, while held keys stay held. Events take effect as
 * they arrive, so most checks stand right after the call they are about, and moving a
 * begin_frame() changes what a test means. The last two tests leave input for the settable clock
 * and the check on addresses that may be opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/device.h"
#include "runtime/input.h"

namespace {

// The release comes before the frame with Began is over, so the end is kept back for the next
// frame. A game that polls once a frame thus sees Began, then Ended, then no touch, and misses no
// quick tap.
TEST(InputTouches, PressIsSeenForAFrameBeforeItEnds) {
    rt::Input in;
    in.begin_frame();
    in.mouse_button(true, {10, 20});
    in.mouse_button(false, {10, 20});  // press and release between two frames
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0)->phase, rt::TouchPhase::Began);
    EXPECT_EQ(in.touch(0)->id, 0);
    in.begin_frame();
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0)->phase, rt::TouchPhase::Ended);
    in.begin_frame();
    EXPECT_EQ(in.touch_count(), 0);
}

TEST(InputTouches, PhasesOfADrag) {
    rt::Input in;
    in.begin_frame();
    in.mouse_button(true, {0, 0});
    EXPECT_TRUE(in.primary_pressed_this_frame());
    in.begin_frame();
    EXPECT_EQ(in.touch(0)->phase, rt::TouchPhase::Stationary);
    // The move takes effect within the current frame: Stationary turns to Moved, and the delta is
    // 30,40 from the press at 0,0.
    in.mouse_move({30, 40});
    EXPECT_EQ(in.touch(0)->phase, rt::TouchPhase::Moved);
    EXPECT_EQ(in.touch(0)->delta, (rt::Vec2{30, 40}));
    in.begin_frame();
    // Began was already seen two frames ago, so this release shows as Ended at once instead of
    // waiting a frame.
    in.mouse_button(false, {30, 40});
    EXPECT_EQ(in.touch(0)->phase, rt::TouchPhase::Ended);
    EXPECT_TRUE(in.primary_released_this_frame());
}

TEST(InputTouches, FingerTakesPrecedenceOverMouse) {
    rt::Input in;
    in.begin_frame();
    in.touch_down(0, {5, 5});
    in.mouse_button(true, {50, 50});  // ignored as a touch while a finger is down
    ASSERT_EQ(in.touch_count(), 1);
    // Finger 0 reports id 1, while the mouse in the first test had id 0, so the id tells the two
    // apart.
    EXPECT_EQ(in.touch(0)->id, 1);
}

TEST(InputSwipes, SyntheticSwipeSpreadsOverFrames) {
    rt::Input in;
    // At 90 degrees the swipe runs straight along y: from 100,100 over a length of 200 it ends at
    // 100,300. Its four steps lie between a frame of Began and one of Ended, hence six phases, and
    // the seventh frame has no touch.
    in.queue_swipe({100, 100}, 90.0f, 200.0f, 4);
    std::vector<rt::TouchPhase> phases;
    rt::Vec2 last{};
    for (int i = 0; i < 7; ++i) {
        in.begin_frame();
        if (in.touch_count() > 0) {
            phases.push_back(in.touch(0)->phase);
            last = in.touch(0)->position;
        }
    }
    EXPECT_EQ(phases.front(), rt::TouchPhase::Began);
    EXPECT_EQ(phases.back(), rt::TouchPhase::Ended);
    EXPECT_EQ(phases.size(), 6u);
    EXPECT_NEAR(last.x, 100, 1e-3);
    EXPECT_NEAR(last.y, 300, 1e-3);
}

TEST(InputSwipes, MappedKeysCarryTheirAngleAndPlayNoDrag) {
    rt::Input in;
    in.map_key_to_swipe(rt::Key::Right, 45.0f);
    in.begin_frame();
    in.key_down(rt::Key::Right);
    in.key_down(rt::Key::Right);  // a second press in the same frame is a second press
    in.key_down(rt::Key::Escape);
    EXPECT_TRUE(in.key_pressed(rt::Key::Right));
    // Right twice and Escape once: repeats are kept, not merged.
    EXPECT_EQ(in.keys_pressed().size(), 3u);
    float deg = 0.0f;
    EXPECT_TRUE(in.key_swipe(rt::Key::Right, deg));
    EXPECT_EQ(deg, 45.0f);
    EXPECT_FALSE(in.key_swipe(rt::Key::Escape, deg));
    // The game reads the key itself: no finger is faked, now or in the frames after.
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(in.touch_count(), 0);
        in.begin_frame();
    }
    EXPECT_TRUE(in.keys_pressed().empty());
    EXPECT_EQ(rt::key_from_name("Escape"), rt::Key::Escape);
    EXPECT_EQ(rt::key_from_name("bogus"), rt::Key::None);
}

TEST(InputKeys, AKeyIsHeldFromItsDownToItsUpAcrossFrames) {
    rt::Input in;
    std::vector<std::string> recorded;
    // The recorder hears the events the input accepts, and stays set for the rest of the test. The
    // list is compared before the Enter and Up keys add to it.
    in.set_recorder([&](const rt::InputEvent& e) {
        recorded.push_back(std::string(e.kind == rt::InputEvent::Kind::KeyUp ? "up " : "down ") + rt::to_string(e.key));
    });
    in.begin_frame();
    in.key_down(rt::Key::Space);
    EXPECT_TRUE(in.key_pressed(rt::Key::Space));
    EXPECT_TRUE(in.key_held(rt::Key::Space));
    for (int f = 0; f < 3; ++f) {
        in.begin_frame();
        EXPECT_FALSE(in.key_pressed(rt::Key::Space)) << f;
        EXPECT_TRUE(in.key_held(rt::Key::Space)) << f;
        EXPECT_FALSE(in.key_released(rt::Key::Space)) << f;
    }
    // A repeat while held is pressed again (Backspace erases on) but stays the one hold.
    in.key_down(rt::Key::Space);
    EXPECT_TRUE(in.key_pressed(rt::Key::Space));
    in.begin_frame();
    in.key_up(rt::Key::Space);
    EXPECT_FALSE(in.key_held(rt::Key::Space));
    EXPECT_TRUE(in.key_released(rt::Key::Space));
    in.begin_frame();
    EXPECT_FALSE(in.key_released(rt::Key::Space));
    // An up for a key not held is nothing, and is not kept.
    in.key_up(rt::Key::Space);
    EXPECT_FALSE(in.key_released(rt::Key::Space));
    // The repeated down is recorded as a second down, but the up without a hold leaves no entry.
    EXPECT_EQ(recorded, (std::vector<std::string>{"down space", "down space", "up space"}));

    // Down and up between two frames: pressed in the frame, not held.
    in.key_down(rt::Key::Enter);
    in.key_up(rt::Key::Enter);
    EXPECT_TRUE(in.key_pressed(rt::Key::Enter));
    EXPECT_FALSE(in.key_held(rt::Key::Enter));

    // Letting go of everything (the window lost the keyboard) releases each held key once.
    in.key_down(rt::Key::Enter);
    in.key_down(rt::Key::Up);
    in.begin_frame();
    in.release_keys();
    EXPECT_FALSE(in.key_held(rt::Key::Enter));
    EXPECT_FALSE(in.key_held(rt::Key::Up));
    EXPECT_TRUE(in.key_released(rt::Key::Enter));
    EXPECT_TRUE(in.key_released(rt::Key::Up));

    // A recorded down and up, delivered again, hold and let go the same way.
    rt::Input again;
    rt::InputEvent down = rt::InputEvent::make(rt::InputEvent::Kind::KeyDown);
    down.key = rt::Key::Space;
    // Copied from the down event, so it carries the same key.
    rt::InputEvent up = down;
    up.kind = rt::InputEvent::Kind::KeyUp;
    again.deliver(down);
    again.begin_frame();
    EXPECT_TRUE(again.key_held(rt::Key::Space));
    // Takes effect without another begin_frame(), just as key_up() does.
    again.deliver(up);
    EXPECT_FALSE(again.key_held(rt::Key::Space));
}

TEST(DeviceClockTest, SetTimeAdvancesWithGameTime) {
    rt::DeviceClock c;
    auto t = rt::DateTime::parse_iso("2026-12-31T23:59:58");
    ASSERT_TRUE(t);
    c.set(*t);
    // 23:59:58 plus 3.5 seconds carries over into the new year at 00:00:01.5, and iso() shows
    // whole seconds.
    c.advance(3.5);
    EXPECT_EQ(c.now().iso(), "2027-01-01T00:00:01");
    EXPECT_FALSE(rt::DateTime::parse_iso("2026-02-30T00:00:00"));
    EXPECT_FALSE(rt::DateTime::parse_iso("2026-12-31 25:00:00"));
    EXPECT_EQ(rt::DateTime::parse_iso("2026-12-23T04:00:00")->day_of_week(), 3);  // a Wednesday
}

TEST(DeviceUrls, OnlyWebAddresses) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://example.org/terms", true}, {"http://example.org", true},   {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},      {"https://", false},            {"https://a b", false},
        {"https://x\n--flag", false},         {"HTTPS://upper.case", false},  {"https:///path", false},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::is_web_address(c.url), c.ok) << c.url;
    rt::Device d;
    EXPECT_FALSE(d.open_url("file:///etc/passwd"));
    EXPECT_TRUE(d.open_url("https://example.org"));
}

}  // namespace
