// DailyGoal: the goal counter of a daily quest and the judgement of the move that reaches the
// target level.
//
// The counter holds what is still to do: panels of the quest's level to make (PanelCreate),
// items of the quest's skill to use (SkillUse), merging moves in a row (Marge) or turns left
// (WithinTurn). Every rule is applied when a move is computed, from the model's move result, so
// each merged panel counts exactly once, whatever order the panels finish travelling in, and
// panels that a skill makes never count. A move that reaches the target therefore finds its own
// panels counted before it is judged.
#pragma once

#include <functional>
#include <optional>

#include "board/board_model.h"
#include "daily/daily_quest.h"

class DailyGoal {
public:
    using QuestData = DailyQuest::QuestData;
    using QUEST_TYPE = DailyQuest::QUEST_TYPE;

    // How a move ended the daily stage, judged when the move is computed.
    enum class eVERDICT : int { None = 0, Clear = 1, QuestFailed = 2, nMax = 3 };

    DailyGoal() = default;
    explicit DailyGoal(std::optional<QuestData> quest) { SetQuest(std::move(quest)); }

    // A quest (none in the tutorial): the counter starts at its number.
    void SetQuest(std::optional<QuestData> quest);
    const std::optional<QuestData>& Quest() const { return m_QuestData; }
    QUEST_TYPE Type() const { return m_QuestData ? m_QuestData->m_QuestType : QUEST_TYPE::None; }

    int GetClearCountDown() const { return m_ClearCountDown; }
    bool IsDailyClear() const { return m_DailyClear; }
    // WithinTurn: every turn is used; the next swipe misses the quest.
    bool IsOutOfTurns() const { return Type() == QUEST_TYPE::WithinTurn && m_ClearCountDown <= 0; }

    // The counter back to the quest's number (not once the goal is met).
    void DailyClearCountReset();
    // One done (or, for WithinTurn, one turn used).
    void DailyClearCountDown();

    // The bookkeeping of one move that changed the board, then its verdict: None when the move did
    // not reach the target; Clear when it did with the goal met; QuestFailed when without. A
    // second call for the same play after a verdict answers None.
    eVERDICT OnMove(const BoardModel::MoveResult& move);
    // The panel added after a move: WithinTurn uses a turn.
    void OnSpawn();
    // A confirmed use of the quest's skill: SkillUse counts one.
    void OnSkillUsed();

    // Invoked with the counter whenever it changes, and once when the goal is met.
    std::function<void(int)> m_DailyCountCallBack;
    std::function<void()> m_DailyClearCallBack;

private:
    void MarkMet();

    std::optional<QuestData> m_QuestData;
    int m_ClearCountDown = 0;
    bool m_DailyClear = false;
    bool m_IsJudged = false;
};
