// scr_02_00_PnlBaseMng: the base of the board managers (normal, event and daily/tutorial boards).
// It holds the 16 cells in index order (index = column * 4 + row) and the cat's panel and landing cell.
#pragma once

#include <functional>
#include <vector>

#include "board/step_groups.h"
#include "runtime/component.h"
#include "runtime/handle.h"

class scr_02_00_PnlControl;
class scr_02_00_OrnamentControl;

class scr_02_00_PnlBaseMng : public rt::Component {
public:
    // An integer (column, row) pair.
    struct CatCell {
        int x = 0;  // column
        int y = 0;  // row
        bool operator==(const CatCell&) const = default;
    };

    std::vector<rt::Handle<scr_02_00_PnlControl>> m_PnlCtrls;
    rt::Handle<scr_02_00_OrnamentControl> m_NowCatOrn;
    // The cell where the cat last landed; not updated when the cat's panel merely slides.
    CatCell m_CatVec;

    // Restores panels hidden by a long press while a user-interface element holds the selection.
    // The swipe recogniser installs this (it owns the see-through press); unset, nothing happens.
    static inline std::function<void(scr_02_00_PnlBaseMng&)> s_ResetPnlInVisible;

    // Virtual operations, in slot order: the per-frame step (on_step), then these.
    virtual void CallPnlVisible(bool /*isVisible*/) {}
    virtual float GetAnimTime() { return 0.0f; }
    virtual int CatPositionType() { return 0; }
    virtual void SetCatAnimTrigger() {}

    int step_group() const override { return kStepBoard; }
    void on_step(float dt) override;

protected:
    // The cat's panel, or none once it is being destroyed.
    scr_02_00_OrnamentControl* CatOrn() const;
    scr_02_00_PnlControl* Cell(int index) const;
};
