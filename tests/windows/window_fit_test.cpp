// Every window, with its title plate, lies on the screen and clear of the banner's strip at the
// bottom, on the reference screen and on a wider phone screen.
#include <gtest/gtest.h>

#include <string>

#include "gallery/menu_world.h"
#include "home/stage_select.h"
#include "runtime/ui/rect.h"
#include "services/consent_windows.h"
#include "windows/msg_window_samples.h"

namespace {

class WindowFit : public MenuWorld {
protected:
    WindowFit() {
        RegisterConsentWindowTemplates(w);
        RegisterStageSelectTemplate(w);
    }
    // The part's rectangle on the screen, in y-down pixels.
    rt::Rect on_screen(const rt::Object& part) {
        const auto* rect = part.get<rt::UiRect>();
        rt::Vec2 quad[4];
        rt::ui_local_rect_to_quad(part, w.screen_size(), rect->local_rect(), quad);
        return rt::ui_quad_bounds(quad);
    }
};

TEST_F(WindowFit, EveryWindowStaysAboveTheBannerStrip) {
    for (const rt::IntSize screen : {rt::IntSize{828, 1792}, rt::IntSize{1080, 1920}}) {
        w.device().set_screen_size(screen);
        // The strip's height, as the banner manager sizes it.
        const float strip = static_cast<float>(screen.h) * 160.0f / 1080.0f;
        for (const auto& s : MsgWindowSamples()) {
            s.open(w, [](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE) {});
            step(10);  // the panel has popped open
            scr_10_00_MsgWindowBaseControl* win = window(s.kind);
            ASSERT_NE(win, nullptr) << s.request;
            rt::Object* panel = win->object()->find("Panel");
            ASSERT_NE(panel, nullptr) << s.request;
            const rt::Rect body = on_screen(*panel);
            EXPECT_LE(body.y + body.h, static_cast<float>(screen.h) - strip + 1.0f)
                << s.request << " at " << screen.w << "x" << screen.h;
            const rt::Object* plate = panel->find("TitlePlate");
            const rt::Rect top = plate && plate->active_self() ? on_screen(*plate) : body;
            EXPECT_GE(top.y, 0.0f) << s.request << " at " << screen.w << "x" << screen.h;
            win->ReqClose(eCALLBACK_TYPE::Cancel);
            step(2);
        }
    }
}

}  // namespace
