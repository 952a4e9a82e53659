/*
 * Takes a message window from its template to its single result. CreateWindowBase makes the object
 * and the shared backdrop, then Start picks a sorting order, registers a backdrop entry and wires
 * the close button. Buttons, the back key and a tap on the backdrop all lead to ReqClose, which
 * reports the result and destroys the window. m_BackdropId is the window's entry in PupMsgBG, with
 * 0 for none, and m_IsClosed keeps the result from being delivered twice.
 */
#include "windows/msg_window_base_control.h"

#include <algorithm>

#include "base/text_manager.h"
#include "data/motion_setting.h"
#include "runtime/anim/tween.h"
#include "runtime/clip_library.h"
#include "runtime/world.h"
#include "sound/sound_manager.h"
#include "windows/pup_msg_bg.h"
#include "windows/result_log.h"
#include "windows/window_sounds.h"

namespace {

struct SoundSet {
    // While this is set, the three clips replace the library's, even an empty one, which Play then
    // skips silently.
    bool custom = false;
    rt::ClipRef popup, ok, cancel;
};

// The current world's set, or nullptr without a world (the game's own clips then).
SoundSet* Sounds() {
    rt::World* world = rt::World::current();
    return world ? &world->services().get<SoundSet>() : nullptr;
}

bool Custom() {
    const SoundSet* s = Sounds();
    return s && s->custom;
}

rt::ClipRef LibraryClip(const char* name) {
    rt::ClipLibrary& lib = rt::ClipLibrary::shared();
    // Registering before each lookup means the caller need not have set up the window sounds
    // earlier.
    RegisterWindowSounds(lib);
    return lib.get(name);
}

// The opening pop: from a little smaller with a short overshoot.
rt::AnimationCurve PopCurve() {
    // The curve passes its end value, reaching 1.06 at 65% of the time, and then settles at 1. For
    // the scale from 0.82 to 1 in PlayOpenEffect, the peak is 0.82 + 0.18 * 1.06, about 1.01 times
    // the rest size.
    return rt::AnimationCurve({{0.0f, 0.0f, 0.0f, 2.6f}, {0.65f, 1.06f, 0.4f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
}

}  // namespace

const char* CallbackTypeName(eCALLBACK_TYPE type) {
    switch (type) {
        case eCALLBACK_TYPE::Back:
            return "Back";
        case eCALLBACK_TYPE::Ok:
            return "Ok";
        case eCALLBACK_TYPE::Cancel:
            return "Cancel";
        case eCALLBACK_TYPE::Ads:
            return "Ads";
        case eCALLBACK_TYPE::FieldBack:
            return "FieldBack";
        case eCALLBACK_TYPE::FieldReset:
            return "FieldReset";
        case eCALLBACK_TYPE::FieldEnd:
            return "FieldEnd";
        default:
            return "nMax";
    }
}

rt::ClipRef MsgWindowSounds::Popup() {
    return Custom() ? Sounds()->popup : LibraryClip(kSeWindowOpen);
}
rt::ClipRef MsgWindowSounds::Ok() {
    return Custom() ? Sounds()->ok : LibraryClip(kSeWindowOk);
}
rt::ClipRef MsgWindowSounds::Cancel() {
    return Custom() ? Sounds()->cancel : LibraryClip(kSeWindowCancel);
}

void MsgWindowSounds::Set(rt::ClipRef popup, rt::ClipRef ok, rt::ClipRef cancel) {
    if (SoundSet* s = Sounds()) *s = {true, std::move(popup), std::move(ok), std::move(cancel)};
}

void MsgWindowSounds::Reset() {
    // A default set has custom false, so the library clips are used again.
    if (SoundSet* s = Sounds()) *s = {};
}

void MsgWindowSounds::Play(const rt::ClipRef& clip) {
    if (!clip) return;
    if (auto* sm = SoundManager::Instance()) sm->PlaySE(clip);
}

std::string MsgWindowTemplateName(const std::string& kind) {
    return "MsgWin_10_00_PupMsg_" + kind;
}

rt::UiText* ButtonLabel(rt::Button* button) {
    return button ? button->object()->get_in_children<rt::UiText>(true) : nullptr;
}

void SetButtonLabel(rt::Button* button, const std::string& text) {
    if (auto* label = ButtonLabel(button)) label->set_text(text);
}

void ShowGiven(rt::UiText* element, const MsgText& text) {
    if (!element) return;
    // Three cases: no text clears the element, an empty text leaves what the element already
    // shows, and any other text replaces it.
    if (!text) {
        element->set_text("");
    } else if (!text->empty()) {
        element->set_text(*text);
    }
}

void SetButtonGroupActive(rt::Button* button, bool active) {
    if (!button) return;
    // Switches the button's parent, so whatever sits beside the button in its group goes with it.
    // A button without a parent is switched itself.
    rt::Object* group = button->object()->parent();
    (group ? group : button->object())->set_active(active);
}

scr_10_00_MsgWindowBaseControl* scr_10_00_MsgWindowBaseControl::CreateWindowBase(rt::World& world,
                                                                                 const std::string& kind) {
    const std::string name = MsgWindowTemplateName(kind);
    if (!world.templates().has(name)) return nullptr;
    rt::Object* root = world.instantiate(name, nullptr);
    if (!root) return nullptr;
    auto* window = root->get_in_children<scr_10_00_MsgWindowBaseControl>(true);
    // A template without a window component is of no use to the caller, so the new object is
    // destroyed rather than left in the world.
    if (!window) {
        root->destroy();
        return nullptr;
    }
    // Two windows of one kind may be open at once; give each object its own name so
    // that paths to their buttons stay unambiguous.
    std::string unique = root->name();
    // Tries "A", "A_2", "A_3" and so on until the name is free or belongs to this root. The root
    // keeps its first name during the search, so suffixes do not pile up.
    for (int n = 2; [&] {
             rt::Object* same = world.find(unique);
             return same && same != root;
         }();
         ++n) {
        unique = root->name() + "_" + std::to_string(n);
    }
    root->set_name(unique);
    window->m_Kind = kind;
    // Start looks the backdrop up through Instance, so it has to exist before the window starts.
    PupMsgBG::Ensure(world);
    return window;
}

void scr_10_00_MsgWindowBaseControl::TakeStackPlace() {
    auto* canvas = m_Canvas.get();
    auto* bg = PupMsgBG::Instance();
    // With a window at order 10, its entry lies at 9, so a new window gets at least 12 and its own
    // entry 11, which is above the older window. A higher order set beforehand is kept.
    if (!canvas || !bg || bg->m_TranslucentDataList.empty()) return;
    // The top entry lies one below its window; stay clear of that window.
    canvas->sorting_order = std::max(canvas->sorting_order, bg->TopSortOrder() + 3);
}

void scr_10_00_MsgWindowBaseControl::Start() {
    auto* canvas = m_Canvas.get();
    auto* bg = PupMsgBG::Instance();
    // A backdrop from another world is ignored. The window then has no entry and no raycaster from
    // here, and OnClickOtherSide does nothing without a raycaster.
    if (bg && bg->world() != world()) bg = nullptr;
    if (canvas && bg) {
        // Must come before the request below, which derives the entry's order from the canvas's
        // final one.
        TakeStackPlace();
        m_BackdropId = bg->ReqTranslucent(
            object()->name(), canvas->sorting_order - 1,
            [h = rt::Handle<scr_10_00_MsgWindowBaseControl>(this)] {
                if (auto* self = h.get()) self->OnClickOtherSide();
            },
            object());
        m_cvsGrhRayCaster = canvas->object()->get<MsgWindowRaycaster>();
        if (!m_cvsGrhRayCaster) m_cvsGrhRayCaster = canvas->object()->add<MsgWindowRaycaster>();
    }
    if (auto* batsu = m_BatsuButton.get()) {
        // Either flag hides the button and leaves m_CloseBtn unset here, so the back key and the
        // backdrop do not get this button to close with.
        if (m_IsDelBatsuButton || m_IsDeleleBatsu) {
            batsu->object()->set_active(false);
        } else {
            m_CloseBtn = batsu;
            BindResultButton(batsu, eCALLBACK_TYPE::Cancel);
        }
    }
    MsgWindowSounds::Play(m_IsThisSECall ? m_SE_Pupup : MsgWindowSounds::Popup());
    PlayOpenEffect();
}

void scr_10_00_MsgWindowBaseControl::PlayOpenEffect() {
    // With reduced motion the window is simply there.
    if (MotionSetting::IsReduced()) return;
    if (auto* panel = m_PopPanel.get()) {
        // The rest scale is read before the panel shrinks, so a panel whose normal scale is not 1
        // returns to its own size.
        const rt::Vec3 rest = panel->local_scale();
        panel->set_local_scale(rest * 0.82f);
        auto* tween = rt::Tween::scale(*panel, rest * 0.82f, rest, 0.2f, PopCurve());
        // The tween starts in the same pass as the window; the first picture shows the small panel.
        (void)tween;
    }
}

void scr_10_00_MsgWindowBaseControl::BindResultButton(rt::Button* button, eCALLBACK_TYPE type) {
    if (!button) return;
    button->on_click.add([h = rt::Handle<scr_10_00_MsgWindowBaseControl>(this), type] {
        if (auto* self = h.get()) self->ReqClose(type);
    });
}

void scr_10_00_MsgWindowBaseControl::BackKeyButtons(std::vector<rt::Button*>& out) const {
    // The pointer may be null; OnBackKey skips such entries.
    out.push_back(m_CloseBtn.get());
}

bool scr_10_00_MsgWindowBaseControl::OnBackKey() {
    if (m_IsClosed) return false;
    std::vector<rt::Button*> buttons;
    BackKeyButtons(buttons);
    for (rt::Button* button : buttons) {
        // The first usable button in the list wins, and it is clicked rather than closed directly,
        // so all its handlers run. True tells the caller that the key was used.
        if (!button || !button->active_and_enabled() || !button->interactable()) continue;
        button->click();
        return true;
    }
    return false;
}

void scr_10_00_MsgWindowBaseControl::OnClickOtherSide() {
    if (m_IsClosed) return;
    auto* receiver = m_cvsGrhRayCaster.get();
    auto* close = m_CloseBtn.get();
    // The tap closes the window only where its close button could: the raycaster must be enabled
    // and the button visible. m_IsDelBatsuButton is read again below because it may have been set
    // after Start.
    if (!receiver || !receiver->enabled()) return;
    if (!close || !close->object()->active_in_hierarchy()) return;
    if (m_IsDelBatsuButton) return;
    ReqClose(eCALLBACK_TYPE::Cancel);
}

void scr_10_00_MsgWindowBaseControl::ReqClose(eCALLBACK_TYPE cbType) {
    // Destruction waits for the end of the frame; a second close in the same frame
    // (two buttons, a button and the backdrop, a caller) must not deliver again.
    if (m_IsClosed) return;
    // Set before the handler runs, so a ReqClose from inside the handler returns at once.
    m_IsClosed = true;
    // The entry goes before the handler is called, so a window opened there is not stacked above
    // an entry that is about to vanish. Clearing the id keeps on_destroy from removing it again.
    if (auto* bg = PupMsgBG::Instance(); bg && m_BackdropId != 0) bg->DelTranslucentEntry(m_BackdropId);
    m_BackdropId = 0;
    ResultLog::Append(m_Kind, CallbackTypeName(cbType));
    if (m_AtachCallBackHandller) {
        // The handler may open the next window or drop its own reference to this one.
        const MessageWindowResultHandller handler = m_AtachCallBackHandller;
        handler(this, cbType);
    }
    // m_IsOKTapSE silences the shared Ok sound. Results other than Ok, Cancel and Back play
    // nothing here.
    if (cbType == eCALLBACK_TYPE::Ok && !m_IsOKTapSE) {
        MsgWindowSounds::Play(MsgWindowSounds::Ok());
    } else if (cbType == eCALLBACK_TYPE::Cancel || cbType == eCALLBACK_TYPE::Back) {
        MsgWindowSounds::Play(MsgWindowSounds::Cancel());
    }
    object()->destroy();
}

void scr_10_00_MsgWindowBaseControl::on_destroy() {
    // A window that goes without ReqClose (its scene was unloaded) must not leave
    // the backdrop blocking the next screen.
    if (m_BackdropId != 0) {
        if (auto* bg = PupMsgBG::Instance()) bg->DelTranslucentEntry(m_BackdropId);
        m_BackdropId = 0;
    }
}

void scr_10_00_MsgWindowBaseControl::SetText(rt::UiText* text, const std::string& value) const {
    if (text) text->set_text(value);
}

void scr_10_00_MsgWindowBaseControl::expose(rt::Exposed& out) const {
    out.add("kind", m_Kind);
    out.add("closed", m_IsClosed);
    out.add("m_IsDelBatsuButton", m_IsDelBatsuButton);
    out.add("m_IsOKTapSE", m_IsOKTapSE);
    if (auto* c = m_Canvas.get()) out.add("sorting_order", c->sorting_order);
}
