// The board's side of a skill use: the usability test, the selection on the cells, the board work
// with its animations and the Back skill's white flash, and the snapshot each use writes.
#include <algorithm>

#include "board/board_skills.h"
#include "board/ornament_control.h"
#include "board/pnl_manager.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"

namespace {

// Adds one to the numeric level, so level 3 becomes 4. There is no upper limit here: the LvUp
// branch of SkillStart relies on the cell having passed IsLvUpSelectable when it was tapped.
ePANEL_LEVEL Raised(ePANEL_LEVEL level) {
    return static_cast<ePANEL_LEVEL>(ToInt(level) + 1);
}

// Reads one saved generation of the stage, substage and difficulty last played into an array
// indexed by square. IsClickSkill uses it to test Back, and SkillAnimEnd uses it to rebuild the
// board, so both look at the same slot of the store.
board_skills::Levels Generation(const scr_GameDataControl& hub, ePREV_STATE prev) {
    const int s = hub.GetLastPlayStage();
    const int u = hub.GetLastPlaySubStage();
    const int d = hub.GetLastStageDif(s);
    board_skills::Levels out{};
    for (int sq = 0; sq < kSquareCount; ++sq)
        out[static_cast<std::size_t>(sq)] = static_cast<ePANEL_LEVEL>(hub.GetObjectType(s, u, d, ToInt(prev), sq));
    return out;
}

}  // namespace

const char* scr_02_00_PnlManager::BackSkillName(eBACK_SKILL phase) {
    // The phase's number is the index, so the names must stand in the numeric order of
    // eBACK_SKILL, and the limit of 7 below must grow with the list. A value outside it gives "?"
    // instead of reading past the array.
    static constexpr const char* kNames[] = {"None", "InStart", "InWait", "InEnd", "OutStart", "OutWait", "OutEnd"};
    const int i = static_cast<int>(phase);
    return i >= 0 && i < 7 ? kNames[i] : "?";
}

// A pure query: it neither spends the skill nor touches the selection. Owning at least one use
// comes first, then the rule for the skill itself. Without a data hub nothing is usable.
bool scr_02_00_PnlManager::IsClickSkill(eSKILL_TYPE skillType) const {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub || hub->GetSkillHave(ToInt(skillType)) <= 0) return false;
    switch (skillType) {
        case eSKILL_TYPE::Back:
            return board_skills::CanBack(Generation(*hub, ePREV_STATE::Prev0), Generation(*hub, ePREV_STATE::Prev1));
        case eSKILL_TYPE::Change:
            return board_skills::CanChange(m_Model);
        case eSKILL_TYPE::Clean:
            return board_skills::CanClean(m_Model);
        case eSKILL_TYPE::LvUp:
            return board_skills::CanLvUp(m_Model, StageClearPanel());
        default:
            return false;
    }
}

// Prepares a skill before it is confirmed. The callback's flag says whether the use can go ahead:
// Back and Clean need no cell and report true at once, while Change and LvUp report false here and
// true only when enough cells are tapped.
void scr_02_00_PnlManager::SkillCallEvent(eSKILL_TYPE skillType) {
    m_SkillType = skillType;
    if (skillType == eSKILL_TYPE::Back || skillType == eSKILL_TYPE::Clean) {
        if (m_SkillObjSettingCallBack) m_SkillObjSettingCallBack(true);
        return;
    }
    if (skillType == eSKILL_TYPE::Change || skillType == eSKILL_TYPE::LvUp) {
        // The cells must be reset along with the selection, because SetIsClickPnl later updates
        // only cells whose state a tap changed. A mark left from an earlier selection would
        // otherwise stay on screen.
        m_Selection.Clear();
        for (int i = 0; i < CellCount(); ++i) {
            if (scr_02_00_PnlControl* cell = Cell(i)) {
                cell->m_IsClickObj = false;
                cell->SetTouchObjColor(false);
            }
        }
        if (m_SkillObjSettingCallBack) m_SkillObjSettingCallBack(false);
    }
}

void scr_02_00_PnlManager::PanelClickCallback(scr_02_00_PnlControl* pnlCtrl) {
    const int index = IndexOf(pnlCtrl);
    // Taps count only while the selection is open: not once the board work has begun.
    if (index < 0 || m_Model.IsEmpty(index) || m_IsSkillWorking) return;
    if (m_SkillType == eSKILL_TYPE::LvUp) {
        // A panel that cannot be raised leaves the selection as it was. The tutorial part below
        // still runs for such a tap.
        if (board_skills::IsLvUpSelectable(m_Model, index, StageClearPanel())) {
            SetIsClickPnl(pnlCtrl, 1);
            SkillObjSetteing(1);
        }
        if (m_IsSkillTuto) {
            pnlCtrl->TutoDummyMask(true);
            if (m_PnlTouchCallBack) m_PnlTouchCallBack(true);
        }
    } else if (m_SkillType == eSKILL_TYPE::Change) {
        SetIsClickPnl(pnlCtrl, 2);
        SkillObjSetteing(2);
        if (m_IsSkillTuto) {
            pnlCtrl->TutoDummyMask(true);
            // In the tutorial a tap on cell 9 reports true and a tap on another occupied cell
            // reports false. The selection has already taken the tap either way.
            if (m_PnlTouchCallBack) m_PnlTouchCallBack(index == 9);
        }
    }
}

// Applies a tap to the selection and then brings the cells into line with it. checkNum is the
// number of cells the skill wants, 1 for LvUp and 2 for Change, and m_SkillType must already be
// set because Tap is told whether the skill is LvUp.
void scr_02_00_PnlManager::SetIsClickPnl(scr_02_00_PnlControl* pnlCtrl, int checkNum) {
    const int index = IndexOf(pnlCtrl);
    if (index < 0) return;
    const std::vector<int> changed = m_Selection.Tap(index, checkNum, m_SkillType == eSKILL_TYPE::LvUp);
    for (int c : changed) {
        scr_02_00_PnlControl* cell = Cell(c);
        if (!cell) continue;
        // The state is read back after Tap, so the same code serves both a cell that has just been
        // taken and one that has just been dropped.
        const bool selected = m_Selection.Has(c);
        cell->m_IsClickObj = selected;
        cell->SetTouchObjColor(selected);
    }
}

// Runs after SetIsClickPnl so that it reports the new state. It also reports false, which
// withdraws an earlier true when the selection is no longer complete.
void scr_02_00_PnlManager::SkillObjSetteing(int checkNum) {
    if (m_SkillObjSettingCallBack) m_SkillObjSettingCallBack(m_Selection.IsComplete(checkNum));
}

// Confirming starts the board work. Refusing clears the selection and reports the end through the
// same callback as a finished skill, but writes no snapshot, since the board has not changed.
void scr_02_00_PnlManager::SkillMsgCloseEvent(bool isOk, eSKILL_TYPE skillType) {
    if (isOk) {
        SkillStart(skillType);
        return;
    }
    SkillEventInit();
    InvokeSkillAnimEnd();
}

void scr_02_00_PnlManager::SaveSkillResult(bool isBack) {
    // The batch lives until the function returns, so the callback's writes and the board snapshot
    // both fall within it. Keep it as the first statement.
    SaveDataControl::Batch batch;
    if (m_SkillSaveCallBack) m_SkillSaveCallBack();
    SavePnlData(isBack);
}

// Builds the report that a panel calls when its skill animation ends. It holds a handle instead of
// a bare this, so a report that arrives after the manager is destroyed finds null and does
// nothing.
std::function<void(eSKILL_TYPE)> scr_02_00_PnlManager::SkillEndReport() {
    rt::Handle<scr_02_00_PnlManager> self(this);
    return [self](eSKILL_TYPE type) {
        if (auto* m = self.get()) m->SkillAnimEnd(type);
    };
}

void scr_02_00_PnlManager::InvokeSkillAnimEnd() {
    // Cleared before the callback, so the listener already sees the board as idle, and a late
    // report from a panel is turned away by SkillAnimEnd.
    m_IsSkillWorking = false;
    if (m_SkillAnimEndCallBack) m_SkillAnimEndCallBack();
}

void scr_02_00_PnlManager::FinishSkillAtOnce() {
    SkillEventInit();
    InvokeSkillAnimEnd();
}

// Starts the board work for a confirmed skill. A case that returns has something running, or has
// already ended the use; a case that breaks falls to FinishSkillAtOnce, so the listener still
// hears of the end.
void scr_02_00_PnlManager::SkillStart(eSKILL_TYPE type) {
    // These three are set before any animation starts because SkillAnimEnd checks them. It may be
    // called from within this method, as when Clean finds no piece, and with the done flag still
    // up from the last use it would ignore the report.
    m_SkillType = type;
    m_IsSkillWorkDone = false;
    m_IsSkillWorking = true;
    switch (type) {
        case eSKILL_TYPE::Back:
            if (rt::Object* eff = m_BackSkillObj.get()) {
                // Switching off and on again gives the effect a fresh activation even if an
                // earlier use left it active.
                eff->set_active(false);
                eff->set_active(true);
            }
            PlaySE(m_SE_Back);
            // Two clocks: the first delays the flash while the effect plays, the second is the
            // flash's own ramp, which begins full and runs down. StepBackSkill uses up both, and
            // the board is not touched until the ramp reaches zero.
            m_BackSkillTime = m_BackSkillObjWaitTime;
            m_WhiteTime = m_WhiteWaitTime;
            m_WhiteType = eBACK_SKILL::OutStart;
            m_IsBackSkill = true;
            return;
        case eSKILL_TYPE::Change:
            if (!m_Selection.IsComplete(2)) break;
            SkillAnim();
            PlaySE(m_SE_Change);
            return;
        case eSKILL_TYPE::Clean: {
            bool any = false;
            // The model stays as it is while the pieces animate. SkillAnimEnd asks for the cells
            // again and removes them then.
            for (int cell : board_skills::CleanCells(m_Model)) {
                scr_02_00_OrnamentControl* orn = Cell(cell) ? Cell(cell)->Orn() : nullptr;
                if (!orn) continue;
                orn->SetPnlSkillAnim(eSKILL_TYPE::Clean, SkillEndReport());
                any = true;
            }
            PlaySE(m_SE_Clean);
            // A board without such panels has nothing to wait for.
            if (!any) SkillAnimEnd(eSKILL_TYPE::Clean);
            return;
        }
        case eSKILL_TYPE::LvUp: {
            if (!m_Selection.IsComplete(1)) break;
            const int index = m_Selection.m_Cells.front();
            scr_02_00_PnlControl* cell = Cell(index);
            scr_02_00_OrnamentControl* old = cell ? cell->Orn() : nullptr;
            if (!old) break;
            // The old piece is remembered before SkillMakeObj puts the raised one on the cell.
            // SkillAnim animates it and SkillAnimEnd destroys it, both through this handle.
            m_OrnLvSkill = old;
            const ePANEL_LEVEL raised = Raised(m_Model.Level(index));
            // Unlike in Change and Clean, the model takes the new level before the animation, so
            // during it the model already holds the raised level while the old piece is still on
            // screen.
            m_Model.m_Squares[static_cast<std::size_t>(index)].m_Level = raised;
            ResettingCat();
            SkillMakeObj(cell, raised, true, false, true, false);
            SkillAnim();
            PlaySE(m_SE_LvUp);
            return;
        }
        default:
            break;
    }
    // Nothing to animate: the use ends here rather than waiting for a report that never comes.
    FinishSkillAtOnce();
}

// Starts the animation for LvUp or Change on the pieces that are leaving and hides their cats.
// ShowWaitingCat brings the cat back at the end. If no piece is there to report, the end is called
// directly, since the use would otherwise wait for ever.
void scr_02_00_PnlManager::SkillAnim() {
    if (m_SkillType == eSKILL_TYPE::LvUp) {
        if (scr_02_00_OrnamentControl* old = m_OrnLvSkill.get()) {
            old->SetPnlSkillAnim(eSKILL_TYPE::LvUp, SkillEndReport());
            old->SetActiveCatObj(false);
        } else {
            SkillAnimEnd(eSKILL_TYPE::LvUp);
        }
        return;
    }
    if (m_SkillType != eSKILL_TYPE::Change) return;
    bool any = false;
    for (int index : m_Selection.m_Cells) {
        scr_02_00_OrnamentControl* orn = Cell(index) ? Cell(index)->Orn() : nullptr;
        if (!orn) continue;
        orn->SetPnlSkillAnim(eSKILL_TYPE::Change, SkillEndReport());
        orn->SetActiveCatObj(false);
        any = true;
    }
    if (!any) SkillAnimEnd(eSKILL_TYPE::Change);
}

// Does the board work once the leaving pieces have animated. The skills end at different points:
// Clean and LvUp save and finish here, Change waits for an incoming piece to call CallSkillEnd,
// and Back stays in work until StepBackSkill finishes the flash.
void scr_02_00_PnlManager::SkillAnimEnd(eSKILL_TYPE type) {
    // One board change per use, however many panels report.
    if (m_IsSkillWorkDone || !m_IsSkillWorking || type != m_SkillType) return;
    m_IsSkillWorkDone = true;
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    switch (type) {
        case eSKILL_TYPE::Back: {
            // The save runs before Prev1 is read, here and in ResettingCatBackSkill, so the board
            // is rebuilt from what the store holds after it. Keep that order: a read before the
            // save could give another generation.
            SaveSkillResult(true);
            ResettingCatBackSkill();
            if (!hub) break;
            const board_skills::Levels before = Generation(*hub, ePREV_STATE::Prev1);
            // The score is held across the rebuild and set again afterwards, so removing and
            // making panels cannot alter it.
            const int score = m_Model.m_Score;
            DeleteAllPanels();
            for (int sq = 0; sq < CellCount(); ++sq) {
                const ePANEL_LEVEL level = before[static_cast<std::size_t>(sq)];
                if (level != ePANEL_LEVEL::NONE) SkillMakeObj(Cell(sq), level, false, false, false, true);
            }
            m_Model.SetScore(score);
            break;
        }
        case eSKILL_TYPE::Change: {
            if (m_Selection.m_Cells.size() != 2) {
                FinishSkillAtOnce();
                return;
            }
            const int a = m_Selection.m_Cells[0];
            const int b = m_Selection.m_Cells[1];
            // The cat flags are read from the model: the pieces have hidden their cats for the
            // animation, but the cat still belongs to its panel.
            const BoardModel::Square sa = m_Model.m_Squares[static_cast<std::size_t>(a)];
            const BoardModel::Square sb = m_Model.m_Squares[static_cast<std::size_t>(b)];
            scr_02_00_PnlControl* ca = Cell(a);
            scr_02_00_PnlControl* cb = Cell(b);
            // Both cells are emptied before either is filled, so neither new piece meets an old
            // one. With level 3 and the cat on a, and level 5 on b, a ends with level 5 and no
            // cat, and b with level 3 and the cat.
            if (ca) ca->Delete();
            if (cb) cb->Delete();
            m_Model.Remove(a);
            m_Model.Remove(b);
            // The remembered cat piece is one of the two just deleted, so the reference is dropped
            // before the new pieces are made.
            if (sa.m_IsCat || sb.m_IsCat) m_NowCatOrn.reset();
            SkillMakeObj(ca, sb.m_Level, false, sb.m_IsCat, true, true);
            SkillMakeObj(cb, sa.m_Level, false, sa.m_IsCat, true, true);
            // Only the piece on the first cell carries the end callback, so the swap ends once
            // although two pieces come in. Without that piece the use ends at once.
            scr_02_00_OrnamentControl* first = ca ? ca->Orn() : nullptr;
            CatSwing();
            if (!first) {
                CallSkillEnd();
                return;
            }
            rt::Handle<scr_02_00_PnlManager> self(this);
            first->m_ChangeInEndCallback = [self] {
                if (auto* m = self.get()) m->CallSkillEnd();
            };
            return;
        }
        case eSKILL_TYPE::Clean:
            // The pieces go before the model is cleaned, because the list of cells is worked out
            // from the model. The snapshot comes last so that it holds the cleaned board.
            for (int cell : board_skills::CleanCells(m_Model)) {
                if (scr_02_00_PnlControl* c = Cell(cell)) c->Delete();
            }
            board_skills::Clean(m_Model);
            SaveSkillResult(false);
            InvokeSkillAnimEnd();
            return;
        case eSKILL_TYPE::LvUp:
            if (scr_02_00_OrnamentControl* old = m_OrnLvSkill.get()) old->object()->destroy();
            m_OrnLvSkill.reset();
            // The cat's flag goes back into the model before the save; otherwise the snapshot
            // could miss the cat.
            ShowWaitingCat();
            CatSwing();
            SaveSkillResult(false);
            InvokeSkillAnimEnd();
            return;
        default:
            return;
    }
    // Back: the flash goes on; its end ends the use.
}

// The end of Change, reached when the incoming piece has finished or when there was none.
// InvokeSkillAnimEnd clears the working flag, so a second call returns at the first line.
void scr_02_00_PnlManager::CallSkillEnd() {
    if (!m_IsSkillWorking) return;
    ShowWaitingCat();
    InvokeSkillAnimEnd();
    SaveSkillResult(false);
}

// Shows the cat again after an animation hid it, and marks its square in the model. The square is
// found by comparing pieces, as the cat is known only by its piece. If no cell holds that piece,
// the model is left alone.
void scr_02_00_PnlManager::ShowWaitingCat() {
    scr_02_00_OrnamentControl* cat = CatOrn();
    if (!cat) return;
    int cell = -1;
    for (int i = 0; i < CellCount(); ++i) {
        if (Cell(i) && Cell(i)->Orn() == cat) cell = i;
    }
    if (!cat->GetActiveCatObj()) cat->SetActiveCatAnimObj(true, GetAnimTime(), CatPositionType());
    // The model (and so the snapshot) has the cat on its panel again.
    if (cell >= 0) {
        m_Model.HideCatExcept(cell);
        m_Model.m_Squares[static_cast<std::size_t>(cell)].m_IsCat = true;
    }
}

// Unlike the overload that takes a type, this one does no board work and saves nothing.
void scr_02_00_PnlManager::SkillAnimEnd() {
    // Every skill leaves the board without a skill type, so that later panels enter normally.
    SkillEventInit();
}

// Resets the cells whether or not they were selected. With the type back at None, a late report
// for a real skill fails the type test in SkillAnimEnd. The working flag is not touched here;
// InvokeSkillAnimEnd clears it.
void scr_02_00_PnlManager::SkillEventInit() {
    m_Selection.Clear();
    for (int i = 0; i < CellCount(); ++i) {
        if (scr_02_00_PnlControl* cell = Cell(i)) {
            cell->m_IsClickObj = false;
            cell->ResetObjColor();
        }
    }
    m_OrnLvSkill.reset();
    m_SkillType = eSKILL_TYPE::None;
}

// Takes the cat's place and the list of panels above the stage's maximum from the Prev1
// generation. With a maximum of 8, a square at 9 is listed and one at 8 is not. If no square has
// the cat flag, m_CatVec keeps its former value.
void scr_02_00_PnlManager::ResettingCatBackSkill() {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    const int s = hub->GetLastPlayStage();
    const int u = hub->GetLastPlaySubStage();
    const int d = hub->GetLastStageDif(s);
    m_Model.m_OverMaxObjListNum.clear();
    for (int sq = 0; sq < kSquareCount; ++sq) {
        const int level = hub->GetObjectType(s, u, d, ToInt(ePREV_STATE::Prev1), sq);
        if (level > ToInt(m_Model.m_MaxObjType)) m_Model.m_OverMaxObjListNum.push_back(sq);
        if (hub->GetIsCat(s, u, d, ToInt(ePREV_STATE::Prev1), sq)) m_Model.m_CatVec = BoardModel::ColumnRow(sq);
    }
}

// ---- the Back skill's flash ---------------------------------------------------------------------

void scr_02_00_PnlManager::SetBaseEmission(float a) {
    for (const auto& h : m_BaseField) {
        if (rt::SpriteRenderer* ren = h.get()) scr_02_00_OrnamentControl::SetSpriteMatColor(ren, {a, a, a, 1.0f});
    }
}

// One frame of the flash. After the delay the emission falls from 1 to 0, the board is exchanged
// at the dark end, and the emission climbs back to 1 before the tray gets its own materials again.
void scr_02_00_PnlManager::StepBackSkill(float dt) {
    // The frame that takes the delay below zero goes straight on to the flash, and later frames
    // skip this block. With 0.1 s and frames of 0.04 s, the third frame starts the flash.
    if (m_BackSkillTime >= 0.0f) {
        m_BackSkillTime -= dt;
        if (m_BackSkillTime >= 0.0f) return;
    }
    const float wait = m_WhiteWaitTime;
    switch (m_WhiteType) {
        case eBACK_SKILL::OutStart:
            m_BaseMaterial.clear();
            for (const auto& h : m_BaseField) {
                rt::SpriteRenderer* ren = h.get();
                // A missing renderer still stores an empty material, so entry i here belongs to
                // entry i of m_BaseField when the materials are put back.
                m_BaseMaterial.push_back(ren ? ren->material : rt::Material{});
                // A copy of the white material for every renderer: the tray's ramp and the panels'
                // copies never write into one shared material.
                if (ren) ren->material = m_WhiteMaterial;
            }
            SetBaseEmission(1.0f);
            for (int i = 0; i < CellCount(); ++i) {
                scr_02_00_OrnamentControl* orn = Cell(i) ? Cell(i)->Orn() : nullptr;
                if (orn) orn->BackSkill(wait, scr_02_00_OrnamentControl::eINOUT_TYPE::OUT, m_WhiteMaterial);
            }
            m_WhiteType = eBACK_SKILL::OutWait;
            break;
        case eBACK_SKILL::OutWait:
            m_WhiteTime -= dt;
            if (m_WhiteTime < 0.0f) {
                m_WhiteTime = 0.0f;
                // The exchange replaces the pieces, so the loop below must come after it: it
                // starts the climb on the new pieces, which had no part in the fall.
                SkillAnimEnd(eSKILL_TYPE::Back);
                m_WhiteType = eBACK_SKILL::InStart;
                for (int i = 0; i < CellCount(); ++i) {
                    scr_02_00_OrnamentControl* orn = Cell(i) ? Cell(i)->Orn() : nullptr;
                    if (orn) orn->BackSkill(wait, scr_02_00_OrnamentControl::eINOUT_TYPE::IN, m_WhiteMaterial);
                }
            }
            break;
        case eBACK_SKILL::InStart:
        case eBACK_SKILL::InWait:
            m_WhiteType = eBACK_SKILL::InWait;
            m_WhiteTime += dt;
            if (m_WhiteTime > wait) {
                m_WhiteTime = wait;
                m_WhiteType = eBACK_SKILL::None;
                m_IsBackSkill = false;
                // Puts the tray's own materials back. The return below matters: going on to the
                // emission write at the end would change the materials just restored.
                for (std::size_t i = 0; i < m_BaseField.size() && i < m_BaseMaterial.size(); ++i) {
                    if (rt::SpriteRenderer* ren = m_BaseField[i].get()) ren->material = m_BaseMaterial[i];
                }
                m_BaseMaterial.clear();
                InvokeSkillAnimEnd();
                return;
            }
            break;
        default:
            m_IsBackSkill = false;
            return;
    }
    // The ramp is the share of the time left or gained: with a wait of 0.5 s, 0.25 s gives 0.5. A
    // wait of zero gives 0 instead of a division by zero.
    SetBaseEmission(wait > 0.0f ? m_WhiteTime / wait : 0.0f);
}
