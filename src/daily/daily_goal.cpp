/*
 * Keeps one counter for the quest's extra goal and gives a single verdict once the target level is
 * reached. OnMove updates the counter from the move result and only then judges, while OnSpawn and
 * OnSkillUsed feed the same counter for turns and items. The callbacks run inside these calls, so
 * listeners are notified before OnMove returns its verdict.
 */
#include "daily/daily_goal.h"

void DailyGoal::SetQuest(std::optional<QuestData> quest) {
    m_QuestData = std::move(quest);
    m_DailyClear = false;
    m_IsJudged = false;
    m_ClearCountDown = 0;
    // Needs m_DailyClear cleared first, because the reset returns early while it is set.
    DailyClearCountReset();
}

void DailyGoal::DailyClearCountReset() {
    if (!m_QuestData || m_DailyClear) return;
    m_ClearCountDown = m_QuestData->m_Num;
    if (m_DailyCountCallBack) m_DailyCountCallBack(m_ClearCountDown);
}

void DailyGoal::DailyClearCountDown() {
    if (!m_QuestData || m_ClearCountDown <= 0) return;
    --m_ClearCountDown;
    if (m_DailyCountCallBack) m_DailyCountCallBack(m_ClearCountDown);
    // Zero meets a goal that counts work down; for WithinTurn it means the turns are spent.
    if (m_ClearCountDown == 0 && Type() != QUEST_TYPE::WithinTurn) MarkMet();
}

void DailyGoal::MarkMet() {
    if (m_DailyClear) return;
    m_DailyClear = true;
    if (m_DailyClearCallBack) m_DailyClearCallBack();
}

DailyGoal::eVERDICT DailyGoal::OnMove(const BoardModel::MoveResult& move) {
    if (!move.m_IsMove || m_IsJudged) return eVERDICT::None;
    switch (Type()) {
        case QUEST_TYPE::PanelCreate:
            // Every merge into the quest's level is one panel, counted once.
            for (const BoardModel::Merge& merge : move.m_Merges) {
                if (merge.m_Level == m_QuestData->m_PanelLevel) DailyClearCountDown();
            }
            break;
        case QUEST_TYPE::Marge:
            if (!move.m_Merges.empty()) {
                DailyClearCountDown();
            } else {
                // A move without a merge breaks the streak: with 3 asked and 1 left, the counter
                // returns to 3. A goal already met stays met.
                DailyClearCountReset();
            }
            break;
        case QUEST_TYPE::WithinTurn:
            // The target reached while a turn remains meets the goal; that move uses its turn.
            if (move.m_IsClear && m_ClearCountDown > 0) {
                MarkMet();
                --m_ClearCountDown;
                if (m_DailyCountCallBack) m_DailyCountCallBack(m_ClearCountDown);
            }
            break;
        default:
            break;
    }
    if (!move.m_IsClear) return eVERDICT::None;
    m_IsJudged = true;
    // Without a quest (the tutorial) the target alone wins.
    return !m_QuestData || m_DailyClear ? eVERDICT::Clear : eVERDICT::QuestFailed;
}

void DailyGoal::OnSpawn() {
    if (Type() == QUEST_TYPE::WithinTurn && !m_IsJudged) DailyClearCountDown();
}

void DailyGoal::OnSkillUsed() {
    if (Type() == QUEST_TYPE::SkillUse) DailyClearCountDown();
}
