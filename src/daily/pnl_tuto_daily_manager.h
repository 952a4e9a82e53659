// scr_02_11_PnlTutoDailyManager: the board of the daily stages and of the first-play tutorial.
//
// It is the board of a normal stage with these differences: no score and no gallery unlocks; its
// target is the tutorial's RANK4 or the daily quest's level; the panel added after a move is RANK1
// eight times in nine and RANK2 otherwise; its two snapshots (now and one move earlier) live in
// memory only, so nothing of the board outlives the scene; and it keeps the daily quest's goal
// counter (DailyGoal), fed with every move the model computes.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "board/board_model.h"
#include "board/field_stage_type.h"
#include "board/pnl_manager.h"
#include "daily/daily_goal.h"

class scr_02_11_PnlTutoDailyManager : public scr_02_00_PnlManager {
public:
    using QuestData = DailyQuest::QuestData;
    using eVERDICT = DailyGoal::eVERDICT;

    // The odds of the added panel: a draw in 0 ... 8, RANK1 below 8.
    static constexpr int kSpawnDraw = 9;
    static constexpr int kSpawnRank1Below = 8;

    struct PANELDATA {
        ePANEL_LEVEL m_PanelLevel = ePANEL_LEVEL::NONE;
        bool m_IsCat = false;
        bool operator==(const PANELDATA&) const = default;
    };
    // Row 0: the board now; row 1: one move earlier.
    std::array<std::array<PANELDATA, kSquareCount>, 2> m_PnlList{};

    eSTAGE_TYPE m_StageType = eSTAGE_TYPE::DAILY;
    // The goal counter of the daily quest (no quest in the tutorial).
    DailyGoal m_Goal;
    // The verdict of the latest move (None until a move reaches the target).
    eVERDICT m_LastVerdict = eVERDICT::None;
    // Whether the latest move reached the target.
    bool m_LastMoveClear = false;
    // The daily target when the quest names one; the tutorial's RANK4 otherwise.
    ePANEL_LEVEL m_ClearPanelOverride = ePANEL_LEVEL::NONE;

    // The end-of-tutorial fade of the board's sprites.
    bool m_IsSpriteFade = false;
    float m_SpriteFadeTime = 0.0f;
    float m_SpriteFadeWaitTime = 0.0f;
    std::vector<rt::Handle<rt::SpriteRenderer>> m_FadeSpriteList;

    scr_02_11_PnlTutoDailyManager();

    BoardRules Rules() const override;
    ePANEL_LEVEL StageClearPanel() const override;
    void SavePnlData(bool isBack) override;

    // The start board: the tutorial layout, or the quest's start panels, or else a RANK1 and a
    // RANK2 carrying the cat on random cells; both snapshot rows hold it.
    using scr_02_00_PnlManager::FieldObjSetUp;
    void FieldObjSetUp(eSTAGE_TYPE type, const std::optional<QuestData>& dailyData);
    // The panel added after a move (and a WithinTurn turn used).
    void MakeFieldObjDaily();
    // A scripted panel of the tutorial; nothing on an occupied cell or for NONE.
    void MakeFieldObjAt(ePANEL_LEVEL panel, int objPlace, bool isCat);
    // The move, with the quest's bookkeeping; true when the board changed.
    bool MovePositionDaily(eDIR_LIST dir);
    int GetClearCountDown() const { return m_Goal.GetClearCountDown(); }

    // Whether a skill could act on this board now (the player's stock is not asked). The use
    // itself is the normal board's (selection, board work, effect and sound); its snapshot goes
    // to the rows above, and no panel it makes counts toward the goal, which follows moves only.
    bool IsClickSkill(eSKILL_TYPE skillType) const;

    // Fades every panel, the cat, the tray and `sprites` out over `time` seconds.
    void SetFadeSprite(float time, const std::vector<rt::Handle<rt::SpriteRenderer>>& sprites);
    // The alpha for a fade that has `left` of `total` seconds to go: 0 ... 1 (0 when total <= 0).
    static float FadeAlpha(float left, float total);

    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;
};
