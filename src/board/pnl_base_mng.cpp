/*
 * Each frame it runs the installed restore hook if some user-interface element is selected, and it
 * gives the derived boards checked access to the cells and to the piece with the cat.
 */
#include "board/pnl_base_mng.h"

#include "board/ornament_control.h"
#include "board/pnl_control.h"
#include "runtime/ui/event_system.h"
#include "runtime/world.h"

void scr_02_00_PnlBaseMng::on_step(float /*dt*/) {
    const rt::EventSystem* events = world() ? rt::EventSystem::of(*world()) : nullptr;
    if (events && events->selected() && s_ResetPnlInVisible) s_ResetPnlInVisible(*this);
}

scr_02_00_OrnamentControl* scr_02_00_PnlBaseMng::CatOrn() const {
    return m_NowCatOrn.live();
}

scr_02_00_PnlControl* scr_02_00_PnlBaseMng::Cell(int index) const {
    if (index < 0 || index >= static_cast<int>(m_PnlCtrls.size())) return nullptr;
    return m_PnlCtrls[static_cast<std::size_t>(index)].get();
}
