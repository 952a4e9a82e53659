// scr_02_00_PnlControl: one cell of the board on screen. It knows its four neighbours and the panel
// piece standing on it, and completes a merge on it when the survivor's travel ends. Where panels
// go in a move is decided by the board's model (BoardModel); the board manager then moves the
// pieces between the cells.
#pragma once

#include <functional>
#include <memory>

#include "board/board_model.h"
#include "board/field_clear_data.h"
#include "board/field_stage_type.h"
#include "board/step_groups.h"
#include "data/game_types.h"
#include "runtime/component.h"
#include "runtime/handle.h"
#include "runtime/object.h"

class scr_02_00_OrnamentControl;

class scr_02_00_PnlControl : public rt::Component {
public:
    using eDIR_LIST = BoardModel::eDIR_LIST;

    // Neighbours; none at the board edge.
    rt::Handle<scr_02_00_PnlControl> m_ThisUpObj;
    rt::Handle<scr_02_00_PnlControl> m_ThisDownObj;
    rt::Handle<scr_02_00_PnlControl> m_ThisLeftObj;
    rt::Handle<scr_02_00_PnlControl> m_ThisRightObj;

    rt::Handle<scr_02_00_OrnamentControl> m_OrnamentCtrl;
    // During a move: the panel travelling into this cell's panel to be merged away.
    rt::Handle<scr_02_00_OrnamentControl> m_DeleteOrn;
    std::unique_ptr<scr_02_00_FieldClearData> m_FieldClearData = std::make_unique<scr_02_00_FieldClearData>();
    eSTAGE_TYPE m_StageType = eSTAGE_TYPE::NONE;

    std::function<void()> m_ClearCallback;
    std::function<void(scr_02_00_PnlControl*, ePANEL_LEVEL)> m_PlayCallback;
    std::function<void(scr_02_00_PnlControl*)> m_PanelClickCallback;
    bool m_IsClickObj = false;
    // Touch-blocking area used by the tutorials (the child named "col_lock").
    rt::Handle<rt::Object> m_TutoDummyMask;

    // The panel on the cell, or none (a panel being destroyed counts as none).
    scr_02_00_OrnamentControl* Orn() const;
    scr_02_00_PnlControl* Neighbour(eDIR_LIST dir) const;

    // The cell's panel is travelling.
    bool IsMove() const;
    bool GetIsMarge() const;
    // `mover` merges into this cell's panel: the mover is destroyed when its travel ends; this cell's
    // panel rises a level at once and completes the merge when its own travel ends.
    void SetMargeTarget(scr_02_00_OrnamentControl* mover);
    void SetMargeOrnament(ePANEL_LEVEL panel);
    ePANEL_LEVEL GetObjType() const;
    void SetOrnamentCtrl(scr_02_00_OrnamentControl* ornament);
    scr_02_00_OrnamentControl* GetOrnamentCtrl() const { return Orn(); }
    // Destroys the panel object and empties the cell.
    void Delete();
    // Only marks the panel for destruction at the end of its travel.
    void DeleteCall();
    // A tap on the cell: reported when it holds a panel and no tutorial lock covers it.
    void PanelClickCallBack();
    void TutoDummyMask(bool isEnable);

    // ---- colours (see-through press and skill selection) ----
    void SetTouchWaitObjColor(bool touchWait);
    void SetTouchObjColor(bool isSelected);
    void ResetObjColor();

    // ---- clear zoom ----
    void ClearMargeWaitTime(float waitTime, const std::function<float(float)>& zoominCurve);
    void SetClearFade();
    void SetIsFade(bool isClear);

    int step_group() const override { return kStepBoard; }
    void on_start() override;
    void expose(rt::Exposed& out) const override;

private:
    // The cell's panel and the one merging into it.
    template <class F>
    void ForPanels(F&& f) const;
};
