// scr_10_01_MenuControl: the menu bar of the home screen and of the stages, three buttons that open
// the options, the shop and the gallery windows. The shop and gallery buttons carry a "new" mark:
// the shop's while the free skill box can be opened, the gallery's while a present waits.
//
// The bar has no state of its own: a button does something only while the hub's menu-enabled flag
// is set, which the screens clear while their own sequences must not be interrupted. When a menu
// window closes, whatever its result, the bar runs m_FieldEndOption (a stage resumes there; home
// leaves it empty) and saves the hub after the options and the gallery (the shop saves by itself).
//
// A screen adds the bar with one call:
//     scr_10_01_MenuControl* menu = AddMenuBar(canvasObject);
//     menu->m_FieldEndOption = [...] { stage->SetUfoSpeed(1); stage->EndOption(); };
#pragma once

#include <functional>
#include <string>

#include "runtime/clock.h"
#include "runtime/handle.h"
#include "runtime/ui/button.h"

class scr_10_00_MsgWindowBaseControl;
enum class eCALLBACK_TYPE : int;

class scr_10_01_MenuControl : public rt::Component {
public:
    // The skill box can be used again this long after it was used.
    static constexpr int kSkillBoxWaitSeconds = 15 * 60;

    // ---- scene references ----
    rt::Handle<rt::Button> m_OptionButton;
    rt::Handle<rt::Button> m_ShopButton;
    rt::Handle<rt::Button> m_GalleryButton;
    rt::Handle<rt::Object> m_NewMarkShop;
    rt::Handle<rt::Object> m_NewMarkGallery;

    // What a closing menu window tells the screen (a stage resumes its play); nothing when unset.
    std::function<void()> m_FieldEndOption;

    // ---- the marks ----
    // The skill box is available at `now`: never used, its stored time unreadable, or used at
    // least 15 minutes before now (the stored text is "MM/dd/yyyy HH:mm:ss").
    static bool IsEnableUseSkillBox(const std::string& lastUse, const rt::DateTime& now);
    // A gallery present waits: an unlocked piece (any stage, levels 1 to 14) or an unlocked movie
    // whose present has not been taken. Reads the hub; false without one.
    static bool IsExistStar();
    // The shop and the gallery may replace what their marks follow (their own rules); an empty
    // function puts the hub reading above back. They are kept per world (the current one).
    static void SetNewMarkQueries(std::function<bool(const rt::DateTime& now)> shop, std::function<bool()> gallery);
    bool IsShopMarkOn(const rt::DateTime& now) const;
    bool IsGalleryMarkOn() const;

    // ---- the buttons ----
    void OnClick_OptionBtn();
    void OnClick_ShopBtn();
    void OnClick_GalleryBtn();
    void MsgWindow_MenuOptionEndEvent(scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE result);
    void MsgWindow_MenuShopEndEvent(scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE result);
    void MsgWindow_MenuGalleryEndEvent(scr_10_00_MsgWindowBaseControl* window, eCALLBACK_TYPE result);
    void FieldEndOption();

    // Show or hide the button objects; a missing button is skipped.
    void SetActiveOption(bool isActive);
    void SetActiveShop(bool isActive);
    void SetActiveGallery(bool isActive);
    void SetActiveAll(bool isActive);
    // Switch the button components on or off (the look stays).
    void SetEnableOption(bool isEnable);
    void SetEnableShop(bool isEnable);
    void SetEnableGallery(bool isEnable);
    void SetEnableAll(bool isEnable);
    // The buttons' interactable state, which also greys them.
    void SetInteractableOption(bool isInteractable);
    void SetInteractableShop(bool isInteractable);
    void SetInteractableGallery(bool isInteractable);
    void SetInteractableAll(bool isInteractable);

    void on_start() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    // A click counts only with the hub there and the menu enabled.
    bool MayOpen() const;
    void UpdateMarks();
    bool m_Attached = false;
};

// Where the bar sits on a screen canvas of 828 x 1792 reference pixels by default: its centre, just
// above the strip the banner takes at the bottom (a sixth of the screen's height: up to y = -631).
inline constexpr float kMenuBarY = -543.0f;

// The bar (its plate, the three buttons and the two marks) as an object "MenuBar" under `parent`, an
// object inside a Canvas, centred at (0, y). Returns its control.
scr_10_01_MenuControl* AddMenuBar(rt::Object* parent, float y = kMenuBarY);
