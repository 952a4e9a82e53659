/*
 * Runs the board of a daily or tutorial stage on top of the normal board class. FieldObjSetUp must
 * come first: it empties the board, loads the quest into the goal counter, places the start panels
 * and fills both snapshot rows. In daily play a swipe then goes through MovePositionDaily, which
 * books the goal from the computed move, and MakeFieldObjDaily, which adds a panel, counts the
 * turn and takes the snapshot that IsClickSkill compares for Back. The closing fade runs on its
 * own in on_step once SetFadeSprite has armed it.
 */
#include "daily/pnl_tuto_daily_manager.h"

#include <algorithm>

#include "base/utils_control.h"
#include "board/field_setteing_pnl_data.h"
#include "board/ornament_control.h"
#include "data/game_data_control.h"

namespace {

int GameRandom(int max) {
    return UtilsControl::RandomRange(0, max);
}

}  // namespace

scr_02_11_PnlTutoDailyManager::scr_02_11_PnlTutoDailyManager() {
    // Nothing made here is a gallery piece.
    m_IsUnlockPanels = false;
}

// The quest's level wins when there is one. FieldObjSetUp resets the override to NONE for the
// tutorial, so a target from an earlier daily board cannot leak into it.
ePANEL_LEVEL scr_02_11_PnlTutoDailyManager::StageClearPanel() const {
    if (m_ClearPanelOverride != ePANEL_LEVEL::NONE) return m_ClearPanelOverride;
    return m_FieldClearData.GetClearTutoPanel(m_StageType);
}

BoardRules scr_02_11_PnlTutoDailyManager::Rules() const {
    BoardRules rules;
    rules.m_ClearPanel = StageClearPanel();
    rules.m_SpawnDraw = kSpawnDraw;
    rules.m_SpawnRank1Below = kSpawnRank1Below;
    return rules;
}

void scr_02_11_PnlTutoDailyManager::SavePnlData(bool isBack) {
    auto& now = m_PnlList[0];
    auto& before = m_PnlList[1];
    // A normal save shifts the rows: the old row 0 becomes row 1, then row 0 is read from the
    // model. The model must therefore already hold the finished board, and an extra call loses the
    // step that Back could undo.
    if (!isBack) {
        before = now;
        for (int i = 0; i < kSquareCount; ++i) {
            now[static_cast<std::size_t>(i)] = {m_Model.m_Squares[static_cast<std::size_t>(i)].m_Level,
                                                m_Model.m_Squares[static_cast<std::size_t>(i)].m_IsCat};
        }
        return;
    }
    // On Back, row 1 is copied over row 0 and both are then equal, so IsClickSkill refuses a
    // second Back until another save makes them differ.
    now = before;
    int highestBelow = 0;
    for (const PANELDATA& sq : before)
        highestBelow = std::max(highestBelow, ToInt(sq.m_PanelLevel) - 1);
    if (highestBelow > 0) m_Model.m_MaxObjType = static_cast<ePANEL_LEVEL>(highestBelow);
}

void scr_02_11_PnlTutoDailyManager::FieldObjSetUp(eSTAGE_TYPE type, const std::optional<QuestData>& dailyData) {
    m_StageType = type;
    DeleteAllPanels();
    m_PnlList = {};
    m_LastVerdict = eVERDICT::None;
    m_LastMoveClear = false;
    m_Model.m_MaxObjType = ePANEL_LEVEL::NONE;
    const auto raise = [this](ePANEL_LEVEL level) {
        if (m_Model.IsNewHighest(level)) m_Model.m_MaxObjType = level;
    };
    if (type == eSTAGE_TYPE::TUTO) {
        m_ClearPanelOverride = ePANEL_LEVEL::NONE;
        m_Goal.SetQuest(std::nullopt);
        const auto layout = scr_02_00_FieldSetteingPnlData::GetTutoData();
        for (int cell = 0; cell < kSquareCount; ++cell) {
            const auto& entry = layout[static_cast<std::size_t>(cell)];
            if (entry.GetPnl() == ePANEL_LEVEL::NONE) continue;
            MakeObj(entry.GetPnl(), cell, entry.GetIsCat());
            raise(entry.GetPnl());
        }
    } else {
        m_ClearPanelOverride = dailyData ? dailyData->m_ClearPanel : ePANEL_LEVEL::NONE;
        m_Goal.SetQuest(dailyData);
        if (dailyData && !dailyData->m_PanelData.empty()) {
            for (const DailyStartPanel& p : dailyData->m_PanelData) {
                if (p.m_Pnl == ePANEL_LEVEL::NONE) continue;
                MakeObj(p.m_Pnl, p.m_PanelNo, p.m_IsCat);
                raise(p.m_Pnl);
            }
        } else {
            // Reached with no quest or with a quest that lists no panels. The levels are known, so
            // the highest is set directly instead of through raise.
            MakeObj(ePANEL_LEVEL::RANK1, false);
            MakeObj(ePANEL_LEVEL::RANK2, true);
            m_Model.m_MaxObjType = ePANEL_LEVEL::RANK2;
        }
    }
    // Both rows hold the start board, so Back has nothing to undo yet.
    SavePnlData(false);
    // The first call moved the emptied row 0 into row 1; only this second call puts the start
    // board there.
    SavePnlData(false);
    if (m_NewMaxObjCallBack) m_NewMaxObjCallBack(m_Model.m_MaxObjType, false);
    if (rt::Object* eff = m_CatEffectObj.get()) eff->set_active(true);
}

void scr_02_11_PnlTutoDailyManager::MakeFieldObjDaily() {
    // Without the game data nothing happens at all: no panel, no turn counted and no snapshot.
    if (!scr_GameDataControl::Instance()) return;
    MakeObj(BoardModel::DrawSpawnLevel(Rules(), GameRandom), false);
    m_Goal.OnSpawn();
    SavePnlData(false);
}

void scr_02_11_PnlTutoDailyManager::MakeFieldObjAt(ePANEL_LEVEL panel, int objPlace, bool isCat) {
    if (panel == ePANEL_LEVEL::NONE || !m_Model.InBoard(objPlace) || !m_Model.IsEmpty(objPlace)) return;
    MakeObj(panel, objPlace, isCat);
    SavePnlData(false);
}

bool scr_02_11_PnlTutoDailyManager::MovePositionDaily(eDIR_LIST dir) {
    // Cleared first, so that a call in which the callback below does not run cannot report an
    // earlier clear.
    m_LastMoveClear = false;
    // The goal is booked from the model's result, before any panel travels.
    m_MoveResultCallBack = [this](const BoardModel::MoveResult& move) {
        m_LastMoveClear = move.m_IsClear;
        const eVERDICT verdict = m_Goal.OnMove(move);
        if (verdict != eVERDICT::None) m_LastVerdict = verdict;
    };
    const bool moved = MovePosition(dir);
    // Removed again so that a later MovePosition reached by another route does not book the goal
    // through this lambda.
    m_MoveResultCallBack = nullptr;
    return moved;
}

bool scr_02_11_PnlTutoDailyManager::IsClickSkill(eSKILL_TYPE skillType) const {
    const ePANEL_LEVEL target = StageClearPanel();
    int panels = 0;
    bool low = false;
    bool belowTarget = false;
    for (const auto& sq : m_Model.m_Squares) {
        if (sq.m_Level == ePANEL_LEVEL::NONE) continue;
        ++panels;
        low = low || sq.m_Level == ePANEL_LEVEL::RANK1 || sq.m_Level == ePANEL_LEVEL::RANK2;
        // At least two values under the target: with a target of 4, panels of 1 and 2 count and a
        // 3 does not.
        belowTarget = belowTarget || ToInt(sq.m_Level) < ToInt(target) - 1;
    }
    switch (skillType) {
        case eSKILL_TYPE::Back:
            if (!scr_GameDataControl::Instance()) return false;
            // Compares levels only, not the cat's place. Right after set-up the rows are equal and
            // Back is refused.
            for (int i = 0; i < kSquareCount; ++i) {
                if (m_PnlList[0][static_cast<std::size_t>(i)].m_PanelLevel !=
                    m_PnlList[1][static_cast<std::size_t>(i)].m_PanelLevel)
                    return true;
            }
            return false;
        case eSKILL_TYPE::Change:
            return panels >= 2;
        case eSKILL_TYPE::Clean:
            return low && ToInt(m_Model.m_MaxObjType) > ToInt(ePANEL_LEVEL::RANK2);
        case eSKILL_TYPE::LvUp:
            return scr_GameDataControl::Instance() && belowTarget;
        default:
            return false;
    }
}

float scr_02_11_PnlTutoDailyManager::FadeAlpha(float left, float total) {
    // Written as a negated test so that a NaN total also ends in 0. With 1.5 of 2 seconds left the
    // result is 0.75.
    if (!(total > 0.0f)) return 0.0f;
    return std::clamp(left / total, 0.0f, 1.0f);
}

void scr_02_11_PnlTutoDailyManager::SetFadeSprite(float time,
                                                  const std::vector<rt::Handle<rt::SpriteRenderer>>& sprites) {
    m_IsSpriteFade = true;
    m_SpriteFadeTime = m_SpriteFadeWaitTime = std::max(time, 0.0f);
    m_FadeSpriteList = m_BaseField;
    m_FadeSpriteList.insert(m_FadeSpriteList.end(), sprites.begin(), sprites.end());
}

void scr_02_11_PnlTutoDailyManager::on_step(float dt) {
    scr_02_00_PnlManager::on_step(dt);
    if (!m_IsSpriteFade) return;
    // The alpha follows the time left; it never compounds, never leaves 0 ... 1 and a fade of no
    // length ends at once.
    m_SpriteFadeTime -= dt;
    const float alpha = FadeAlpha(m_SpriteFadeTime, m_SpriteFadeWaitTime);
    for (const auto& handle : m_FadeSpriteList) {
        // Taking the smaller alpha means that a sprite which was already fainter is not brightened
        // by the fade.
        if (rt::SpriteRenderer* s = handle.get()) s->color.a = std::min(s->color.a, alpha);
    }
    for (const auto& cell : m_PnlCtrls) {
        scr_02_00_PnlControl* c = cell.get();
        scr_02_00_OrnamentControl* orn = c ? c->Orn() : nullptr;
        if (!orn) continue;
        orn->SetPnlSpriteColor({1, 1, 1, alpha});
        orn->SetPnlBaseSpriteColor({1, 1, 1, alpha});
        orn->SetCatSpriteColor({1, 1, 1, alpha});
    }
    if (m_SpriteFadeTime <= 0.0f) {
        m_IsSpriteFade = false;
        m_SpriteFadeTime = 0.0f;
        // The glow that follows the cat goes with it.
        if (rt::Object* eff = m_CatEffectObj.get()) eff->set_active(false);
        if (UtilsControl* utils = UtilsControl::Instance()) utils->CameraReset();
    }
}

void scr_02_11_PnlTutoDailyManager::expose(rt::Exposed& out) const {
    scr_02_00_PnlManager::expose(out);
    out.add("counter", m_Goal.GetClearCountDown());
    out.add("goalMet", m_Goal.IsDailyClear());
}
