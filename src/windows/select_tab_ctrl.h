// The tab buttons of a window with pages (the gallery, the options). A tab shows its page while
// it is chosen: its button image white and opaque, its label dark; the other tabs have a clear
// image over the tab bar, a light label, and their pages hidden.
#pragma once

#include <string>

#include "runtime/ui/button.h"
#include "runtime/ui/image.h"
#include "runtime/ui/text.h"

class CSelectTabCtrl {
public:
    static constexpr rt::Color kSelectedLabel = rt::Color::rgb(0x1F2C37);
    static constexpr rt::Color kUnselectedLabel = rt::Color::rgb(0xF3FEFF);

    rt::Handle<rt::Button> SelectBtn;
    rt::Handle<rt::UiText> SelectBtnText;
    rt::Handle<rt::UiImage> SelectBtnImage;
    // The page the tab shows.
    rt::Handle<rt::Object> TabObj;

    // The chosen look: image white and opaque, page shown, label #1F2C37.
    void SetEnable();
    // The look of a tab not chosen: image white and clear, page hidden, label #F3FEFF.
    void SetDisable();
    // The page is shown.
    bool IsShown() const;
};

// The dark bar the tabs sit on, `width` wide, centred at `pos` of `parent`.
rt::Object* MakeTabBar(rt::Object* parent, rt::Vec2 pos, float width);
// A tab button named `name` on the bar, `width` wide and centred at x, showing `page`.
CSelectTabCtrl MakeSelectTab(rt::Object* bar, const std::string& name, const std::string& label, float x, float width,
                             rt::Object* page);
