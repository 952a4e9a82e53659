// The keyboard on every kind of window: Tab walks exactly what a tap reaches, each control once
// and round again, the ring shows on each, and Enter on the close button closes the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/ui/focus.h"
#include "window_test_support.h"
#include "windows/msg_window_samples.h"

namespace {

class WindowFocus : public WindowWorld {
protected:
    void key(rt::Key k) {
        w.input().begin_frame();
        w.input().key_down(k);
        w.step(kDt);
    }
    std::string focused() {
        const rt::Object* o = es->focus().focused_object();
        return o ? o->path() : "";
    }
    int ring_items() {
        rt::DrawList list;
        rt::build_draw_list(w, list);
        int n = 0;
        for (const rt::DrawItem& item : list.items)
            n += item.layer == 1 && item.order == rt::FocusNavigator::kRingSortingOrder;
        return n;
    }
};

TEST_F(WindowFocus, TabWalksEachWindowsControlsAndEnterOnItsCloseButtonClosesIt) {
    int closed_by_key = 0;
    for (const MsgWindowSample& sample : MsgWindowSamples()) {
        SCOPED_TRACE(sample.request);
        Recorder rec;
        sample.open(w, rec.handler());
        step(40);  // opened, its animation over
        scr_10_00_MsgWindowBaseControl* win = window(sample.kind);
        ASSERT_NE(win, nullptr);

        std::vector<rt::TapTarget> order = rt::tap_targets(w);
        rt::sort_reading_order(order, w.screen_size());
        std::vector<std::string> expected;
        for (const rt::TapTarget& t : order)
            expected.push_back(t.object->path());
        // A window that answers itself (the roulette) has nothing to press: Tab finds nothing.
        if (!expected.empty()) expected.push_back(expected.front());

        std::vector<std::string> walked;
        std::string close;
        for (std::size_t i = 0; i < std::max<std::size_t>(expected.size(), 1); ++i) {
            key(rt::Key::Tab);
            walked.push_back(focused());
            EXPECT_EQ(ring_items(), expected.empty() ? 0 : 12) << "the ring on " << focused();
            if (focused().find("BatsuButton") != std::string::npos) close = focused();
        }
        if (expected.empty()) expected.push_back("");
        EXPECT_EQ(walked, expected);

        if (!close.empty()) {
            while (focused() != close)
                key(rt::Key::Tab);
            key(rt::Key::Enter);
            ASSERT_EQ(rec.results.size(), 1u) << "the close button answered nothing";
            EXPECT_STREQ(CallbackTypeName(rec.results[0]), "Cancel");
            ++closed_by_key;
        } else {
            win->ReqClose(eCALLBACK_TYPE::Ok);
        }
        step(40);
        EXPECT_TRUE(open_windows().empty());
        es->focus().hide();
    }
    EXPECT_GT(closed_by_key, 5) << "the close buttons were found";
}

}  // namespace
