/*
 * Keeps a cell's handle to the piece standing on it and turns board events into calls on that
 * piece. Pieces are reached through Orn, so one that is being destroyed reads as an empty cell. A
 * merge runs in two stages: SetMargeTarget marks both pieces and hooks the survivor, and when the
 * survivor reports back, SetMargeOrnament passes the level to the board's play callback. Colour
 * calls do nothing on an empty cell.
 */
#include "board/pnl_control.h"

#include "board/ornament_control.h"

namespace {

scr_02_00_OrnamentControl* Alive(const rt::Handle<scr_02_00_OrnamentControl>& h) {
    return h.live();
}

// The see-through press and the skill selection tint a panel alike and differ only in how
// translucent a lit face and cat are. A panel not picked for a skill is dimmed, its face still
// readable: the player picks by level.
void Tint(scr_02_00_OrnamentControl* orn, bool lit, float litAlpha) {
    if (!orn) return;
    // Unlit, both face and base go to half brightness and stay opaque; lit, only the face and the
    // cat turn translucent, with an alpha of 0.3 or 0.6 depending on the caller.
    const rt::Color face = lit ? rt::Color{1, 1, 1, litAlpha} : rt::Color{0.5f, 0.5f, 0.5f, 1};
    const float c = lit ? 1.0f : 0.5f;
    orn->SetCatSpriteColor(face);
    orn->SetPnlSpriteColor(face);
    orn->SetPnlBaseSpriteColor({c, c, c, 1});
}

}  // namespace

scr_02_00_OrnamentControl* scr_02_00_PnlControl::Orn() const {
    return Alive(m_OrnamentCtrl);
}

scr_02_00_PnlControl* scr_02_00_PnlControl::Neighbour(eDIR_LIST dir) const {
    switch (dir) {
        case eDIR_LIST::Up:
            return m_ThisUpObj.get();
        case eDIR_LIST::Down:
            return m_ThisDownObj.get();
        case eDIR_LIST::Left:
            return m_ThisLeftObj.get();
        case eDIR_LIST::Right:
            return m_ThisRightObj.get();
        default:
            return nullptr;
    }
}

bool scr_02_00_PnlControl::IsMove() const {
    const scr_02_00_OrnamentControl* orn = Orn();
    return orn && orn->GetIsMoving();
}

bool scr_02_00_PnlControl::GetIsMarge() const {
    const scr_02_00_OrnamentControl* orn = Orn();
    return orn && orn->GetIsMarge();
}

void scr_02_00_PnlControl::SetMargeTarget(scr_02_00_OrnamentControl* mover) {
    scr_02_00_OrnamentControl* target = Orn();
    m_DeleteOrn = mover;
    if (mover) mover->m_IsDelete = true;
    if (!target) return;
    target->SetIsMarge(true);
    // The survivor goes too: when the merge completes, the board puts a new piece of the raised
    // level on the cell, and that piece replaces it in m_OrnamentCtrl.
    target->m_IsDelete = true;
    rt::Handle<scr_02_00_PnlControl> cell(this);
    // The survivor may outlive the cell, so the callback holds a handle and does nothing once the
    // cell is gone.
    target->m_PlayCallback = [cell](ePANEL_LEVEL level) {
        if (scr_02_00_PnlControl* c = cell.get()) c->SetMargeOrnament(level);
    };
}

void scr_02_00_PnlControl::SetMargeOrnament(ePANEL_LEVEL panel) {
    // The partner is let go first, so that zoom and fade calls made from the callback on no longer
    // reach it.
    m_DeleteOrn.reset();
    if (m_PlayCallback) m_PlayCallback(this, panel);
}

void scr_02_00_PnlControl::SetOrnamentCtrl(scr_02_00_OrnamentControl* ornament) {
    m_OrnamentCtrl = ornament;
}

ePANEL_LEVEL scr_02_00_PnlControl::GetObjType() const {
    const scr_02_00_OrnamentControl* orn = Orn();
    return orn ? orn->m_PanelLevel : ePANEL_LEVEL::NONE;
}

void scr_02_00_PnlControl::Delete() {
    if (scr_02_00_OrnamentControl* orn = Orn()) orn->object()->destroy();
    m_OrnamentCtrl.reset();
}

void scr_02_00_PnlControl::DeleteCall() {
    if (scr_02_00_OrnamentControl* orn = Orn()) orn->SetCallDelete();
}

void scr_02_00_PnlControl::PanelClickCallBack() {
    // A tutorial's lock over the cell takes the tap.
    if (const rt::Object* lock = m_TutoDummyMask.get(); lock && lock->active_self()) return;
    if (Orn() && m_PanelClickCallback) m_PanelClickCallback(this);
}

void scr_02_00_PnlControl::TutoDummyMask(bool isEnable) {
    if (rt::Object* mask = m_TutoDummyMask.get()) mask->set_active(isEnable);
}

void scr_02_00_PnlControl::SetTouchWaitObjColor(bool touchWait) {
    Tint(Orn(), touchWait, 0.3f);
}

void scr_02_00_PnlControl::SetTouchObjColor(bool isSelected) {
    Tint(Orn(), isSelected, 0.6f);
}

void scr_02_00_PnlControl::ResetObjColor() {
    scr_02_00_OrnamentControl* orn = Orn();
    if (!orn) return;
    orn->SetCatSpriteColor(rt::Color::white());
    orn->SetPnlSpriteColor(rt::Color::white());
    orn->SetPnlBaseSpriteColor(rt::Color::white());
}

// During a merge two pieces belong to one cell, so the clear calls go to both; either may be
// missing.
template <class F>
void scr_02_00_PnlControl::ForPanels(F&& f) const {
    if (scr_02_00_OrnamentControl* orn = Orn()) f(*orn);
    if (scr_02_00_OrnamentControl* del = Alive(m_DeleteOrn)) f(*del);
}

void scr_02_00_PnlControl::ClearMargeWaitTime(float waitTime, const std::function<float(float)>& zoominCurve) {
    ForPanels([&](scr_02_00_OrnamentControl& orn) { orn.SetCallClearMove(waitTime, zoominCurve); });
}

void scr_02_00_PnlControl::SetClearFade() {
    ForPanels([](scr_02_00_OrnamentControl& orn) { orn.SetCallFade(); });
}

void scr_02_00_PnlControl::SetIsFade(bool /*isClear*/) {
    ForPanels([](scr_02_00_OrnamentControl& orn) { orn.SetIsFade(false); });
}

void scr_02_00_PnlControl::on_start() {
    // A mask set beforehand is kept; the search by name only fills in an unset one.
    if (!m_TutoDummyMask) {
        if (rt::Object* mask = object()->find_deep("col_lock")) m_TutoDummyMask = mask;
    }
}

void scr_02_00_PnlControl::expose(rt::Exposed& out) const {
    out.add("level", ToInt(GetObjType()));
}
