/*
 * Sets up, stores and restores the panels of the endless boards and runs the paws that take the
 * top panels away. A panel made at kRankMax puts its cell in a queue; on_step then sends one paw
 * at a time, which slides in, takes the panel, slides out and drops its queue entry, and the
 * hand-end callback fires once the queue is empty. Snapshots pass through the game data hub, and
 * without one nothing is stored or placed. The winter board reuses placing, levels and paws, and
 * swaps in its own storage keyed by event type.
 */
#include "event/ex_pnl_manager.h"

#include <algorithm>

#include "board/ornament_control.h"
#include "board/pnl_control.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "runtime/component.h"

namespace {

constexpr float kHandSlideIn = 0.3f;
constexpr float kHandSlideOut = 0.45f;

}  // namespace

scr_02_10_ExPnlManager::scr_02_10_ExPnlManager() {
    m_UnlockStageID = ToInt(eSTAGE_ID::StageEX);
    // The lambda holds this, so the callback is valid only while the object stays at the same
    // address.
    m_PanelMadeCallBack = [this](int cell, ePANEL_LEVEL level) { OnPanelMade(cell, level); };
}

BoardRules scr_02_10_ExPnlManager::Rules() const {
    BoardRules rules = scr_02_00_PnlManager::Rules();
    rules.m_ClearPanel = ePANEL_LEVEL::NONE;
    return rules;
}

// Used in both directions, on loading and on saving: a level outside RANK1 to kMaxStoredLevel
// becomes NONE, so a bad stored value leaves its square empty.
ePANEL_LEVEL scr_02_10_ExPnlManager::ClampStored(int level) {
    if (level < ToInt(ePANEL_LEVEL::RANK1) || level > ToInt(kMaxStoredLevel)) return ePANEL_LEVEL::NONE;
    return static_cast<ePANEL_LEVEL>(level);
}

int scr_02_10_ExPnlManager::StoredLevel(int square) const {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    return hub ? hub->GetRefObjType(square) : 0;
}

void scr_02_10_ExPnlManager::PlaceStored() {
    // The cat is not restored: a continued run starts without it.
    for (int sq = 0; sq < kSquareCount; ++sq) {
        const ePANEL_LEVEL level = ClampStored(StoredLevel(sq));
        if (level == ePANEL_LEVEL::NONE) continue;
        MakeObj(level, sq, false);
        // The highest level isn't read from the snapshot but rebuilt from the panels placed.
        if (m_Model.IsNewHighest(level)) m_Model.m_MaxObjType = level;
    }
}

// A continued run only places the stored panels and writes nothing, while a new run places RANK1
// and RANK2 and stores them at once, so that it can be continued before its first move.
void scr_02_10_ExPnlManager::FieldObjSetUp(bool /*isAssignObj*/, bool continueData) {
    DeleteAllPanels();
    m_MakeRankMaxPnl.clear();
    if (!scr_GameDataControl::Instance()) return;
    if (continueData) {
        PlaceStored();
        return;
    }
    MakeObj(ePANEL_LEVEL::RANK1, false);
    MakeObj(ePANEL_LEVEL::RANK2, true);
    m_Model.m_MaxObjType = ePANEL_LEVEL::RANK2;
    SavePnlData(false);
    SavePnlData(false);
}

std::array<int, kSquareCount> scr_02_10_ExPnlManager::SnapshotLevels() const {
    std::array<int, kSquareCount> levels{};
    for (int sq = 0; sq < kSquareCount; ++sq)
        levels[static_cast<std::size_t>(sq)] = ToInt(ClampStored(ToInt(m_Model.m_Squares[sq].m_Level)));
    return levels;
}

void scr_02_10_ExPnlManager::SavePnlData(bool /*isBack*/) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    hub->SetRefScore(m_Model.m_Score);
    const auto levels = SnapshotLevels();
    for (int sq = 0; sq < kSquareCount; ++sq)
        hub->SetRefObjType(sq, levels[static_cast<std::size_t>(sq)]);
    // Comes last because the score and all the levels must be in the hub before it saves.
    hub->RefileStageSave();
}

void scr_02_10_ExPnlManager::ResultTest() {
    DeleteAllPanels();
    m_MakeRankMaxPnl.clear();
    MakeObj(kMaxStoredLevel, 0, false);
    MakeObj(kMaxStoredLevel, BoardModel::Index(1, 0), true);
    m_Model.m_MaxObjType = kMaxStoredLevel;
    SavePnlData(false);
}

// ---- the paw --------------------------------------------------------------------------------------

void scr_02_10_ExPnlManager::OnPanelMade(int cell, ePANEL_LEVEL level) {
    // Keeps cells off the board out of the queue; PlaceHand relies on this when it indexes
    // m_IsHandLeft without a check.
    if (level != kRankMax || !BoardModel::InBoard(cell)) return;
    m_MakeRankMaxPnl.push_back(cell);
    if (m_DelMargeCallBack) m_DelMargeCallBack();
}

rt::Object* scr_02_10_ExPnlManager::HandObj(int cell) const {
    // InBoard is tested first, so a cell of -1 never reaches the array and gives the right paw.
    const bool left = BoardModel::InBoard(cell) && m_IsHandLeft[static_cast<std::size_t>(cell)];
    return left ? m_LeftHandObj.get() : m_RightHandObj.get();
}

void scr_02_10_ExPnlManager::SetHandSprite(const std::string& art) {
    rt::Object* hand = HandObj(m_HandCell);
    if (!hand || art.empty()) return;
    rt::Object* sprite = hand->find("spr_02_10_hnd");
    if (auto* r = sprite ? sprite->get<rt::SpriteRenderer>() : nullptr) r->set_image(art);
}

// Gives how far the paw is in, from 0 (outside) to 1 (on the panel). With a slide-in of 0.3 s,
// 0.15 s gives 0.5; the slide-out covers the last 0.45 s of m_HandDelTime, and 0.225 s into it the
// result is 0.5 again.
float scr_02_10_ExPnlManager::HandReach() const {
    if (!m_IsCatHand) return 0.0f;
    if (m_HandTime < kHandSlideIn) return m_HandTime / kHandSlideIn;
    const float leaveAt = m_HandDelTime - kHandSlideOut;
    if (m_HandTime > leaveAt) return std::max(0.0f, 1.0f - (m_HandTime - leaveAt) / kHandSlideOut);
    return 1.0f;
}

void scr_02_10_ExPnlManager::PlaceHand() {
    rt::Object* hand = HandObj(m_HandCell);
    if (!hand) return;
    const scr_02_00_PnlControl* cell = Cell(m_HandCell);
    const rt::Vec3 at = cell ? cell->object()->local_position() : rt::Vec3{};
    // The arm reaches in from outside the board: the left paw from the screen's upper left (the
    // board's +y, as the board stands turned), the right paw from its upper right (+x).
    const bool left = m_IsHandLeft[static_cast<std::size_t>(m_HandCell)];
    // It rests on the panel's far corner, so that the panel shows under it.
    const float away = 0.45f + (1.0f - HandReach()) * 5.0f;
    hand->set_local_position({at.x + (left ? 0.0f : away), at.y + (left ? away : 0.0f), -0.5f});
}

// Starts one paw and restarts all three countdowns: panel, paw and white cat. A white cat
// countdown still running from the paw before starts over, so that earlier reaction is neither
// shown nor counted.
void scr_02_10_ExPnlManager::CatHandAnim() {
    if (m_MakeRankMaxPnl.empty()) return;
    m_PnlDeleteTime = m_PnlDelTime;
    m_HndDeleteTime = m_HandDelTime;
    m_WhiteCatLookTime = m_WhiteCatlTime;
    m_IsCatPnl = m_IsCatHand = m_IsWhiteCatAnim = true;
    m_HandTime = 0.0f;
    if (auto* o = m_LeftHandObj.get()) o->set_active(false);
    if (auto* o = m_RightHandObj.get()) o->set_active(false);
    // The paw keeps the cell it is sent for, whatever is queued while it is out.
    m_HandCell = m_MakeRankMaxPnl.back();
    // Kept apart from m_HandCnt because the closed sprite is chosen later, after NextCats has run,
    // and must match this paw.
    m_HandCat = m_HandCnt;
    if (rt::Object* hand = HandObj(m_HandCell)) hand->set_active(true);
    PlaceHand();
    SetHandSprite(m_CatsHandSprite[static_cast<std::size_t>(m_HandCat)]);
    PlaySE(m_SE_Cats[static_cast<std::size_t>(m_HandCat)]);
    NextCats();
}

void scr_02_10_ExPnlManager::StepHand(float dt) {
    if (!m_IsCatHand && !m_MakeRankMaxPnl.empty()) CatHandAnim();
    if (m_IsCatHand) {
        m_HandTime += dt;
        PlaceHand();
    }
    // The panel countdown is handled before the paw's, as the paw's end sets m_HandCell to -1. For
    // the same reason m_PnlDelTime must not exceed m_HandDelTime.
    if (m_IsCatPnl) {
        m_PnlDeleteTime -= dt;
        if (m_PnlDeleteTime <= 0.0f) {
            m_IsCatPnl = false;
            SetHandSprite(m_CatsHandSpriteClosed[static_cast<std::size_t>(m_HandCat)]);
            // The panel of the paw's own cell, if it is still the top panel there.
            if (scr_02_00_PnlControl* cell = Cell(m_HandCell); cell && m_Model.Level(m_HandCell) == kRankMax) {
                // The shown panel and the model's entry go together; with only one removed, the
                // picture and the board's state would differ.
                cell->Delete();
                m_Model.Remove(m_HandCell);
            }
        }
    }
    if (m_IsCatHand) {
        m_HndDeleteTime -= dt;
        if (m_HndDeleteTime <= 0.0f) {
            // The paw's own entry leaves the queue (the last one holding its cell).
            const auto it = std::find(m_MakeRankMaxPnl.rbegin(), m_MakeRankMaxPnl.rend(), m_HandCell);
            // Turns the reverse iterator into a forward one on the same element. With 3, 7, 3
            // queued and the paw on 3, the last 3 goes and 3, 7 remain.
            if (it != m_MakeRankMaxPnl.rend()) m_MakeRankMaxPnl.erase(std::next(it).base());
            m_HandCell = -1;
            m_IsCatHand = false;
            // The next paw leaves in the same step, so the callback comes once for the whole queue
            // and not after each paw.
            if (!m_MakeRankMaxPnl.empty()) {
                CatHandAnim();
            } else {
                if (auto* o = m_LeftHandObj.get()) o->set_active(false);
                if (auto* o = m_RightHandObj.get()) o->set_active(false);
                if (m_HandEndCallBack) m_HandEndCallBack();
            }
        }
    }
    if (m_IsWhiteCatAnim) {
        m_WhiteCatLookTime -= dt;
        if (m_WhiteCatLookTime <= 0.0f) {
            m_IsWhiteCatAnim = false;
            ++m_WhiteCatQueCount;
            m_WhiteCatReactLeft = m_WhiteCatReactSeconds;
            if (auto* cat = m_CatAnimator.get(); cat && !m_WhiteCatReact.empty()) cat->set_image(m_WhiteCatReact);
        }
    }
    if (m_WhiteCatReactLeft > 0.0f) {
        m_WhiteCatReactLeft -= dt;
        if (m_WhiteCatReactLeft <= 0.0f) {
            if (auto* cat = m_CatAnimator.get(); cat && !m_WhiteCatSit.empty()) cat->set_image(m_WhiteCatSit);
        }
    }
}

void scr_02_10_ExPnlManager::on_step(float dt) {
    scr_02_00_PnlManager::on_step(dt);
    // The paws stand still while a result state is set: their countdowns stop and the hand-end
    // callback can't fire.
    if (m_ResState == eRESULT_STATE::None) StepHand(dt);
}

void scr_02_10_ExPnlManager::expose(rt::Exposed& out) const {
    scr_02_00_PnlManager::expose(out);
    std::string queue;
    for (int cell : m_MakeRankMaxPnl)
        queue += (queue.empty() ? "" : ",") + std::to_string(cell);
    // Still includes the cell of the paw that is out, as its entry leaves only when the paw does.
    out.add("pawQueue", queue);
    out.add("pawCell", m_HandCell);
    out.add("pawCat", m_HandCnt);
    out.add("pawOut", m_IsCatHand);
    out.add("whiteCatQue", m_WhiteCatQueCount);
}

// ---- the winter board -----------------------------------------------------------------------------

void scr_02_10_ExAdvPnlManager::SetRunScore(int score) {
    m_Model.SetScore(score);
}

void scr_02_10_ExAdvPnlManager::AddTotal(int points) {
    // Negative points count as 0, so the total never falls through them, and it stops at
    // kScoreMax. Nothing is stored here; SavePnlData does that.
    m_TotalScore = std::clamp(m_TotalScore + std::max(points, 0), 0, kScoreMax);
}

int scr_02_10_ExAdvPnlManager::StoredLevel(int square) const {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    return hub ? hub->GetAdventObjType(m_AdventType, square) : 0;
}

// m_AdventType must be set before this call, because both the stored levels and the save are
// looked up by it.
void scr_02_10_ExAdvPnlManager::FieldObjSetUp(bool /*isAssignObj*/, bool continueData) {
    DeleteAllPanels();
    m_MakeRankMaxPnl.clear();
    if (!scr_GameDataControl::Instance()) return;
    if (continueData) {
        PlaceStored();
        return;
    }
    MakeObj(ePANEL_LEVEL::RANK1, false);
    MakeObj(ePANEL_LEVEL::RANK2, true);
    m_Model.m_MaxObjType = ePANEL_LEVEL::RANK2;
    // Also writes m_TotalScore, so the event total must already be loaded, or a new run would
    // overwrite the stored one.
    SavePnlData(false);
}

void scr_02_10_ExAdvPnlManager::SavePnlData(bool /*isBack*/) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    hub->SetAdventScore(m_AdventType, m_Model.m_Score);
    hub->SetAdventTotalScore(m_AdventType, m_TotalScore);
    const auto levels = SnapshotLevels();
    for (int sq = 0; sq < kSquareCount; ++sq)
        hub->SetAdventObjType(m_AdventType, sq, levels[static_cast<std::size_t>(sq)]);
    hub->AdventSave(m_AdventType);
}

void scr_02_10_ExAdvPnlManager::expose(rt::Exposed& out) const {
    scr_02_10_ExPnlManager::expose(out);
    out.add("totalScore", m_TotalScore);
}
