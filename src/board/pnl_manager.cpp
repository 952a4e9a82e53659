/*
 * Runs the board: it has the model settle each move, then makes the pieces on screen follow. A
 * swipe goes through MovePosition and ShowMove; when a merge survivor ends its travel, its cell
 * calls back into MargeMakeObj, which puts a new piece there through MakeObject. PlacePanel is the
 * step shared by MakeObj and MakeObject and updates cell and model together. m_IsMoveSaveDue and
 * m_IsUnlockHeld tie the saves together, so an unlock made during a move waits for SavePnlData,
 * while other unlocks are written in the late step. The animation phase the pieces share is read
 * from one dummy animator.
 */
#include "board/pnl_manager.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/utils_control.h"
#include "board/ornament_control.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "data/save_records.h"
#include "runtime/world.h"
#include "sound/sound_manager.h"

namespace {

constexpr std::string_view kTexLayer = "Tex Layer";

ePANEL_LEVEL Level(int level) {
    return static_cast<ePANEL_LEVEL>(level);
}

// Guards the prefab lookup in PlacePanel: NONE and values outside RANK1 to RANK14 never become a
// piece.
bool IsPanelLevel(ePANEL_LEVEL level) {
    return ToInt(level) >= ToInt(ePANEL_LEVEL::RANK1) && ToInt(level) <= ToInt(ePANEL_LEVEL::RANK14);
}

// The record key of the last play: stage, substage and that stage's difficulty.
struct PlayKey {
    int s = 0;
    int u = 0;
    int d = 0;
};

PlayKey LastPlay(const scr_GameDataControl& hub) {
    const int s = hub.GetLastPlayStage();
    return {s, hub.GetLastPlaySubStage(), hub.GetLastStageDif(s)};
}

constexpr rt::Color kTransparent{1, 1, 1, 0};
constexpr rt::Color kOpaque{1, 1, 1, 1};

// The game's shared random source, as the model asks for it.
int GameRandom(int max) {
    return UtilsControl::RandomRange(0, max);
}

}  // namespace

scr_02_00_PnlManager::scr_02_00_PnlManager() : m_SetteingPnlData(std::make_unique<scr_02_00_FieldSetteingPnlData>()) {}

scr_02_00_PnlManager::~scr_02_00_PnlManager() = default;

int scr_02_00_PnlManager::CellCount() const {
    return static_cast<int>(m_PnlCtrls.size());
}

// A cell of another board gives -1, which Cell turns into null, so PlacePanel then makes nothing.
int scr_02_00_PnlManager::IndexOf(const scr_02_00_PnlControl* cell) const {
    for (int i = 0; i < CellCount(); ++i) {
        if (Cell(i) == cell) return i;
    }
    return -1;
}

ePANEL_LEVEL scr_02_00_PnlManager::StageClearPanel() const {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return ePANEL_LEVEL::NONE;
    return m_FieldClearData.GetClearPanel(hub->GetLastPlayStage(), hub->GetLastPlaySubStage());
}

BoardRules scr_02_00_PnlManager::Rules() const {
    // Without the hub there is no play: no clear level, and no panel is ever added.
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return {};
    return BoardRules::Stage(StageClearPanel(), hub->GetLastStageDif(hub->GetLastPlayStage()));
}

void scr_02_00_PnlManager::PlaySE(const rt::ClipRef& clip) {
    if (!clip) return;
    rt::AudioSource* source = m_SeSource.get();
    if (!source) return;
    // The board's effects follow the player's effect volume like every other effect.
    const SoundManager* sound = SoundManager::Instance();
    source->play_one_shot(clip, sound ? sound->m_VolumeSE : 1.0f);
}

// ---- moves --------------------------------------------------------------------------------------

void scr_02_00_PnlManager::SetMargeEvent() {
    // The callbacks hold a handle rather than a bare pointer, so a cell that reports after the
    // manager is gone does nothing.
    rt::Handle<scr_02_00_PnlManager> self(this);
    for (int i = 0; i < CellCount(); ++i) {
        scr_02_00_PnlControl* cell = Cell(i);
        if (!cell) continue;
        cell->m_PlayCallback = [self](scr_02_00_PnlControl* c, ePANEL_LEVEL level) {
            if (auto* m = self.get()) m->MargeMakeObj(c, level);
        };
        cell->m_ClearCallback = [self] {
            if (auto* m = self.get()) m->ClearZoomEvent();
        };
        cell->m_PanelClickCallback = [self](scr_02_00_PnlControl* c) {
            if (auto* m = self.get()) m->PanelClickCallback(c);
        };
    }
}

// Returns false without touching a piece, a sound or the save flag when the model finds nothing to
// move.
bool scr_02_00_PnlManager::MovePosition(eDIR_LIST dir) {
    const BoardModel::MoveResult move = m_Model.Move(dir, Rules());
    if (!move.m_IsMove) return false;
    if (m_MoveResultCallBack) m_MoveResultCallBack(move);
    // This may fire a cell's clear callback, which runs ClearZoomEvent, so m_IsClear is read below
    // only after the pieces have been sent on their way.
    ShowMove(move);
    // The new panel and its save follow the move, unless it cleared the board.
    m_IsMoveSaveDue = !m_IsClear;
    PlaySE(m_SE_Slide);
    return true;
}

void scr_02_00_PnlManager::ShowMove(const BoardModel::MoveResult& move) {
    // In the order the model settled them: each piece leaves its cell for where the model put it,
    // and a merging one becomes the survivor's partner. A merge that made the clear level is
    // reported on its cell at once, before any piece has travelled.
    std::size_t nextMerge = 0;
    for (const BoardModel::Travel& travel : move.m_Travels) {
        // Travels and merges are paired by position: the first merging travel takes m_Merges[0],
        // the second m_Merges[1], so the model must list both in the same order.
        const BoardModel::Merge* merge = nullptr;
        if (travel.m_IsMarge && nextMerge < move.m_Merges.size()) merge = &move.m_Merges[nextMerge++];
        scr_02_00_PnlControl* from = Cell(travel.m_From);
        scr_02_00_PnlControl* to = Cell(travel.m_To);
        scr_02_00_OrnamentControl* panel = from ? from->Orn() : nullptr;
        if (panel && to && travel.m_IsMarge) {
            // The piece leaves its old cell before it becomes the target's partner; from here the
            // target cell's m_DeleteOrn is what ties it to the board.
            from->m_OrnamentCtrl.reset();
            to->SetMargeTarget(panel);
        } else if (panel && to && from != to) {
            // Skipped when the piece stays where it is: emptying `from` would then empty the cell
            // it stands on.
            to->SetOrnamentCtrl(panel);
            from->m_OrnamentCtrl.reset();
        }
        if (merge && merge->m_IsClear && to && to->m_ClearCallback) to->m_ClearCallback();
        // Also a panel that stays runs out its travel time: a merge survivor completes its merge then.
        if (panel && to) panel->SetCallMove(to->object());
    }
}

// Doubles as the end-of-move trigger: the first call that finds no piece travelling plays the
// merge sound once, however many merges the move had, and lowers the flag MakeObject raised.
bool scr_02_00_PnlManager::IsMoveEnd() {
    for (int i = 0; i < CellCount(); ++i) {
        const scr_02_00_PnlControl* cell = Cell(i);
        if (cell && cell->IsMove()) return false;
    }
    if (m_IsMarge) {
        PlaySE(m_SE_Marge);
        m_IsMarge = false;
    }
    return true;
}

bool scr_02_00_PnlManager::IsPossibleMove() const {
    return m_Model.IsPossibleMove();
}

void scr_02_00_PnlManager::OrderPnlAlign() {
    // A board that is not full leaves the last cells of the order empty.
    const std::array<ePANEL_LEVEL, kSquareCount> layout = m_Model.AlignLayout();
    // Each square is removed from the model and refilled in turn, so the loop must work from the
    // layout taken above and not ask the model again.
    for (int index : BoardModel::AlignOrder()) {
        scr_02_00_PnlControl* cell = Cell(index);
        if (!cell) continue;
        cell->Delete();
        m_Model.Remove(index);
        const ePANEL_LEVEL level = layout[static_cast<std::size_t>(index)];
        if (level != ePANEL_LEVEL::NONE) {
            // Placed without score and with the sounds for landing and for nearing the goal held
            // back; only the fixed cat cell asks for the cat.
            SkillMakeObj(cell, level, false, index == BoardModel::kAlignCatCell, false, true);
        }
    }
    SavePnlData(false);
}

void scr_02_00_PnlManager::ResultTest() {
    DeleteAllPanels();
    // One level below the goal, twice, so that a single merge clears: with a goal of 10, two
    // panels of level 9, the second carrying the cat.
    const ePANEL_LEVEL level = Level(ToInt(StageClearPanel()) - 1);
    MakeObj(level, false);
    MakeObj(level, true);
    m_Model.m_MaxObjType = level;
}

void scr_02_00_PnlManager::FailedTest() {
    DeleteAllPanels();
    const int last = CellCount() - 1;
    const int rows = kFieldVertical;
    for (int i = 0; i <= last; ++i) {
        // A checkerboard: RANK2 on cell 0, every neighbour differs.
        const bool even = ((i / rows) + (i % rows)) % 2 == 0;
        // With four rows, cell 5 gives 1 + 1 = 2 and RANK2, cell 4 gives 1 + 0 = 1 and RANK1. Full
        // and without equal neighbours, the board has no move left; the cat sits on the last cell.
        MakeObj(even ? ePANEL_LEVEL::RANK2 : ePANEL_LEVEL::RANK1, i, i == last);
    }
    m_Model.m_MaxObjType = ePANEL_LEVEL::RANK2;
}

// ---- creation -----------------------------------------------------------------------------------

scr_02_00_OrnamentControl* scr_02_00_PnlManager::PlacePanel(int index, ePANEL_LEVEL level, bool isMarge, bool isCat,
                                                            float& phase) {
    // Every check returns before the cell or the model is changed, so a null result means that the
    // board is as it was.
    scr_02_00_PnlControl* cell = Cell(index);
    rt::Object* parent = m_PnlFieldObj.get();
    const int kind = ToInt(level);
    if (!cell || !parent || !IsPanelLevel(level) || kind >= static_cast<int>(m_ListFieldPut.size())) return nullptr;
    rt::Object* obj = world()->instantiate(m_ListFieldPut[static_cast<std::size_t>(kind)], parent);
    if (!obj) return nullptr;
    auto* orn = obj->get<scr_02_00_OrnamentControl>();
    if (!orn) {
        // An object without the component could not be tracked by a cell, so it is not left in the
        // field.
        obj->destroy();
        return nullptr;
    }
    obj->set_world_position(cell->object()->world_position());
    orn->m_PanelLevel = level;
    // Handed back to the caller, so that a cat shown on this piece starts at the same phase as its
    // panel.
    phase = GetAnimTime();
    orn->SetPnlObjAnim(isMarge, phase, m_SkillType);
    rt::Handle<scr_02_00_PnlManager> self(this);
    orn->m_CatAnimTimeEvent = [self](scr_02_00_OrnamentControl* o) {
        if (auto* m = self.get()) m->DummyAnimEvent(o);
    };
    orn->m_PlaySE = [self](const rt::ClipRef& clip) {
        if (auto* m = self.get()) m->PlaySE(clip);
    };
    // The cell's handle is simply replaced: after a merge the new piece takes over from the
    // survivor, which SetMargeTarget has already marked for destruction.
    cell->SetOrnamentCtrl(orn);
    m_Model.Place(index, level, isCat);
    return orn;
}

void scr_02_00_PnlManager::MakeObj(ePANEL_LEVEL panel, int objPlace, bool isCat) {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // An occupied square is refused, so a layout never stacks two pieces on one cell.
    if (!hub || !Cell(objPlace) || !m_Model.IsEmpty(objPlace) || !m_PnlFieldObj) return;
    float phase = 0.0f;
    scr_02_00_OrnamentControl* orn = PlacePanel(objPlace, panel, false, isCat, phase);
    if (!orn || !isCat) return;
    // Must be set before CatPositionType runs, which finds the cell through this handle.
    m_NowCatOrn = orn;
    m_Model.m_CatVec = BoardModel::ColumnRow(objPlace);
    orn->SetActiveCatAnimObj(true, phase, CatPositionType());
}

void scr_02_00_PnlManager::MakeObj(ePANEL_LEVEL panel, bool isFirst) {
    if (!scr_GameDataControl::Instance()) return;
    // On a full board nothing is drawn (the draw could never end).
    const int index = m_Model.DrawEmptyCell(GameRandom);
    if (index < 0 || !m_PnlFieldObj) return;
    float phase = 0.0f;
    scr_02_00_OrnamentControl* orn = PlacePanel(index, panel, false, isFirst, phase);
    if (!orn || !isFirst) return;
    m_NowCatOrn = orn;
    m_Model.m_CatVec = BoardModel::ColumnRow(index);
    orn->SetActiveCatAnimObj(true, phase, CatPositionType());
}

void scr_02_00_PnlManager::MakeObject(scr_02_00_PnlControl* pnlCtrl, ePANEL_LEVEL type, bool isMarge, bool m_IsCat,
                                      bool isWaitCatFall, bool isNotSe) {
    const int cell = IndexOf(pnlCtrl);
    float phase = 0.0f;
    // A cat that is still to fall is not entered in the model yet, though m_NowCatOrn is pointed
    // at its piece below.
    scr_02_00_OrnamentControl* orn = PlacePanel(cell, type, isMarge, m_IsCat && !isWaitCatFall, phase);
    if (!orn) return;
    // During the clear zoom new panels stay invisible unless the cat lands on them.
    if (m_IsClear) {
        orn->SetPnlSpriteColor(kTransparent);
        orn->SetPnlBaseSpriteColor(kTransparent);
    }
    if (m_IsCat) {
        m_NowCatOrn = orn;
        if (!isWaitCatFall) orn->SetActiveCatAnimObj(true, phase, CatPositionType());
        if (m_NewMaxObjCallBack) m_NewMaxObjCallBack(type, true);
    }
    if (isMarge) m_IsMarge = true;

    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // A set m_UnlockStageID, 0 included, takes precedence over the last played stage.
    const int stage = m_UnlockStageID >= 0 ? m_UnlockStageID : hub ? hub->GetLastPlayStage() : 0;
    const int substage = hub ? hub->GetLastPlaySubStage() : 0;
    if (hub && m_IsUnlockPanels && !hub->GetUnLockPanel(stage, ToInt(type))) {
        hub->SetUnLockPanel(stage, ToInt(type), true);
        // Written now and made durable with the snapshot save that follows the panel (the move's
        // save), so that a move commits once; see SaveHeldUnlock.
        hub->SaveUnLockPanelData(stage, ToInt(type));
        m_IsUnlockHeld = true;
    }
    if (m_PanelMadeCallBack) m_PanelMadeCallBack(cell, type);

    // A level that is no new highest ends here, without a cat landing, a check against the goal or
    // the sound for nearing it.
    if (!m_Model.IsNewHighest(type)) return;

    // A new highest panel: the cat lands on it when it is the over-max cell nearest its last landing.
    const int index = GetOnTheCatNum();
    // A new highest panel that is not on the chosen cell gets no cat but still goes on to the goal
    // check.
    if (index >= 0 && index == cell) {
        // ResetCatSprite keeps the cat of the piece held here and hides the others, so the handle
        // has to change first.
        m_NowCatOrn = orn;
        ResetCatSprite();
        m_Model.LandCat(index, type, !isWaitCatFall);
        if (m_NewMaxObjCallBack) m_NewMaxObjCallBack(type, true);
        if (!isWaitCatFall) {
            // During the Back skill the cat is only switched on, without the animation call the
            // other cases make.
            if (m_SkillType == eSKILL_TYPE::Back) {
                orn->SetActiveCatObj(true);
            } else {
                orn->SetActiveCatAnimObj(true, phase, CatPositionType());
            }
        }
        if (!isNotSe && substage >= 0 && substage < static_cast<int>(m_SE_Cats.size())) {
            PlaySE(m_SE_Cats[static_cast<std::size_t>(substage)]);
        }
        // Undoes the transparency given above: in the clear zoom this is the piece to be seen.
        if (m_IsClear) {
            orn->SetPnlSpriteColor(kOpaque);
            orn->SetPnlBaseSpriteColor(kOpaque);
        }
    }

    const ePANEL_LEVEL clear = hub ? StageClearPanel() : ePANEL_LEVEL::NONE;
    if (type == clear && clear != ePANEL_LEVEL::NONE) {
        // Lets one clear through per board; FieldObjSetUp arms it again.
        if (m_ClearCallBack && !m_IsClearCallBackDone) {
            m_IsClearCallBackDone = true;
            PlaySE(m_SE_MargeFinish);
            m_ClearCallBack();
        }
    } else if (ToInt(clear) == ToInt(type) + 1 && !isNotSe) {
        // One merge short of the goal: a clear level of 10 sounds this when a 9 is the new
        // highest.
        PlaySE(m_SE_Reach);
    }
}

void scr_02_00_PnlManager::MargeMakeObj(scr_02_00_PnlControl* pnlCtrl, ePANEL_LEVEL type) {
    if (!m_PnlFieldObj || !pnlCtrl) return;
    // The score is reported before the new piece exists, and no cat is asked for: a merged panel
    // gets it only by the landing rule in MakeObject.
    if (m_ScoreCallBack) m_ScoreCallBack(type);
    MakeObject(pnlCtrl, type, true, false, false, false);
}

void scr_02_00_PnlManager::SkillMakeObj(scr_02_00_PnlControl* pnlCtrl, ePANEL_LEVEL type, bool isScoreCallBack,
                                        bool m_IsCat, bool isWaitCatFall, bool isNotSe) {
    if (!m_PnlFieldObj || !pnlCtrl) return;
    if (isScoreCallBack && m_ScoreCallBack) m_ScoreCallBack(type);
    MakeObject(pnlCtrl, type, false, m_IsCat, isWaitCatFall, isNotSe);
}

void scr_02_00_PnlManager::MakeFieldObj() {
    if (!scr_GameDataControl::Instance()) return;
    MakeObj(BoardModel::DrawSpawnLevel(Rules(), GameRandom), false);
    SavePnlData(false);
}

void scr_02_00_PnlManager::MakeFieldObj(ePANEL_LEVEL panel, int objPlace, bool isCat) {
    MakeObj(panel, objPlace, isCat);
    SavePnlData(false);
}

void scr_02_00_PnlManager::DeleteAllPanels() {
    for (int i = 0; i < CellCount(); ++i) {
        if (scr_02_00_PnlControl* cell = Cell(i)) {
            cell->Delete();
            cell->m_DeleteOrn.reset();
        }
    }
    // Panels still travelling toward a merge belong to no cell.
    if (rt::Object* parent = m_PnlFieldObj.get()) {
        for (rt::Object* child : parent->children()) {
            if (child->get<scr_02_00_OrnamentControl>()) child->destroy();
        }
    }
    m_NowCatOrn.reset();
    m_Model.RemoveAll();
}

// Starts the board in one of three ways: resumed from the newest saved squares, fresh with two
// panels, or laid out for a boost. Without the hub the board is cleared and left empty, though the
// listener is still told the highest level.
void scr_02_00_PnlManager::FieldObjSetUp(bool isAssignObj, bool continueData) {
    DeleteAllPanels();
    m_IsClearCallBackDone = false;
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (hub) {
        const PlayKey k = LastPlay(*hub);
        if (!isAssignObj && continueData) {
            for (int sq = 0; sq < CellCount(); ++sq) {
                const ePANEL_LEVEL level = Level(hub->GetObjectType(k.s, k.u, k.d, ToInt(ePREV_STATE::Prev0), sq));
                if (level == ePANEL_LEVEL::NONE) continue;
                MakeObj(level, sq, hub->GetIsCat(k.s, k.u, k.d, ToInt(ePREV_STATE::Prev0), sq));
                if (m_Model.IsNewHighest(level)) m_Model.m_MaxObjType = level;
            }
            // The running score carries on from the saved board.
            m_Model.SetScore(hub->GetScore(k.s, k.u, k.d, ToInt(ePREV_STATE::Prev0)));
        } else if (!isAssignObj) {
            // The kitten rides the highest panel: the RANK2.
            MakeObj(ePANEL_LEVEL::RANK1, false);
            MakeObj(ePANEL_LEVEL::RANK2, true);
            m_Model.m_MaxObjType = ePANEL_LEVEL::RANK2;
            SavePnlData(false);
            SavePnlData(false);
        } else if (m_SetteingPnlData) {
            const int boost = hub->GetBoostType();
            Layout layout{};
            if (boost == ToInt(eBOOST_TYPE::PrevPanel)) {
                layout = m_SetteingPnlData->GetFourPanelData(k.s, k.u);
            } else if (boost == ToInt(eBOOST_TYPE::MaxPanel)) {
                layout = m_SetteingPnlData->GetMaxPanelData(k.s, k.u);
            }
            PlaceLayout(layout);
            // Saved at once in both generations, so that leaving before the first move, and Back
            // after it, find the boosted board.
            SavePnlData(false);
            SavePnlData(false);
        }
        // Used up by any set-up, a resumed one included, so a boost cannot carry over to the next
        // board.
        hub->SetBoostType(ToInt(eBOOST_TYPE::None));
    }
    if (m_NewMaxObjCallBack) m_NewMaxObjCallBack(m_Model.m_MaxObjType, false);
    if (rt::Object* eff = m_CatEffectObj.get()) eff->set_active(true);
}

void scr_02_00_PnlManager::PlaceLayout(const Layout& layout) {
    for (int cell = 0; cell < static_cast<int>(layout.size()); ++cell) {
        const PanelData& entry = layout[static_cast<std::size_t>(cell)];
        if (entry.GetPnl() == ePANEL_LEVEL::NONE) continue;
        MakeObj(entry.GetPnl(), cell, entry.GetIsCat());
        if (m_Model.IsNewHighest(entry.GetPnl())) m_Model.m_MaxObjType = entry.GetPnl();
    }
}

// Does not empty the board first: the caller must have done so, because MakeObj leaves an occupied
// square as it is.
void scr_02_00_PnlManager::FieldObjSkillTutoSetUp(const Layout& pnlData) {
    PlaceLayout(pnlData);
    if (m_NewMaxObjCallBack) m_NewMaxObjCallBack(m_Model.m_MaxObjType, false);
    if (rt::Object* eff = m_CatEffectObj.get()) eff->set_active(true);
    SavePnlData(false);
    SavePnlData(false);
}

void scr_02_00_PnlManager::SetTutoTouchEnableObj(const std::vector<int>* enableList) {
    for (int i = 0; i < CellCount(); ++i) {
        scr_02_00_PnlControl* cell = Cell(i);
        if (!cell) continue;
        // No list opens every cell, while an empty list blocks them all. With {0, 4} in the list,
        // cells 0 and 4 take taps and the others are masked.
        const bool blocked = enableList && std::find(enableList->begin(), enableList->end(), i) == enableList->end();
        cell->TutoDummyMask(blocked);
    }
}

int scr_02_00_PnlManager::GetFourPanelMaxLv(int stageId, int subStageId) const {
    return m_SetteingPnlData ? m_SetteingPnlData->GetFourPanelMaxLv(stageId, subStageId) : 0;
}

// ---- cat ----------------------------------------------------------------------------------------

void scr_02_00_PnlManager::ResettingCat() {
    const bool outgrown = m_Model.ResettingCat();
    if (!outgrown || m_IsClear) return;
    if (scr_02_00_OrnamentControl* cat = CatOrn()) cat->SetActiveCatAnimObj(false, 0.0f, 0);
}

int scr_02_00_PnlManager::GetOnTheCatNum() const {
    if (!scr_GameDataControl::Instance()) return -1;
    return m_Model.GetOnTheCatNum();
}

int scr_02_00_PnlManager::CatPositionType() {
    const scr_02_00_OrnamentControl* cat = CatOrn();
    if (!cat) return 0;
    const rt::Vec3 p = cat->object()->world_position();
    for (int i = 0; i < CellCount(); ++i) {
        const scr_02_00_PnlControl* cell = Cell(i);
        if (!cell) continue;
        const rt::Vec3 d = cell->object()->world_position() - p;
        // The limit is on the squared distance, so the cat must be within about 0.00001 units of a
        // cell. While it travels between cells none matches and the result is 0, the same as for
        // cell 0.
        if (d.x * d.x + d.y * d.y + d.z * d.z < 9.9999994e-11f) return i;
    }
    return 0;
}

void scr_02_00_PnlManager::CatSwing() {
    if (scr_02_00_OrnamentControl* cat = CatOrn()) cat->MoveSwingAnim(CatPositionType());
}

void scr_02_00_PnlManager::SetCatAnimTrigger() {
    if (scr_02_00_OrnamentControl* cat = CatOrn()) cat->SetActiveCatAnimObj(true, GetAnimTime(), CatPositionType());
}

void scr_02_00_PnlManager::ResetCatSprite() {
    const scr_02_00_OrnamentControl* keep = CatOrn();
    int keepCell = -1;
    for (int i = 0; i < CellCount(); ++i) {
        const scr_02_00_PnlControl* cell = Cell(i);
        scr_02_00_OrnamentControl* orn = cell ? cell->Orn() : nullptr;
        if (orn && orn != keep) orn->SetActiveCatObj(false);
        if (orn && orn == keep) keepCell = i;
    }
    // If the cat's piece stands on no cell, keepCell is still -1 and no cell is named as the one
    // to keep.
    m_Model.HideCatExcept(keepCell);
}

rt::Animator* scr_02_00_PnlManager::GetNowCatAnim() const {
    const scr_02_00_OrnamentControl* cat = CatOrn();
    return cat ? cat->m_CatAnim.get() : nullptr;
}

// ---- snapshot -----------------------------------------------------------------------------------

void scr_02_00_PnlManager::SavePnlData(bool isBack) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    const PlayKey k = LastPlay(*hub);
    // Runs before m_Score is read, so a score the listener writes to the model is the one saved.
    if (m_GetScoreCallBack) m_GetScoreCallBack();
    const int score = m_Model.m_Score;
    hub->SetScore(k.s, k.u, k.d, ToInt(ePREV_STATE::Prev0), score);
    if (!isBack) {
        // The board as the model holds it; the pieces on screen are never read back.
        BoardSquares live{};
        for (std::size_t sq = 0; sq < live.size(); ++sq) {
            live[sq].SetObjType(ToInt(m_Model.m_Squares[sq].m_Level));
            live[sq].SetIsCat(m_Model.m_Squares[sq].m_IsCat);
        }
        hub->SaveMoveSnapshot(k.s, k.u, k.d, live, score);
    } else {
        const int highestBelow = hub->SaveBackSnapshot(k.s, k.u, k.d) - 1;
        // A return of 7 makes 6 the highest level; 0 or 1 would give no panel level, so the old
        // value stays.
        if (highestBelow > 0) m_Model.m_MaxObjType = Level(highestBelow);
        // The older board comes back, the running score does not: a resume right after the Back
        // carries on with the score the player has.
        hub->SetScore(k.s, k.u, k.d, ToInt(ePREV_STATE::Prev0), score);
    }
    // The flush also takes along the unlocks of the panels made since the last save.
    hub->StageSave(k.s, k.u, k.d);
    // Both flags drop only after the flush, which leaves the late step nothing to write.
    m_IsUnlockHeld = false;
    m_IsMoveSaveDue = false;
}

// One save covers all unlocks held so far, as each was already written to the hub.
void scr_02_00_PnlManager::SaveHeldUnlock() {
    if (!m_IsUnlockHeld) return;
    m_IsUnlockHeld = false;
    SaveDataControl::Save();
}

// ---- shared phase and see-through ---------------------------------------------------------------

float scr_02_00_PnlManager::GetAnimTime() {
    rt::Animator* anim = m_DummyAnimator.get();
    if (!anim) return 0.0f;
    const int layer = anim->layer_index(kTexLayer);
    if (layer < 0) return 0.0f;
    const float t = anim->current_state(layer).normalized_time;
    // Keeps only the part within the current loop: 3.25 gives 0.25.
    return t - std::floor(t);
}

void scr_02_00_PnlManager::DummyAnimEvent(scr_02_00_OrnamentControl* orn) {
    if (orn) orn->DummyAnimTime(GetAnimTime());
}

void scr_02_00_PnlManager::CallPnlVisible(bool isVisible) {
    for (int i = 0; i < CellCount(); ++i) {
        scr_02_00_PnlControl* cell = Cell(i);
        if (!cell) continue;
        // True here means see-through, lit at alpha 0.3; false brings the full colours back.
        if (isVisible) {
            cell->SetTouchWaitObjColor(true);
        } else {
            cell->ResetObjColor();
        }
    }
}

void scr_02_00_PnlManager::on_step(float dt) {
    scr_02_00_PnlBaseMng::on_step(dt);
    if (m_ResState != eRESULT_STATE::None) {
        // Once a result state is set it owns the frame: the Back skill and the cat effect are not
        // stepped.
        StepResult(dt);
        return;
    }
    if (m_IsBackSkill) StepBackSkill(dt);
    // The cat effect follows the cat's panel, just in front of it.
    rt::Object* eff = m_CatEffectObj.get();
    const scr_02_00_OrnamentControl* cat = CatOrn();
    if (eff && cat) {
        rt::Vec3 p = cat->object()->world_position();
        p.z -= 0.1f;
        eff->set_world_position(p);
    }
}

// Waiting for the late step lets all panels made during the frame's steps share one save.
void scr_02_00_PnlManager::on_late_step(float /*dt*/) {
    // A panel made outside a move, or in the move that cleared the board, has no save coming.
    if (!m_IsMoveSaveDue) SaveHeldUnlock();
}

void scr_02_00_PnlManager::on_destroy() {
    scr_02_00_PnlBaseMng::on_destroy();
    // Here the move flag is not asked: a save still due would no longer come, so a held unlock is
    // stored now.
    SaveHeldUnlock();
}

void scr_02_00_PnlManager::expose(rt::Exposed& out) const {
    out.add("maxObjType", ToInt(m_Model.m_MaxObjType));
    out.add("isClear", m_IsClear);
    out.add("score", m_Model.m_Score);
    out.add("catCell", BoardModel::Index(m_Model.m_CatVec.x, m_Model.m_CatVec.y));
    out.add("result", ResultStateName(m_ResState));
    if (m_ResState != eRESULT_STATE::None) out.add("points", PointText());
    if (m_SkillType != eSKILL_TYPE::None) out.add("skill", ToInt(m_SkillType));
    if (m_IsBackSkill) out.add("backSkill", BackSkillName(m_WhiteType));
}
