// DailyQuest: the rules of the daily quest. Once a login day the game draws a
// quest (a target level, an extra goal and a reward) and keeps the draw in the
// daily record of the game data hub; the daily stage turns the stored draw back
// into the quest it plays. An instance holds only the constant tables; every
// random number comes from the game's shared generator.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "board/field_clear_data.h"
#include "data/game_types.h"

// What the quest rules read from and write to the game data hub: the daily
// record and two progress queries. The hub's accessors carry these names; the
// game's own hub is reached through an adapter, tests put a record of their own.
class DailyQuestHub {
public:
    virtual ~DailyQuestHub() = default;

    virtual int GetHowDailyType() const = 0;
    virtual void SetHowDailyType(int questType) = 0;
    virtual int GetDailyClearObjType() const = 0;
    virtual void SetDailyClearObjType(int clearObjType) = 0;
    virtual int GetDailyItemType() const = 0;
    virtual void SetDailyItemType(int itemType) = 0;
    virtual int GetHowManyNum() const = 0;
    virtual void SetHowManyNum(int amount) = 0;
    virtual int GetPanelPatternType() const = 0;
    virtual void SetPanelPatternType(int pattern) = 0;
    virtual int GetUseSkillType() const = 0;
    virtual void SetUseSkillType(int pattern) = 0;
    virtual int GetCDTurnPatternType() const = 0;
    virtual void SetCDTurnPatternType(int pattern) = 0;
    virtual int GetPanelDataPatternType() const = 0;
    virtual void SetPanelDataPatternType(int pattern) = 0;
    virtual int GetWhereDailyStage() const = 0;
    virtual void SetWhereDailyStage(int stage) = 0;

    virtual bool GetStageOpen(eSTAGE_ID stage, eSUBSTAGE_ID subStage) const = 0;
    // The highest gallery panel unlocked in a stage.
    virtual ePANEL_LEVEL GetUnLockMaxPanel(eSTAGE_ID stage) const = 0;
};

// A start panel of a daily board: level, whether the kitten rides it, and the
// cell (index = column * 4 + row).
struct DailyStartPanel {
    ePANEL_LEVEL m_Pnl = ePANEL_LEVEL::NONE;
    bool m_IsCat = false;
    int m_PanelNo = 0;
    bool operator==(const DailyStartPanel&) const = default;
};

class DailyQuest : public DailyClearLevel {
public:
    enum class QUEST_TYPE : int { None = -1, PanelCreate = 0, SkillUse = 1, Marge = 2, WithinTurn = 3, nMax = 4 };
    // Clear levels RANK5 ... RANK8: value v stands for the panel level v + 5.
    enum class eCLEAROBJ_TYPE : int { RANK5 = 0, RANK6 = 1, RANK7 = 2, RANK8 = 3, nMax = 4 };
    // Rewards; 1 ... 4 equal the skill values (Clear is the skill Clean).
    enum class eGETITEM_TYPE : int { Coin = 0, Back = 1, Change = 2, Clear = 3, LvUp = 4, nMax = 5 };
    enum class ePANEL_PATTERN : int { Pattern0 = 0, Pattern1 = 1, nMax = 2 };
    enum class eUSESKILL_TYPE : int { Change = 0, Clear = 1, LvUp = 2, nMax = 3 };
    enum class eCDTURN_PATTERN : int { Pattern0 = 0, Pattern1 = 1, Pattern2 = 2, nMax = 3 };
    enum class ePANELDATA_PATTERN : int { None = 0, Pattern1 = 1, Pattern2 = 2, nMax = 3 };

    static constexpr int kClearObjCount = ToInt(eCLEAROBJ_TYPE::nMax);

    // ---- table records ----
    struct GetClearObjType {
        eCLEAROBJ_TYPE m_PanelType;
        int m_AppearanceProbability;
    };
    struct GetItemData {
        eGETITEM_TYPE m_ItemType;
        int m_AppearanceProbability;
        int m_Amount;
    };
    struct GetItemType {
        std::vector<GetItemData> m_GetItemData;
    };
    struct GetMakePanelData {
        ePANEL_LEVEL m_PanelType;
        int m_MakeCount;
    };
    struct GetMakePanelType {
        std::array<GetMakePanelData, kClearObjCount> m_MakePnlData;
    };
    struct GetUseSkillData {
        eSKILL_TYPE m_SkillType;
        int m_HaveNum;
    };
    struct GetUseSkillType {
        std::array<GetUseSkillData, kClearObjCount> m_UseSkillData;
    };
    struct GetMargeObjType {
        int m_MargeCount;
        int m_ChangeSkillHave;
    };
    struct GetCDTurnData {
        int m_CountDownTurn;
    };
    struct GetCDTurnType {
        std::array<GetCDTurnData, kClearObjCount> m_CDTurnData;
    };
    // A reward table: one row per clear level.
    using ItemTable = std::array<GetItemType, kClearObjCount>;

    // The quest the daily stage plays. Fields the quest type does not use stay 0.
    struct QuestData {
        // The start layout; empty: the board's default start panels.
        std::vector<DailyStartPanel> m_PanelData;
        QUEST_TYPE m_QuestType = QUEST_TYPE::None;
        ePANEL_LEVEL m_PanelLevel = ePANEL_LEVEL::NONE;  // PanelCreate: the level to make
        eSKILL_TYPE m_SkillType = eSKILL_TYPE::None;     // SkillUse: the skill to use up
        int m_Num = 0;            // panels to make, items given, merges in a row, or turns allowed
        int m_ChangeHaveNum = 0;  // Marge: Change items given
        ePANEL_LEVEL m_ClearPanel = ePANEL_LEVEL::NONE;  // the stage's target level
        bool operator==(const QuestData&) const = default;
    };

    // Random numbers in 0 ... max - 1, as the shared generator gives them.
    using Random = std::function<int(int min, int max)>;
    // The game's hub, or nullptr while it does not exist.
    using HubProvider = std::function<DailyQuestHub*()>;

    // Rules over the game's hub (through the provider) and the shared generator.
    DailyQuest();
    // Rules over a given hub (nullptr: no hub) and random source (empty: the shared generator).
    explicit DailyQuest(DailyQuestHub* hub, Random random = {});

    // Where instances made without a hub find it, in the current world: by default
    // the game data hub (none while it does not exist); an empty provider restores
    // that default.
    static void SetHubProvider(HubProvider provider);

    // ---- the quest ----
    // Draws a new quest and stores it in the daily record; nothing without a hub.
    void SetNewDailyData();
    // The quest of the stored draw (drawing first when none was drawn yet), or
    // none without a hub or for a stored draw that names no quest.
    std::optional<QuestData> GetQuestData();
    // The stored target level, RANK5 ... RANK8; RANK5 without a hub or for an
    // out-of-range stored value.
    ePANEL_LEVEL GetClearPanel() const override;
    // The scene value (eSCENE_TYPE Stage1Daily ... Stage5Daily) in which today's
    // daily stage is played.
    static int CallDailyStage();
    static int CallDailyStage(const DailyQuestHub* hub);
    static constexpr int kSceneStage1Daily = 12;

    // ---- the steps of the draw ----
    QUEST_TYPE GetQuestTyoe();
    eCLEAROBJ_TYPE GetClearObj(QUEST_TYPE questType);
    // Weighted draw over the first `count` clear levels.
    eCLEAROBJ_TYPE GetClearObj(int count);
    // Draws the reward of the quest type's table; stores its amount at once.
    eGETITEM_TYPE GetItem(QUEST_TYPE questType, eCLEAROBJ_TYPE objType);
    eGETITEM_TYPE GetItem(const ItemTable& table, eCLEAROBJ_TYPE objType);
    int GetPatternRandom(int numMax);
    int GetWhereDailyStage();

    // ---- tables ----
    std::vector<GetClearObjType> m_GetClearObjTable;
    ItemTable m_GetItemTypeTable;
    ItemTable m_GetItemCDTurnTypeTable;
    std::array<GetMakePanelType, ToInt(ePANEL_PATTERN::nMax)> m_GetMakePnlTable;
    std::array<GetUseSkillType, ToInt(eUSESKILL_TYPE::nMax)> m_GetUseSkillTable;
    std::array<GetMargeObjType, kClearObjCount> m_GetMargeObjTable;
    std::array<GetCDTurnType, ToInt(eCDTURN_PATTERN::nMax)> m_GetCDTurnTable;
    static const std::array<std::vector<DailyStartPanel>, ToInt(ePANELDATA_PATTERN::nMax)> m_PanelDataList;

private:
    void BuildTables();
    DailyQuestHub* Hub() const;
    int Draw(int max);

    bool m_UseProvider = false;
    DailyQuestHub* m_Hub = nullptr;
    Random m_Random;
};
