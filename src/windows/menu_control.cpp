/*
 * Builds the menu bar under a screen's object, opens one window per button and keeps the "new"
 * marks up to date. AddMenuBar fills the button and mark handles, and on_start must run after
 * that, because it attaches clicks only to the handles it finds. A click passes MayOpen and opens
 * its window with a callback that leads to FieldEndOption. The marks follow the world's
 * MarkQueries where these are set and the hub's data otherwise, and they are worked out again on
 * every step.
 */
#include "windows/menu_control.h"

#include <cstdio>

#include "data/game_data_control.h"
#include "runtime/object.h"
#include "runtime/ui/image.h"
#include "runtime/world.h"
#include "windows/msg_window_base_control.h"
#include "windows/window_kit.h"

using Base = scr_10_00_MsgWindowBaseControl;

namespace {

// An empty function means that the hub's own rule applies, so the readers test each one before
// calling it.
struct MarkQueries {
    std::function<bool(const rt::DateTime&)> shop;
    std::function<bool()> gallery;
};

// Kept in the world, so that a test's queries never reach another world's menu.
MarkQueries* Queries(rt::World* world) {
    // Asking for the service yields a pair even where nothing was set; its functions are then
    // empty.
    return world ? &world->services().get<MarkQueries>() : nullptr;
}

// "MM/dd/yyyy HH:mm:ss"; nullopt for anything else.
std::optional<rt::DateTime> ParseSkillBoxTime(const std::string& text) {
    // The length and separators are checked first, so the fixed substr offsets below stay in
    // range. The two colons and the digits are not checked here.
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ') return std::nullopt;
    // The parts at offsets 6, 0 and 3 are put in year, month, day order and the time from offset
    // 11 is appended, giving "yyyy-MM-ddTHH:mm:ss".
    const std::string iso =
        text.substr(6, 4) + "-" + text.substr(0, 2) + "-" + text.substr(3, 2) + "T" + text.substr(11);
    return rt::DateTime::parse_iso(iso);
}

// Whether a movie's present may be collected: it is unlocked and its present not yet taken.
bool MovieStarWaits(const scr_GameDataControl& hub) {
    // The position in this array is the movie number passed to GetIsGalleryGetMovPresent, so the
    // order must not change. With only stage 2 cleared at level 4, entry 3 is true and only movie
    // 3 is checked for a present.
    const bool unlocked[] = {
        hub.GetIsTutoClear(),
        hub.GetStageClearCount(0, 4) > 0,
        hub.GetStageClearCount(1, 4) > 0,
        hub.GetStageClearCount(2, 4) > 0,
        hub.GetStageClearCount(3, 4) > 0,
        hub.GetStageClearCount(4, 4) > 0,
        hub.GetIsLastStageClear(),
    };
    for (int m = 0; m < static_cast<int>(std::size(unlocked)); ++m) {
        if (unlocked[m] && !hub.GetIsGalleryGetMovPresent(m)) return true;
    }
    return false;
}

void SetActive(const rt::Handle<rt::Button>& b, bool on) {
    if (auto* button = b.get()) button->object()->set_active(on);
}
// Switches only the Button component, while SetActive above acts on the whole object and so also
// on its image and marks.
void SetEnable(const rt::Handle<rt::Button>& b, bool on) {
    if (auto* button = b.get()) button->set_enabled(on);
}
void SetInteractable(const rt::Handle<rt::Button>& b, bool on) {
    if (auto* button = b.get()) button->set_interactable(on);
}

}  // namespace

bool scr_10_01_MenuControl::IsEnableUseSkillBox(const std::string& lastUse, const rt::DateTime& now) {
    if (lastUse.empty()) return true;
    const std::optional<rt::DateTime> used = ParseSkillBoxTime(lastUse);
    // An unreadable text counts as never used; returning false here would keep the box unavailable
    // for as long as that text stays stored.
    if (!used) return true;
    // The wait is 900 seconds and its end is included: after a use at 12:00:00, 12:14:59 gives
    // false and 12:15:00 gives true. A stored time later than now also gives false, until 15
    // minutes past that time.
    return now.to_seconds() >= used->to_seconds() + kSkillBoxWaitSeconds;
}

bool scr_10_01_MenuControl::IsExistStar() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return false;
    // Both level bounds are included, while nMax is only the end of the stages. The first waiting
    // present ends the scan, and the movies are looked at only when no panel has one.
    for (int stage = 0; stage < ToInt(eSTAGE_ID::nMax); ++stage) {
        for (int level = ToInt(ePANEL_LEVEL::RANK1); level <= ToInt(ePANEL_LEVEL::RANK14); ++level) {
            if (hub->GetUnLockPanel(stage, level) && !hub->GetIsPresent(stage, level)) return true;
        }
    }
    return MovieStarWaits(*hub);
}

void scr_10_01_MenuControl::SetNewMarkQueries(std::function<bool(const rt::DateTime& now)> shop,
                                              std::function<bool()> gallery) {
    // Both functions are replaced together, so a caller that sets only one must pass the other
    // again or lose it. Without a current world the call does nothing.
    if (MarkQueries* q = Queries(rt::World::current())) *q = {std::move(shop), std::move(gallery)};
}

bool scr_10_01_MenuControl::IsShopMarkOn(const rt::DateTime& now) const {
    // The lookup uses the world this component lives in, not the current one that
    // SetNewMarkQueries writes to. A query that is set decides alone, and the hub is then not
    // read.
    if (const MarkQueries* q = Queries(world()); q && q->shop) return q->shop(now);
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    return hub && IsEnableUseSkillBox(hub->GetUseSkillBoxDateTime(), now);
}

bool scr_10_01_MenuControl::IsGalleryMarkOn() const {
    if (const MarkQueries* q = Queries(world()); q && q->gallery) return q->gallery();
    return IsExistStar();
}

bool scr_10_01_MenuControl::MayOpen() const {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    return hub && hub->GetIsEnableMenu();
}

void scr_10_01_MenuControl::OnClick_OptionBtn() {
    if (!MayOpen()) return;
    // The window may close after the bar is gone, so the callback holds a handle. If that no
    // longer resolves, neither FieldEndOption nor the save runs.
    Base::ShowMsgWindow_MenuOption(*world(), [h = rt::Handle<scr_10_01_MenuControl>(this)](Base* w, eCALLBACK_TYPE r) {
        if (auto* self = h.get()) self->MsgWindow_MenuOptionEndEvent(w, r);
    });
}

void scr_10_01_MenuControl::OnClick_ShopBtn() {
    if (!MayOpen()) return;
    Base::ShowMsgWindow_MenuShop(*world(), [h = rt::Handle<scr_10_01_MenuControl>(this)](Base* w, eCALLBACK_TYPE r) {
        if (auto* self = h.get()) self->MsgWindow_MenuShopEndEvent(w, r);
    });
}

void scr_10_01_MenuControl::OnClick_GalleryBtn() {
    if (!MayOpen()) return;
    Base::ShowMsgWindow_MenuGallery(*world(), [h = rt::Handle<scr_10_01_MenuControl>(this)](Base* w, eCALLBACK_TYPE r) {
        if (auto* self = h.get()) self->MsgWindow_MenuGalleryEndEvent(w, r);
    });
}

void scr_10_01_MenuControl::MsgWindow_MenuOptionEndEvent(Base* /*window*/, eCALLBACK_TYPE /*result*/) {
    // The screen's function runs before the save, so anything it changes in the hub is saved as
    // well.
    FieldEndOption();
    if (auto* hub = scr_GameDataControl::Instance()) hub->Save();
}

void scr_10_01_MenuControl::MsgWindow_MenuShopEndEvent(Base* /*window*/, eCALLBACK_TYPE /*result*/) {
    FieldEndOption();
}

void scr_10_01_MenuControl::MsgWindow_MenuGalleryEndEvent(Base* /*window*/, eCALLBACK_TYPE /*result*/) {
    FieldEndOption();
    if (auto* hub = scr_GameDataControl::Instance()) hub->Save();
}

void scr_10_01_MenuControl::FieldEndOption() {
    if (m_FieldEndOption) m_FieldEndOption();
}

void scr_10_01_MenuControl::SetActiveOption(bool on) {
    SetActive(m_OptionButton, on);
}
void scr_10_01_MenuControl::SetActiveShop(bool on) {
    SetActive(m_ShopButton, on);
}
void scr_10_01_MenuControl::SetActiveGallery(bool on) {
    SetActive(m_GalleryButton, on);
}
void scr_10_01_MenuControl::SetActiveAll(bool on) {
    SetActiveOption(on);
    SetActiveShop(on);
    SetActiveGallery(on);
}
void scr_10_01_MenuControl::SetEnableOption(bool on) {
    SetEnable(m_OptionButton, on);
}
void scr_10_01_MenuControl::SetEnableShop(bool on) {
    SetEnable(m_ShopButton, on);
}
void scr_10_01_MenuControl::SetEnableGallery(bool on) {
    SetEnable(m_GalleryButton, on);
}
void scr_10_01_MenuControl::SetEnableAll(bool on) {
    SetEnableOption(on);
    SetEnableShop(on);
    SetEnableGallery(on);
}
void scr_10_01_MenuControl::SetInteractableOption(bool on) {
    SetInteractable(m_OptionButton, on);
}
void scr_10_01_MenuControl::SetInteractableShop(bool on) {
    SetInteractable(m_ShopButton, on);
}
void scr_10_01_MenuControl::SetInteractableGallery(bool on) {
    SetInteractable(m_GalleryButton, on);
}
void scr_10_01_MenuControl::SetInteractableAll(bool on) {
    SetInteractableOption(on);
    SetInteractableShop(on);
    SetInteractableGallery(on);
}

void scr_10_01_MenuControl::UpdateMarks() {
    // A mark without an object skips its query too. Otherwise the query runs on every step, so
    // functions given to SetNewMarkQueries should be cheap.
    if (auto* mark = m_NewMarkShop.get()) mark->set_active(IsShopMarkOn(world()->clock().now()));
    if (auto* mark = m_NewMarkGallery.get()) mark->set_active(IsGalleryMarkOn());
}

void scr_10_01_MenuControl::on_start() {
    // Guards against a second on_start: handlers added twice would open two windows on one click.
    if (!m_Attached) {
        m_Attached = true;
        const rt::Handle<scr_10_01_MenuControl> self(this);
        if (auto* b = m_OptionButton.get())
            b->on_click.add([self] {
                if (auto* s = self.get()) s->OnClick_OptionBtn();
            });
        if (auto* b = m_ShopButton.get())
            b->on_click.add([self] {
                if (auto* s = self.get()) s->OnClick_ShopBtn();
            });
        if (auto* b = m_GalleryButton.get())
            b->on_click.add([self] {
                if (auto* s = self.get()) s->OnClick_GalleryBtn();
            });
    }
    // Sets the marks at once, so they do not wait for the first step.
    UpdateMarks();
}

void scr_10_01_MenuControl::on_step(float /*dt*/) {
    UpdateMarks();
}

void scr_10_01_MenuControl::expose(rt::Exposed& out) const {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    out.add("enabled_by_hub", hub && hub->GetIsEnableMenu());
    // Without its object a mark has no entry at all, rather than one that says false.
    if (auto* m = m_NewMarkShop.get()) out.add("shop_new", m->active_self());
    if (auto* m = m_NewMarkGallery.get()) out.add("gallery_new", m->active_self());
}

scr_10_01_MenuControl* AddMenuBar(rt::Object* parent, float y) {
    rt::Object* bar = parent->create_child("MenuBar");
    bar->set_local_position({0, y, 0});
    bar->add<rt::UiRect>(rt::Vec2{828, 176});
    rt::Object* plate = bar->create_child("Plate");
    plate->add<rt::UiRect>(rt::Vec2{828, 176});
    // The plate catches touches so that a tap between the buttons does nothing below it.
    plate->add<rt::UiImage>("home/menu_bar");
    auto* menu = bar->add<scr_10_01_MenuControl>();
    // Makes one button with its greyed-state mark, hung on the bar at the given x. With centres
    // 240 apart and a width of 136, neighbours are 104 apart, and the outer edges at 308 stay
    // inside the bar's half width of 414.
    auto button = [bar](const char* name, const char* art, float x) {
        rt::Object* o = bar->create_child(name);
        o->set_local_position({x, 4, 0});
        o->add<rt::UiRect>(rt::Vec2{136, 136});
        o->add<rt::UiImage>(art);
        auto* b = o->add<rt::Button>();
        b->colors.highlighted = rt::Color(1.0f, 0.97f, 0.93f, 1);
        b->colors.pressed = rt::Color(0.85f, 0.82f, 0.8f, 1);
        b->colors.fade_duration = 0.06f;
        // While the menu is off (a stage's movie, the tutorial), a mark says so beside the greyed look.
        rt::Object* off = o->create_child("Unavailable");
        // The mark spans -72 to -24 on both axes, so it reaches 4 units past the button's edge at
        // -68.
        off->set_local_position({-48, -48, 0});
        off->add<rt::UiRect>(rt::Vec2{48, 48});
        // The mark covers part of the button, so it must not take the touches meant for it.
        off->add<rt::UiImage>("ui/unavailable_mark")->raycast_target = false;
        off->set_active(false);
        auto* cue = o->add<window_kit::UiUnavailableMark>();
        cue->button = b;
        cue->mark = off;
        return b;
    };
    auto mark = [](rt::Button* b) {
        rt::Object* m = b->object()->create_child("NewMark");
        // Sits at the corner opposite the "Unavailable" mark, spanning 21 to 75 on both axes, so
        // the two can show together without overlapping.
        m->set_local_position({48, 48, 0});
        m->add<rt::UiRect>(rt::Vec2{54, 54});
        m->add<rt::UiImage>("home/menu_new")->raycast_target = false;
        // Hidden until UpdateMarks first decides.
        m->set_active(false);
        return m;
    };
    menu->m_OptionButton = button("OptionBtn", "home/menu_options", -240.0f);
    menu->m_ShopButton = button("ShopBtn", "home/menu_shop", 0.0f);
    menu->m_GalleryButton = button("GalleryBtn", "home/menu_gallery", 240.0f);
    // The marks become children of their buttons, so both buttons must exist before these two
    // calls.
    menu->m_NewMarkShop = mark(menu->m_ShopButton.get());
    menu->m_NewMarkGallery = mark(menu->m_GalleryButton.get());
    return menu;
}
