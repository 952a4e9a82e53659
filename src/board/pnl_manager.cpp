#include "board/pnl_manager.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "board/ornament_control.h"
#include "data/game_data_control.h"
#include "data/save_records.h"
#include "runtime/world.h"
#include "shell/sound_manager.h"
#include "shell/utils_control.h"

namespace {

constexpr std::string_view kTexLayer = "Tex Layer";

ePANEL_LEVEL Level(int level) {
    return static_cast<ePANEL_LEVEL>(level);
}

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

}  // namespace

scr_02_00_PnlManager::scr_02_00_PnlManager() : m_SetteingPnlData(std::make_unique<scr_02_00_FieldSetteingPnlData>()) {}

scr_02_00_PnlManager::~scr_02_00_PnlManager() = default;

int scr_02_00_PnlManager::CellCount() const {
    return static_cast<int>(m_PnlCtrls.size());
}

int scr_02_00_PnlManager::IndexOf(const scr_02_00_PnlControl* cell) const {
    for (int i = 0; i < CellCount(); ++i) {
        if (Cell(i) == cell) return i;
    }
    return -1;
}

bool scr_02_00_PnlManager::HasEmptyCell() const {
    for (int i = 0; i < CellCount(); ++i) {
        const scr_02_00_PnlControl* cell = Cell(i);
        if (cell && !cell->Orn()) return true;
    }
    return false;
}

ePANEL_LEVEL scr_02_00_PnlManager::StageClearPanel() const {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return ePANEL_LEVEL::NONE;
    return m_FieldClearData.GetClearPanel(hub->GetLastPlayStage(), hub->GetLastPlaySubStage());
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

bool scr_02_00_PnlManager::MovePosition(eDIR_LIST dir) {
    // Until the first cell that can step, every slide leaves the board as it was, so testing the
    // untouched board first gives the same answer as testing cell by cell during the walk.
    bool movable = false;
    for (int i = 0; i < CellCount() && !movable; ++i) {
        if (const scr_02_00_PnlControl* cell = Cell(i)) movable = cell->IsMoveObj(dir);
    }
    if (!movable) return false;

    // Cells nearer the target wall are settled first.
    const bool ascending = dir == eDIR_LIST::Up || dir == eDIR_LIST::Left;
    for (int n = 0; n < CellCount(); ++n) {
        const int i = ascending ? n : CellCount() - 1 - n;
        if (scr_02_00_PnlControl* cell = Cell(i)) cell->CalculateObj(dir);
    }
    PlaySE(m_SE_Slide);
    return true;
}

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
    for (eDIR_LIST dir : {eDIR_LIST::Up, eDIR_LIST::Down, eDIR_LIST::Left, eDIR_LIST::Right}) {
        for (int i = 0; i < CellCount(); ++i) {
            const scr_02_00_PnlControl* cell = Cell(i);
            if (cell && cell->IsMoveObj(dir)) return true;
        }
    }
    return false;
}

void scr_02_00_PnlManager::OrderPnlAlign() {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    const int rows = hub ? hub->m_FieldVertical : kFieldVertical;
    const int cols = hub ? hub->m_FieldWidth : kFieldWidth;

    std::vector<ePANEL_LEVEL> levels;
    for (int i = 0; i < CellCount(); ++i) {
        const scr_02_00_PnlControl* cell = Cell(i);
        if (cell && cell->Orn()) levels.push_back(cell->GetObjType());
    }
    std::stable_sort(levels.begin(), levels.end(), [](ePANEL_LEVEL a, ePANEL_LEVEL b) { return ToInt(a) > ToInt(b); });

    std::size_t next = 0;
    const int catCell = (cols - 1) * rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = cols - 1; c >= 0; --c) {
            const int index = c * rows + r;
            scr_02_00_PnlControl* cell = Cell(index);
            if (!cell) continue;
            cell->Delete();
            // A board that is not full leaves the last cells empty.
            const ePANEL_LEVEL level = next < levels.size() ? levels[next] : ePANEL_LEVEL::NONE;
            ++next;
            if (level != ePANEL_LEVEL::NONE) SkillMakeObj(cell, level, false, index == catCell, false, true);
        }
    }
    SavePnlData(false);
}

void scr_02_00_PnlManager::ResultTest() {
    DeleteAllPanels();
    const ePANEL_LEVEL level = Level(ToInt(StageClearPanel()) - 1);
    MakeObj(level, false);
    MakeObj(level, true);
    m_MaxObjType = level;
}

void scr_02_00_PnlManager::FailedTest() {
    DeleteAllPanels();
    const int last = CellCount() - 1;
    const int rows = kFieldVertical;
    for (int i = 0; i <= last; ++i) {
        // A checkerboard: RANK2 on cell 0, every neighbour differs.
        const bool even = ((i / rows) + (i % rows)) % 2 == 0;
        MakeObj(even ? ePANEL_LEVEL::RANK2 : ePANEL_LEVEL::RANK1, i, i == last);
    }
    m_MaxObjType = ePANEL_LEVEL::RANK2;
}

// ---- creation -----------------------------------------------------------------------------------

scr_02_00_OrnamentControl* scr_02_00_PnlManager::PlacePanel(scr_02_00_PnlControl* cell, ePANEL_LEVEL level,
                                                            bool isMarge, float& phase) {
    rt::Object* parent = m_PnlFieldObj.get();
    const int index = ToInt(level);
    if (!cell || !parent || !IsPanelLevel(level) || index >= static_cast<int>(m_ListFieldPut.size())) return nullptr;
    rt::Object* obj = world()->instantiate(m_ListFieldPut[static_cast<std::size_t>(index)], parent);
    if (!obj) return nullptr;
    auto* orn = obj->get<scr_02_00_OrnamentControl>();
    if (!orn) {
        obj->destroy();
        return nullptr;
    }
    obj->set_world_position(cell->object()->world_position());
    orn->m_PanelLevel = level;
    phase = GetAnimTime();
    orn->SetPnlObjAnim(isMarge, phase, m_SkillType);
    rt::Handle<scr_02_00_PnlManager> self(this);
    orn->m_CatAnimTimeEvent = [self](scr_02_00_OrnamentControl* o) {
        if (auto* m = self.get()) m->DummyAnimEvent(o);
    };
    orn->m_PlaySE = [self](const rt::ClipRef& clip) {
        if (auto* m = self.get()) m->PlaySE(clip);
    };
    cell->SetOrnamentCtrl(orn);
    return orn;
}

void scr_02_00_PnlManager::MakeObj(ePANEL_LEVEL panel, int objPlace, bool isCat) {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    scr_02_00_PnlControl* cell = Cell(objPlace);
    if (!hub || !cell || cell->Orn() || !m_PnlFieldObj) return;
    float phase = 0.0f;
    scr_02_00_OrnamentControl* orn = PlacePanel(cell, panel, false, phase);
    if (!orn || !isCat) return;
    m_NowCatOrn = orn;
    m_CatVec = {objPlace / hub->m_FieldVertical, objPlace % hub->m_FieldVertical};
    orn->SetActiveCatAnimObj(true, phase, CatPositionType());
}

void scr_02_00_PnlManager::MakeObj(ePANEL_LEVEL panel, bool isFirst) {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    // Without an empty cell the draw below could never end.
    if (!hub || !HasEmptyCell()) return;
    const int rows = hub->m_FieldVertical;
    const int cols = hub->m_FieldWidth;
    int column = 0;
    int row = 0;
    scr_02_00_PnlControl* cell = nullptr;
    while (!cell) {
        column = UtilsControl::RandomRange(0, cols);
        row = UtilsControl::RandomRange(0, rows);
        scr_02_00_PnlControl* candidate = Cell(row + column * rows);
        if (candidate && !candidate->Orn()) cell = candidate;
    }
    if (!m_PnlFieldObj) return;
    float phase = 0.0f;
    scr_02_00_OrnamentControl* orn = PlacePanel(cell, panel, false, phase);
    if (!orn || !isFirst) return;
    m_NowCatOrn = orn;
    m_CatVec = {column, row};
    orn->SetActiveCatAnimObj(true, phase, CatPositionType());
}

void scr_02_00_PnlManager::MakeObject(scr_02_00_PnlControl* pnlCtrl, ePANEL_LEVEL type, bool isMarge, bool m_IsCat,
                                      bool isWaitCatFall, bool isNotSe) {
    float phase = 0.0f;
    scr_02_00_OrnamentControl* orn = PlacePanel(pnlCtrl, type, isMarge, phase);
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
    const int stage = hub ? hub->GetLastPlayStage() : 0;
    const int substage = hub ? hub->GetLastPlaySubStage() : 0;
    if (hub && !hub->GetUnLockPanel(stage, ToInt(type))) {
        hub->SetUnLockPanel(stage, ToInt(type), true);
        hub->UnLockPanelSave(stage, ToInt(type));
    }

    if (ToInt(type) <= ToInt(m_MaxObjType)) return;

    // A new highest panel: the cat lands on it when it is the over-max cell nearest its last landing.
    const int index = GetOnTheCatNum();
    if (index >= 0 && Cell(index) == pnlCtrl) {
        m_NowCatOrn = orn;
        ResetCatSprite();
        m_MaxObjType = type;
        if (m_NewMaxObjCallBack) m_NewMaxObjCallBack(type, true);
        if (!isWaitCatFall) {
            if (m_SkillType == eSKILL_TYPE::Back) {
                orn->SetActiveCatObj(true);
            } else {
                orn->SetActiveCatAnimObj(true, phase, CatPositionType());
            }
        }
        if (!isNotSe && substage >= 0 && substage < static_cast<int>(m_SE_Cats.size())) {
            PlaySE(m_SE_Cats[static_cast<std::size_t>(substage)]);
        }
        const int rows = hub ? hub->m_FieldVertical : kFieldVertical;
        m_CatVec = {index / rows, index % rows};
        if (m_IsClear) {
            orn->SetPnlSpriteColor(kOpaque);
            orn->SetPnlBaseSpriteColor(kOpaque);
        }
    }

    const ePANEL_LEVEL clear = hub ? m_FieldClearData.GetClearPanel(stage, substage) : ePANEL_LEVEL::NONE;
    if (type == clear && clear != ePANEL_LEVEL::NONE) {
        if (m_ClearCallBack && !m_IsClearCallBackDone) {
            m_IsClearCallBackDone = true;
            PlaySE(m_SE_MargeFinish);
            m_ClearCallBack();
        }
    } else if (ToInt(clear) == ToInt(type) + 1 && !isNotSe) {
        PlaySE(m_SE_Reach);
    }
}

void scr_02_00_PnlManager::MargeMakeObj(scr_02_00_PnlControl* pnlCtrl, ePANEL_LEVEL type) {
    if (!m_PnlFieldObj || !pnlCtrl) return;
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
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    ePANEL_LEVEL level = ePANEL_LEVEL::RANK1;
    if (hub->GetLastStageDif(hub->GetLastPlayStage()) != ToInt(eDIFFICULT_LEVEL::Normal)) {
        level = UtilsControl::RandomRange(0, 10) < 6 ? ePANEL_LEVEL::RANK1 : ePANEL_LEVEL::RANK2;
    }
    MakeObj(level, false);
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
}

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
                if (ToInt(level) > ToInt(m_MaxObjType)) m_MaxObjType = level;
            }
            // The running score carries on from the saved board.
            m_Score = hub->GetScore(k.s, k.u, k.d, ToInt(ePREV_STATE::Prev0));
        } else if (!isAssignObj) {
            // The kitten rides the highest panel: the RANK2.
            MakeObj(ePANEL_LEVEL::RANK1, false);
            MakeObj(ePANEL_LEVEL::RANK2, true);
            m_MaxObjType = ePANEL_LEVEL::RANK2;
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
        hub->SetBoostType(ToInt(eBOOST_TYPE::None));
    }
    if (m_NewMaxObjCallBack) m_NewMaxObjCallBack(m_MaxObjType, false);
    if (rt::Object* eff = m_CatEffectObj.get()) eff->set_active(true);
}

void scr_02_00_PnlManager::PlaceLayout(const Layout& layout) {
    for (int cell = 0; cell < static_cast<int>(layout.size()); ++cell) {
        const PanelData& entry = layout[static_cast<std::size_t>(cell)];
        if (entry.GetPnl() == ePANEL_LEVEL::NONE) continue;
        MakeObj(entry.GetPnl(), cell, entry.GetIsCat());
        if (ToInt(entry.GetPnl()) > ToInt(m_MaxObjType)) m_MaxObjType = entry.GetPnl();
    }
}

void scr_02_00_PnlManager::FieldObjSkillTutoSetUp(const Layout& pnlData) {
    PlaceLayout(pnlData);
    if (m_NewMaxObjCallBack) m_NewMaxObjCallBack(m_MaxObjType, false);
    if (rt::Object* eff = m_CatEffectObj.get()) eff->set_active(true);
    SavePnlData(false);
    SavePnlData(false);
}

void scr_02_00_PnlManager::SetTutoTouchEnableObj(const std::vector<int>* enableList) {
    for (int i = 0; i < CellCount(); ++i) {
        scr_02_00_PnlControl* cell = Cell(i);
        if (!cell) continue;
        const bool blocked = enableList && std::find(enableList->begin(), enableList->end(), i) == enableList->end();
        cell->TutoDummyMask(blocked);
    }
}

int scr_02_00_PnlManager::GetFourPanelMaxLv(int stageId, int subStageId) const {
    return m_SetteingPnlData ? m_SetteingPnlData->GetFourPanelMaxLv(stageId, subStageId) : 0;
}

void scr_02_00_PnlManager::PanelClickCallback(scr_02_00_PnlControl* /*pnlCtrl*/) {
    // The skill selection answers taps once skills are in play.
}

// ---- cat ----------------------------------------------------------------------------------------

void scr_02_00_PnlManager::ResettingCat() {
    m_OverMaxObjListNum.clear();
    for (int i = 0; i < CellCount(); ++i) {
        const scr_02_00_PnlControl* cell = Cell(i);
        if (cell && ToInt(cell->GetObjType()) > ToInt(m_MaxObjType)) m_OverMaxObjListNum.push_back(i);
    }
    if (m_OverMaxObjListNum.empty() || m_IsClear) return;
    if (scr_02_00_OrnamentControl* cat = CatOrn()) cat->SetActiveCatAnimObj(false, 0.0f, 0);
}

int scr_02_00_PnlManager::GetOnTheCatNum() const {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub || m_OverMaxObjListNum.empty()) return -1;
    const int rows = hub->m_FieldVertical;
    int best = -1;
    int bestDistance = 0;
    for (int index : m_OverMaxObjListNum) {
        const int dx = index / rows - m_CatVec.x;
        const int dy = index % rows - m_CatVec.y;
        const int distance = dx * dx + dy * dy;
        if (best < 0 || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

int scr_02_00_PnlManager::CatPositionType() {
    const scr_02_00_OrnamentControl* cat = CatOrn();
    if (!cat) return 0;
    const rt::Vec3 p = cat->object()->world_position();
    for (int i = 0; i < CellCount(); ++i) {
        const scr_02_00_PnlControl* cell = Cell(i);
        if (!cell) continue;
        const rt::Vec3 d = cell->object()->world_position() - p;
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
    for (int i = 0; i < CellCount(); ++i) {
        const scr_02_00_PnlControl* cell = Cell(i);
        scr_02_00_OrnamentControl* orn = cell ? cell->Orn() : nullptr;
        if (orn && orn != keep) orn->SetActiveCatObj(false);
    }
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
    if (m_GetScoreCallBack) m_GetScoreCallBack();
    hub->SetScore(k.s, k.u, k.d, ToInt(ePREV_STATE::Prev0), m_Score);
    if (!isBack) {
        BoardSquares live{};
        for (int sq = 0; sq < static_cast<int>(live.size()) && sq < CellCount(); ++sq) {
            const scr_02_00_PnlControl* cell = Cell(sq);
            const scr_02_00_OrnamentControl* orn = cell ? cell->Orn() : nullptr;
            live[static_cast<std::size_t>(sq)].SetObjType(orn ? ToInt(orn->m_PanelLevel) : 0);
            live[static_cast<std::size_t>(sq)].SetIsCat(orn && orn->GetActiveCatObj());
        }
        hub->SaveMoveSnapshot(k.s, k.u, k.d, live, m_Score);
    } else {
        const int highestBelow = hub->SaveBackSnapshot(k.s, k.u, k.d) - 1;
        if (highestBelow > 0) m_MaxObjType = Level(highestBelow);
    }
    hub->StageSave(k.s, k.u, k.d);
}

// ---- shared phase and see-through ---------------------------------------------------------------

float scr_02_00_PnlManager::GetAnimTime() {
    rt::Animator* anim = m_DummyAnimator.get();
    if (!anim) return 0.0f;
    const int layer = anim->layer_index(kTexLayer);
    if (layer < 0) return 0.0f;
    const float t = anim->current_state(layer).normalized_time;
    return t - std::floor(t);
}

void scr_02_00_PnlManager::DummyAnimEvent(scr_02_00_OrnamentControl* orn) {
    if (orn) orn->DummyAnimTime(GetAnimTime());
}

void scr_02_00_PnlManager::CallPnlVisible(bool isVisible) {
    for (int i = 0; i < CellCount(); ++i) {
        scr_02_00_PnlControl* cell = Cell(i);
        if (!cell) continue;
        if (isVisible) {
            cell->SetTouchWaitObjColor(true);
        } else {
            cell->ResetObjColor();
        }
    }
}

void scr_02_00_PnlManager::on_step(float dt) {
    scr_02_00_PnlBaseMng::on_step(dt);
    // The cat effect follows the cat's panel, just in front of it.
    rt::Object* eff = m_CatEffectObj.get();
    const scr_02_00_OrnamentControl* cat = CatOrn();
    if (eff && cat) {
        rt::Vec3 p = cat->object()->world_position();
        p.z -= 0.1f;
        eff->set_world_position(p);
    }
}

void scr_02_00_PnlManager::expose(rt::Exposed& out) const {
    out.add("maxObjType", ToInt(m_MaxObjType));
    out.add("isClear", m_IsClear);
    out.add("score", m_Score);
    out.add("catCell", m_CatVec.x * kFieldVertical + m_CatVec.y);
}
