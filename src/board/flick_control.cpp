#include "board/flick_control.h"

#include <cmath>

#include "board/pnl_base_mng.h"
#include "runtime/draw.h"
#include "runtime/input.h"
#include "runtime/ui/event_system.h"
#include "runtime/world.h"

namespace {

float Distance(rt::Vec2 a, rt::Vec2 b) {
    return (b - a).length();
}

bool IsFinished(rt::TouchPhase phase) {
    return phase == rt::TouchPhase::Ended || phase == rt::TouchPhase::Canceled;
}

// A point of the screen in pixels of the reference screen: the game fills the window the way it
// fills the phone, so a gesture measured there is as long on every window as on the phone.
rt::Vec2 ToReference(const rt::World& w, rt::Vec2 screenPoint) {
    const float scale = rt::fit_scale(w.screen_size());
    return scale > 0.0f ? screenPoint * (1.0f / scale) : screenPoint;
}

}  // namespace

void FlickControl::OnSingletonAwake() {
    // The recogniser outlives every scene; it is kept on a root of its own.
    if (object()->parent() == nullptr) object()->set_persistent(true);
    scr_02_00_PnlBaseMng::s_ResetPnlInVisible = [](scr_02_00_PnlBaseMng& mng) {
        if (FlickControl* flick = FlickControl::Instance()) flick->ResetPnlInVisible(&mng);
    };
}

void FlickControl::OnSingletonDestroy() {
    scr_02_00_PnlBaseMng::s_ResetPnlInVisible = nullptr;
}

void FlickControl::on_start() {
    SetFlickEnable(true);
}

FlickControl::eDIR_LIST FlickControl::GetFlickDir(eMOVE_TYPE type) const {
    if (m_State != eFLICK_STATE::Operation) return eDIR_LIST::None;
    return m_FlickOperation.GetFlickDir(type, m_FlickStartPoint, m_FlickEndPoint);
}

void FlickControl::StateReset() {
    m_State = eFLICK_STATE::Start_Wait;
    m_FlickStartPoint = {};
    m_FlickWaitPoint = {};
    m_FlickEndPoint = {};
    m_IsGestureVoid = false;
}

bool FlickControl::UiCoversTheMiddle() const {
    rt::World* w = world();
    if (!w) return true;
    const rt::IntSize screen = w->screen_size();
    return rt::ui_raycast(*w, {screen.w * 0.5f, screen.h * 0.5f}).has_value();
}

void FlickControl::ReadKeys(rt::World& w) {
    const rt::Input& in = w.input();
    for (rt::Key key : in.keys_pressed()) {
        float deg = 0.0f;
        if (!in.key_swipe(key, deg) || UiCoversTheMiddle()) continue;
        const float r = deg * 3.14159265358979f / 180.0f;
        const rt::Vec2 along{std::cos(r) * 200.0f, std::sin(r) * 200.0f};
        const eDIR_LIST dir = m_FlickOperation.GetFlickDir(eMOVE_TYPE::Field, {}, along);
        if (dir != eDIR_LIST::None) m_KeyDir = dir;
    }
}

FlickControl::eDIR_LIST FlickControl::TakeKeyDir() {
    const eDIR_LIST dir = m_KeyDir;
    m_KeyDir = eDIR_LIST::None;
    return dir != eDIR_LIST::None && !UiCoversTheMiddle() ? dir : eDIR_LIST::None;
}

void FlickControl::on_step(float /*dt*/) {
    rt::World& w = *world();
    // A fade or a scene change in progress drops whatever gesture or key was under way.
    const bool changing = (m_IsFadeQuery && m_IsFadeQuery()) || w.scenes().loading();
    if (changing) {
        m_KeyDir = eDIR_LIST::None;
    } else {
        ReadKeys(w);
    }
    if (m_IsField) {
        // On a stage board a press that began on a button or window belongs to the UI, and a held
        // visitor belongs to the visitor: the gesture state is frozen meanwhile.
        const rt::EventSystem* events = rt::EventSystem::of(w);
        if ((events && events->touch_began_over_ui()) || m_IsNotInVisible) return;
    }
    if (changing) {
        if (m_State != eFLICK_STATE::Start_Wait) StateReset();
        return;
    }

    const rt::Input& in = w.input();
    switch (m_State) {
        case eFLICK_STATE::Start_Wait: {
            const rt::Touch* t = in.touch(0);
            if (!t || IsFinished(t->phase)) break;
            m_FlickStartPoint = ToReference(w, t->position);
            m_FlickWaitPoint = m_FlickStartPoint;
            m_State = eFLICK_STATE::End_Wait;
            break;
        }
        case eFLICK_STATE::End_Wait: {
            const rt::Touch* t = in.touch(0);
            if (!t) {
                m_FlickEndPoint = ToReference(w, in.pointer_position());
                m_State = eFLICK_STATE::Operation;
            } else {
                if (IsFinished(t->phase)) {
                    m_FlickEndPoint = ToReference(w, t->position);
                    m_State = eFLICK_STATE::Operation;
                }
                m_FlickWaitPoint = ToReference(w, t->position);
            }
            // A gesture that showed the see-through yields no direction. The points are kept while
            // the finger is down so that moving it away can end the see-through.
            if (m_State == eFLICK_STATE::Operation && m_IsGestureVoid) {
                m_FlickStartPoint = {};
                m_FlickWaitPoint = {};
                m_FlickEndPoint = {};
            }
            break;
        }
        case eFLICK_STATE::Operation:
            m_State = eFLICK_STATE::Reset;
            break;
        case eFLICK_STATE::Reset:
        case eFLICK_STATE::nMax:
            StateReset();
            break;
    }
}

void FlickControl::PnlInVisible(scr_02_00_PnlBaseMng* mng, bool isNotInvisible) {
    const bool stillPress = m_State == eFLICK_STATE::End_Wait &&
                            Distance(m_FlickStartPoint, m_FlickWaitPoint) < static_cast<float>(m_MinimumMoveNum);
    if (stillPress) {
        m_VisibleWaitTime -= world() ? world()->time().delta : 0.0f;
        if (m_VisibleWaitTime <= 0.0f) {
            CallPnlVisible(mng, true);
            m_IsInvisible = true;
            m_IsGestureVoid = true;
        }
    } else {
        m_VisibleWaitTime = m_VisibleObjTime;
        CallPnlVisible(mng, false);
        m_IsInvisible = false;
    }
    // Lifting the finger from a visitor never counts as a swipe.
    if (m_IsNotInVisible && !isNotInvisible) StateReset();
    m_IsNotInVisible = isNotInvisible;
}

void FlickControl::CallPnlVisible(scr_02_00_PnlBaseMng* mng, bool isVisible) {
    if (!mng || mng->destroy_requested()) return;
    mng->CallPnlVisible(isVisible);
}

void FlickControl::ResetPnlInVisible(scr_02_00_PnlBaseMng* mng) {
    if (!m_IsInvisible) return;
    CallPnlVisible(mng, false);
    m_IsInvisible = false;
    StateReset();
}

void FlickControl::expose(rt::Exposed& out) const {
    out.add("state", ToString(m_State));
    out.add("field", m_IsField);
    out.add("invisible", m_IsInvisible);
    out.add("keyDir", ToString(m_KeyDir));
}

const char* ToString(FlickControl::eFLICK_STATE state) {
    switch (state) {
        case FlickControl::eFLICK_STATE::Start_Wait:
            return "Start_Wait";
        case FlickControl::eFLICK_STATE::End_Wait:
            return "End_Wait";
        case FlickControl::eFLICK_STATE::Operation:
            return "Operation";
        case FlickControl::eFLICK_STATE::Reset:
            return "Reset";
        case FlickControl::eFLICK_STATE::nMax:
            break;
    }
    return "?";
}
