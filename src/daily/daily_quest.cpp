/*
 * Draws a daily quest with weighted and uniform random picks, stores it in a hub as plain
 * integers, and later turns those integers back into a playable quest through constant tables.
 * SetNewDailyData makes the draw and GetQuestData reads it back, drawing first if the stored type
 * is None. The clear level links the two halves: it selects the reward row during the draw and the
 * table column when the quest is rebuilt. The hub is looked up again by each step, so an instance
 * keeps no copy of the record.
 */
#include "daily/daily_quest.h"

#include <algorithm>

#include "base/utils_control.h"
#include "data/game_data_control.h"
#include "runtime/world.h"

namespace {

// The quest rules' view of the game data hub; absent while the hub is.
class GameDataHub final : public DailyQuestHub {
public:
    static DailyQuestHub* Get() {
        static GameDataHub adapter;
        // The adapter holds no state, so one static object serves all callers. Its methods fetch
        // the hub instance again without a null check, so a pointer obtained here may be used only
        // while that hub exists.
        return scr_GameDataControl::Instance() ? &adapter : nullptr;
    }
    int GetHowDailyType() const override { return hub()->GetHowDailyType(); }
    void SetHowDailyType(int v) override { hub()->SetHowDailyType(v); }
    int GetDailyClearObjType() const override { return hub()->GetDailyClearObjType(); }
    void SetDailyClearObjType(int v) override { hub()->SetDailyClearObjType(v); }
    int GetDailyItemType() const override { return hub()->GetDailyItemType(); }
    void SetDailyItemType(int v) override { hub()->SetDailyItemType(v); }
    int GetHowManyNum() const override { return hub()->GetHowManyNum(); }
    void SetHowManyNum(int v) override { hub()->SetHowManyNum(v); }
    int GetPanelPatternType() const override { return hub()->GetPanelPatternType(); }
    void SetPanelPatternType(int v) override { hub()->SetPanelPatternType(v); }
    int GetUseSkillType() const override { return hub()->GetUseSkillType(); }
    void SetUseSkillType(int v) override { hub()->SetUseSkillType(v); }
    int GetCDTurnPatternType() const override { return hub()->GetCDTurnPatternType(); }
    void SetCDTurnPatternType(int v) override { hub()->SetCDTurnPatternType(v); }
    int GetPanelDataPatternType() const override { return hub()->GetPanelDataPatternType(); }
    void SetPanelDataPatternType(int v) override { hub()->SetPanelDataPatternType(v); }
    int GetWhereDailyStage() const override { return hub()->GetWhereDailyStage(); }
    void SetWhereDailyStage(int v) override { hub()->SetWhereDailyStage(v); }
    bool GetStageOpen(eSTAGE_ID stage, eSUBSTAGE_ID subStage) const override {
        return hub()->GetStageOpen(ToInt(stage), ToInt(subStage));
    }
    ePANEL_LEVEL GetUnLockMaxPanel(eSTAGE_ID stage) const override {
        return static_cast<ePANEL_LEVEL>(hub()->GetUnLockMaxPanel(ToInt(stage)));
    }

private:
    static scr_GameDataControl* hub() { return scr_GameDataControl::Instance(); }
};

// The provider a world was given.
struct HubProviderSlot {
    DailyQuest::HubProvider provider;
};

// Falls back to the game data hub when there is no current world, no slot or an empty provider. A
// provider that is set but returns nullptr is taken at its word: the result is no hub, without a
// fallback.
DailyQuestHub* provided_hub() {
    const rt::World* world = rt::World::current();
    const HubProviderSlot* slot = world ? world->services().find<HubProviderSlot>() : nullptr;
    return slot && slot->provider ? slot->provider() : GameDataHub::Get();
}

// Relies on enums whose usable values run from 0 up to nMax. A None of -1 is rejected, while
// ePANELDATA_PATTERN::None is 0 and passes.
template <class E>
bool in_range(int v) {
    return v >= 0 && v < ToInt(E::nMax);
}

}  // namespace

// Indexed by the stored ePANELDATA_PATTERN value. Cells 0, 3, 12 and 15 are the four corners of
// the board, and each filled layout places the kitten on exactly one panel, at cell 15.
const std::array<std::vector<DailyStartPanel>, ToInt(DailyQuest::ePANELDATA_PATTERN::nMax)>
    DailyQuest::m_PanelDataList = {{
        {},
        {{ePANEL_LEVEL::RANK1, false, 0},
         {ePANEL_LEVEL::RANK2, false, 3},
         {ePANEL_LEVEL::RANK1, false, 12},
         {ePANEL_LEVEL::RANK2, true, 15}},
        {{ePANEL_LEVEL::RANK1, false, 12}, {ePANEL_LEVEL::RANK2, true, 15}},
    }};

DailyQuest::DailyQuest() : m_UseProvider(true) {
    BuildTables();
}

DailyQuest::DailyQuest(DailyQuestHub* hub, Random random) : m_Hub(hub), m_Random(std::move(random)) {
    BuildTables();
}

void DailyQuest::SetHubProvider(HubProvider provider) {
    // Without a current world there is nowhere to keep the provider, and it is dropped.
    if (rt::World* world = rt::World::current())
        world->services().get<HubProviderSlot>().provider = std::move(provider);
}

DailyQuestHub* DailyQuest::Hub() const {
    // The flag separates an instance that looks up the game's hub from one explicitly given
    // nullptr, which must stay without a hub.
    return m_UseProvider ? provided_hub() : m_Hub;
}

int DailyQuest::Draw(int max) {
    return m_Random ? m_Random(0, max) : UtilsControl::RandomRange(0, max);
}

void DailyQuest::BuildTables() {
    using CO = eCLEAROBJ_TYPE;
    using GI = eGETITEM_TYPE;
    using PL = ePANEL_LEVEL;
    using SK = eSKILL_TYPE;

    // The order matters: GetClearObj draws over the first entries only, so levels must rise along
    // the table. The weights are relative to the part in use; with two entries the sum is 75,
    // giving RANK5 45 of 75, or 60 percent.
    m_GetClearObjTable = {{CO::RANK5, 45}, {CO::RANK6, 30}, {CO::RANK7, 20}, {CO::RANK8, 5}};

    // One row per clear level, each entry being item, weight and amount. The weights of a row add
    // up to 100, so they read as percentages.
    m_GetItemTypeTable = {{
        {{{GI::Change, 10, 1}, {GI::Clear, 40, 1}, {GI::Back, 10, 1}, {GI::Coin, 40, 500}}},
        {{{GI::Change, 20, 1}, {GI::Clear, 70, 1}, {GI::LvUp, 10, 1}}},
        {{{GI::Change, 40, 1}, {GI::Clear, 40, 1}, {GI::LvUp, 20, 1}}},
        {{{GI::LvUp, 50, 1}, {GI::Coin, 50, 3000}}},
    }};

    // A WithinTurn quest never gets RANK8, so its last row stays empty.
    m_GetItemCDTurnTypeTable = {{
        {{{GI::Change, 10, 1}, {GI::Clear, 40, 1}, {GI::Coin, 50, 500}}},
        {{{GI::Change, 20, 1}, {GI::LvUp, 20, 1}, {GI::Coin, 60, 1000}}},
        {{{GI::LvUp, 50, 1}, {GI::Coin, 50, 2000}}},
        {},
    }};

    // The row is the stored pattern and the column the clear level counted from RANK5. Pattern1
    // with target RANK7 asks for 9 panels of RANK4.
    m_GetMakePnlTable = {{
        {{{{PL::RANK3, 5}, {PL::RANK3, 9}, {PL::RANK3, 17}, {PL::RANK4, 18}}}},
        {{{{PL::RANK3, 5}, {PL::RANK4, 5}, {PL::RANK4, 9}, {PL::RANK5, 9}}}},
    }};

    // Rows must follow the order of eUSESKILL_TYPE, since the stored value is used directly as the
    // index.
    m_GetUseSkillTable = {{
        {{{{SK::Change, 2}, {SK::Change, 3}, {SK::Change, 4}, {SK::Change, 5}}}},
        {{{{SK::Clean, 2}, {SK::Clean, 3}, {SK::Clean, 4}, {SK::Clean, 5}}}},
        {{{{SK::LvUp, 1}, {SK::LvUp, 2}, {SK::LvUp, 3}, {SK::LvUp, 3}}}},
    }};

    // Merges in a row, then Change items given. This type has no pattern, so the clear level alone
    // decides: RANK6 means 3 merges and 1 item.
    m_GetMargeObjTable = {{{2, 0}, {3, 1}, {4, 2}, {5, 2}}};

    // Later patterns allow more turns. The 0 only fills the RANK8 column, which the draw does not
    // reach for this quest type.
    m_GetCDTurnTable = {{
        {{{{25}, {40}, {80}, {0}}}},
        {{{{28}, {45}, {90}, {0}}}},
        {{{{30}, {50}, {100}, {0}}}},
    }};
}

// ---- the draw ----

DailyQuest::QUEST_TYPE DailyQuest::GetQuestTyoe() {
    DailyQuestHub* hub = Hub();
    if (!hub) return QUEST_TYPE::None;
    // Two days in a row never share a quest type.
    const int previous = hub->GetHowDailyType();
    int type = 0;
    // Redraws until the type differs from the stored one, leaving the other three types. A stored
    // None of -1 matches no draw, so the first pick stands. An injected random source has to vary
    // for the loop to end.
    do {
        type = Draw(ToInt(QUEST_TYPE::nMax));
    } while (type == previous);
    return static_cast<QUEST_TYPE>(type);
}

DailyQuest::eCLEAROBJ_TYPE DailyQuest::GetClearObj(QUEST_TYPE questType) {
    DailyQuestHub* hub = Hub();
    if (!hub) return eCLEAROBJ_TYPE::RANK5;
    // Each later stage whose first substage is open adds one higher clear level.
    int open = 0;
    // Counts open stages without requiring them to be consecutive: Stage2 and Stage4 open give a
    // count of 3, which allows RANK5 to RANK7.
    for (eSTAGE_ID stage : {eSTAGE_ID::Stage2, eSTAGE_ID::Stage3, eSTAGE_ID::Stage4}) {
        if (hub->GetStageOpen(stage, eSUBSTAGE_ID::SubStage1)) ++open;
    }
    int count = open + 1;
    // Keeps RANK8 out, since WithinTurn has neither a reward row nor a turn number for it.
    if (questType == QUEST_TYPE::WithinTurn) count = std::min(count, 3);
    return GetClearObj(count);
}

DailyQuest::eCLEAROBJ_TYPE DailyQuest::GetClearObj(int count) {
    const int n = std::clamp(count, 0, static_cast<int>(m_GetClearObjTable.size()));
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += m_GetClearObjTable[static_cast<std::size_t>(i)].m_AppearanceProbability;
    // Subtracts weights until the draw falls below zero. With three levels the sum is 95; a draw
    // of 50 leaves 5 after RANK5 and -25 after RANK6, so RANK6 is chosen.
    int r = Draw(sum);
    for (int i = 0; i < n; ++i) {
        const auto& entry = m_GetClearObjTable[static_cast<std::size_t>(i)];
        r -= entry.m_AppearanceProbability;
        if (r < 0) return entry.m_PanelType;
    }
    // Reached when the count is 0 or less, as the loop then has no entry to choose.
    return eCLEAROBJ_TYPE::RANK5;
}

DailyQuest::eGETITEM_TYPE DailyQuest::GetItem(QUEST_TYPE questType, eCLEAROBJ_TYPE objType) {
    return GetItem(questType == QUEST_TYPE::WithinTurn ? m_GetItemCDTurnTypeTable : m_GetItemTypeTable, objType);
}

DailyQuest::eGETITEM_TYPE DailyQuest::GetItem(const ItemTable& table, eCLEAROBJ_TYPE objType) {
    const int row_index = ToInt(objType);
    // A level outside the table yields Coin and leaves the stored amount alone.
    if (row_index < 0 || row_index >= kClearObjCount) return eGETITEM_TYPE::Coin;
    const auto& row = table[static_cast<std::size_t>(row_index)].m_GetItemData;
    int sum = 0;
    for (const auto& entry : row)
        sum += entry.m_AppearanceProbability;
    int r = Draw(sum);
    for (const auto& entry : row) {
        r -= entry.m_AppearanceProbability;
        // The strict comparison gives each entry exactly as many draws as its weight. In the first
        // row of the normal table, 50 goes to 40, then 0, then -10, so it selects Back rather than
        // Clear.
        if (r < 0) {
            // The return value carries only the item type, so the amount is stored here. Calling
            // this method therefore changes the daily record even outside SetNewDailyData.
            if (DailyQuestHub* hub = Hub()) hub->SetHowManyNum(entry.m_Amount);
            return entry.m_ItemType;
        }
    }
    // An empty row: Coin, and the stored amount stays.
    return eGETITEM_TYPE::Coin;
}

int DailyQuest::GetPatternRandom(int numMax) {
    return Draw(numMax);
}

int DailyQuest::GetWhereDailyStage() {
    DailyQuestHub* hub = Hub();
    if (!hub) return 0;
    std::vector<int> stages;
    for (int s = ToInt(eSTAGE_ID::Stage1); s <= ToInt(eSTAGE_ID::Stage5); ++s) {
        // A stage qualifies once its highest unlocked panel is at least RANK8.
        if (ToInt(hub->GetUnLockMaxPanel(static_cast<eSTAGE_ID>(s))) >= ToInt(ePANEL_LEVEL::RANK8)) {
            stages.push_back(s);
        }
    }
    // CallDailyStage turns 0 into the first daily scene, so this result still leads to a playable
    // stage.
    if (stages.empty()) return 0;
    const int pick = Draw(static_cast<int>(stages.size()));
    // The clamp keeps the index inside the list even if an injected random source leaves its
    // range.
    return stages[static_cast<std::size_t>(std::clamp(pick, 0, static_cast<int>(stages.size()) - 1))];
}

void DailyQuest::SetNewDailyData() {
    DailyQuestHub* hub = Hub();
    if (!hub) return;
    // The type must be drawn before the new one is stored, because the draw compares against
    // yesterday's value in the hub. The clear level then depends on the type, and the reward on
    // both.
    const QUEST_TYPE questType = GetQuestTyoe();
    const eCLEAROBJ_TYPE clearObj = GetClearObj(questType);
    const eGETITEM_TYPE item = GetItem(questType, clearObj);
    // All three patterns are drawn whatever the type; GetQuestData later reads only the one its
    // type needs.
    const int panelPattern = GetPatternRandom(ToInt(ePANEL_PATTERN::nMax));
    const int skillPattern = GetPatternRandom(ToInt(eUSESKILL_TYPE::nMax));
    const int turnPattern = GetPatternRandom(ToInt(eCDTURN_PATTERN::nMax));

    hub->SetHowDailyType(ToInt(questType));
    hub->SetDailyClearObjType(ToInt(clearObj));
    hub->SetDailyItemType(ToInt(item));
    hub->SetPanelPatternType(panelPattern);
    hub->SetUseSkillType(skillPattern);
    hub->SetCDTurnPatternType(turnPattern);
    // A new draw always selects the empty layout, so the board uses its default start panels.
    hub->SetPanelDataPatternType(ToInt(ePANELDATA_PATTERN::None));
    hub->SetWhereDailyStage(GetWhereDailyStage());
}

// ---- the stored quest ----

std::optional<DailyQuest::QuestData> DailyQuest::GetQuestData() {
    DailyQuestHub* hub = Hub();
    if (!hub) return std::nullopt;
    int type = hub->GetHowDailyType();
    // Only None triggers a draw. Another value outside the enum is left in the record and gives no
    // quest below.
    if (type == ToInt(QUEST_TYPE::None)) {
        SetNewDailyData();
        type = hub->GetHowDailyType();
    }
    if (!in_range<QUEST_TYPE>(type)) return std::nullopt;

    QuestData quest;
    quest.m_QuestType = static_cast<QUEST_TYPE>(type);
    // The stored values come from the save file: a clear level outside the table
    // plays as RANK5 (as the target level already does), a pattern outside its
    // table gives no quest, like an unknown quest type.
    quest.m_ClearPanel = GetClearPanel();
    // GetClearPanel returns only RANK5 to RANK8, so the column is 0 to 3 and can index the tables
    // without a further check; RANK7 gives 2.
    const auto column = static_cast<std::size_t>(ToInt(quest.m_ClearPanel) - ToInt(ePANEL_LEVEL::RANK5));
    const int layout = hub->GetPanelDataPatternType();
    // Unlike a bad pattern, a layout out of range does not cancel the quest; the list stays empty,
    // which means the default start panels.
    if (in_range<ePANELDATA_PATTERN>(layout)) quest.m_PanelData = m_PanelDataList[static_cast<std::size_t>(layout)];

    switch (quest.m_QuestType) {
        case QUEST_TYPE::PanelCreate: {
            const int pattern = hub->GetPanelPatternType();
            if (!in_range<ePANEL_PATTERN>(pattern)) return std::nullopt;
            const auto& make = m_GetMakePnlTable[static_cast<std::size_t>(pattern)].m_MakePnlData[column];
            quest.m_PanelLevel = make.m_PanelType;
            quest.m_Num = make.m_MakeCount;
            break;
        }
        case QUEST_TYPE::SkillUse: {
            const int pattern = hub->GetUseSkillType();
            if (!in_range<eUSESKILL_TYPE>(pattern)) return std::nullopt;
            const auto& use = m_GetUseSkillTable[static_cast<std::size_t>(pattern)].m_UseSkillData[column];
            quest.m_SkillType = use.m_SkillType;
            quest.m_Num = use.m_HaveNum;
            break;
        }
        case QUEST_TYPE::Marge:
            quest.m_Num = m_GetMargeObjTable[column].m_MargeCount;
            quest.m_ChangeHaveNum = m_GetMargeObjTable[column].m_ChangeSkillHave;
            break;
        case QUEST_TYPE::WithinTurn: {
            const int pattern = hub->GetCDTurnPatternType();
            if (!in_range<eCDTURN_PATTERN>(pattern)) return std::nullopt;
            quest.m_Num = m_GetCDTurnTable[static_cast<std::size_t>(pattern)].m_CDTurnData[column].m_CountDownTurn;
            break;
        }
        default:
            return std::nullopt;
    }
    return quest;
}

ePANEL_LEVEL DailyQuest::GetClearPanel() const {
    DailyQuestHub* hub = Hub();
    if (!hub) return ePANEL_LEVEL::RANK5;
    const int c = hub->GetDailyClearObjType();
    // Zero joins the rejected values because it stands for RANK5 anyway. A stored 2 passes and
    // becomes RANK7.
    if (c < 1 || c >= kClearObjCount) return ePANEL_LEVEL::RANK5;
    return static_cast<ePANEL_LEVEL>(c + ToInt(ePANEL_LEVEL::RANK5));
}

int DailyQuest::CallDailyStage() {
    return CallDailyStage(provided_hub());
}

int DailyQuest::CallDailyStage(const DailyQuestHub* hub) {
    if (!hub) return kSceneStage1Daily;
    const int s = hub->GetWhereDailyStage();
    // Stored stages 1 to 4 map to scenes 13 to 16; 0 and anything out of range play in scene 12.
    if (s < 1 || s > 4) return kSceneStage1Daily;
    return kSceneStage1Daily + s;
}
