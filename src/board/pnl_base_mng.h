// scr_02_00_PnlBaseMng: the base of the board managers (normal, event and daily/tutorial boards).
// It holds the board's model (levels, the cat's progress and landing cell, the score; the rules
// live there), the 16 cells that show it in index order (index = column * 4 + row), and the panel
// piece that carries the cat.
#pragma once

#include <functional>
#include <vector>

#include "board/board_model.h"
#include "board/step_groups.h"
#include "runtime/component.h"
#include "runtime/handle.h"

class scr_02_00_PnlControl;
class scr_02_00_OrnamentControl;

class scr_02_00_PnlBaseMng : public rt::Component {
public:
    using CatCell = BoardModel::CatCell;

    // What the board is. The cells and pieces only show it: every change of a level, of the cat
    // or of the score goes here first.
    BoardModel m_Model;
    std::vector<rt::Handle<scr_02_00_PnlControl>> m_PnlCtrls;
    // The piece that carries the cat (the model's m_CatVec is where the cat last landed).
    rt::Handle<scr_02_00_OrnamentControl> m_NowCatOrn;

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
