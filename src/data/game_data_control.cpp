/*
 * Keeps the player's saved progress in m_UserSaveData and moves it between memory and the
 * preference store. Getters and setters touch memory alone and go through range checks, so a bad
 * index reads as a default and writes nothing. To persist a change, the group saves hand it to
 * save_schema::Write, and a composite save such as StageSave or DailySave also commits with
 * SaveDataControl::Save. At start-up StartUpDataSet must run before Load: it resets everything and
 * decides whether this is a first run, after which Load reads the stored values over the defaults.
 */
#include "data/game_data_control.h"

#include <algorithm>
#include <cstdint>

#include "base/text_manager.h"
#include "data/save_data_control.h"
#include "data/save_schema.h"
#include "runtime/prefs.h"
#include "runtime/world.h"

using save_schema::Group;
using save_schema::KeyIndex;

namespace {

// The key whose value tells an existing save from a first run: substage 1 of stage 1 is open.
constexpr const char* kFirstRunMarker = "Stage0_SubStage0_StageOpen";
// Written by the ads manager itself, possibly before any other key.
constexpr const char* kAdsConsentKey = "ADS_GDPR";

// One past the last real difficulty, so it can stand for all levels without clashing with a
// record; ValidRecord rejects it.
constexpr int kStageAllLevels = ToInt(eDIFFICULT_LEVEL::nMax);

template <class A>
bool In(const A& a, int i) {
    return save_detail::InRange(a, i);
}

// value + delta within lo..hi, without overflow.
int AddWithin(int value, int delta, int lo, int hi) {
    // The sum is made in 64 bits and clamped before it is narrowed. With value 90, delta 20 and a
    // range of 0 to 99, the sum 110 comes back as 99.
    const std::int64_t sum = static_cast<std::int64_t>(value) + delta;
    return static_cast<int>(std::clamp<std::int64_t>(sum, lo, hi));
}

int PositiveMod(int value, int mod) {
    // In C++ the remainder takes the sign of the dividend: -1 % 4 is -1, which is then turned into
    // 3. mod must be positive.
    const int r = value % mod;
    return r < 0 ? r + mod : r;
}

// The bounds of a record that may be written on its own. The upper ends are exclusive, so level
// nMax, which StageSave takes as all levels, fails here.
bool ValidRecord(int s, int u, int d) {
    return s >= 0 && s < kMainStageCount && u >= 0 && u < ToInt(eSUBSTAGE_ID::nMax) && d >= 0 &&
           d < ToInt(eDIFFICULT_LEVEL::nMax);
}

// Does the store hold anything the game wrote (the ads consent record aside)?
bool StoreHoldsGameKeys() {
    // No store counts as holding nothing. A store with only the consent record also answers false,
    // so a consent given before the first start-up still leads to a first run.
    const rt::PreferenceStore* store = SaveDataControl::GetStore();
    if (!store) return false;
    for (const std::string& key : store->keys()) {
        if (key != kAdsConsentKey) return true;
    }
    return false;
}

}  // namespace

// ---- Record access ------------------------------------------------------------------------------

SubStageSaveData* scr_GameDataControl::Sub(int s, int u) {
    auto& stages = m_UserSaveData.m_StageSaveData;
    // The order matters: the stage index is tested before the stage is subscripted to test its
    // substage index.
    if (!In(stages, s) || !In(stages[s].m_SubStageData, u)) return nullptr;
    return &stages[s].m_SubStageData[u];
}

const SubStageSaveData* scr_GameDataControl::Sub(int s, int u) const {
    // The const overloads reuse the mutable lookup. The cast is sound because the lookup writes
    // nothing and the result is const again.
    return const_cast<scr_GameDataControl*>(this)->Sub(s, u);
}

LevelStageData* scr_GameDataControl::Play(int s, int u, int d) {
    SubStageSaveData* sub = Sub(s, u);
    if (!sub || !In(sub->m_LevelStageData, d)) return nullptr;
    return &sub->m_LevelStageData[d];
}

const LevelStageData* scr_GameDataControl::Play(int s, int u, int d) const {
    return const_cast<scr_GameDataControl*>(this)->Play(s, u, d);
}

// The panel index is the panel level itself, as the loop in GetUnLockMaxPanel uses it, with no
// shift to base 0.
GalleryPanelSaveData* scr_GameDataControl::GalleryPanel(int stageId, int panel) {
    auto& gallery = m_UserSaveData.m_GallerySaveData;
    if (!In(gallery, stageId) || !In(gallery[stageId].m_PanelSaveData, panel)) return nullptr;
    return &gallery[stageId].m_PanelSaveData[panel];
}

const GalleryPanelSaveData* scr_GameDataControl::GalleryPanel(int stageId, int panel) const {
    return const_cast<scr_GameDataControl*>(this)->GalleryPanel(stageId, panel);
}

AdventData* scr_GameDataControl::Advent(int type) {
    auto& advent = m_UserSaveData.m_AdventSaveData.m_AdventData;
    return In(advent, type) ? &advent[type] : nullptr;
}

const AdventData* scr_GameDataControl::Advent(int type) const {
    return const_cast<scr_GameDataControl*>(this)->Advent(type);
}

// The one place that ties a skill to its stock; SetSkillHave and GetSkillHave both use it. The
// pointer aims into m_UserSaveData, and a type without a stock gives null.
int* scr_GameDataControl::SkillStock(int type) {
    ShopSaveData& shop = m_UserSaveData.m_ShopSaveData;
    switch (static_cast<eSKILL_TYPE>(type)) {
        case eSKILL_TYPE::Back:
            return &shop.m_BackHaveNum;
        case eSKILL_TYPE::Change:
            return &shop.m_ChangeHaveNum;
        case eSKILL_TYPE::Clean:
            return &shop.m_CleanHaveNum;
        case eSKILL_TYPE::LvUp:
            return &shop.m_LvUpHaveNum;
        default:
            return nullptr;
    }
}

// ---- Start-up -----------------------------------------------------------------------------------

void scr_GameDataControl::StartUpDataSet() {
    // The defaults are laid down on every start, because Load reads over them and a store that is
    // not durable leaves them in force.
    m_UserSaveData = UserSaveDataI{};
    StartUpPlayDataSet();
    m_UserSaveData.m_OptionSaveData.m_BGMVolume = kFirstRunVolume;
    m_UserSaveData.m_OptionSaveData.m_SEVolume = kFirstRunVolume;
    m_UserSaveData.m_DailySaveData.m_HowQuestType = -1;
    for (StageSaveData& stage : m_UserSaveData.m_StageSaveData)
        stage.m_LastStageDif = ToInt(eDIFFICULT_LEVEL::Normal);
    SetStageOpen(0, 0, true);

    m_IsFirstRun = false;
    // A store that cannot keep anything is never a first run: the game plays on these values.
    if (!SaveDataControl::IsStoreDurable()) return;
    if (SaveDataControl::GetBool(kFirstRunMarker)) return;
    // The marker is missing but the game's keys are there: an existing save, not a first run.
    // Writing the defaults now would overwrite it; Load() takes what is stored instead.
    if (StoreHoldsGameKeys()) return;

    // The first substage's Normal record is written on its own, then the SetSaveData groups, and
    // one commit covers both. m_IsFirstRun is raised whether or not the commit succeeds.
    SaveStageData(0, 0, ToInt(eDIFFICULT_LEVEL::Normal));
    SetSaveData();
    SaveDataControl::Save();
    m_IsFirstRun = true;
}

void scr_GameDataControl::StartUpPlayDataSet() {
    m_UserPlayData = UserPlayDataI{};
}

bool scr_GameDataControl::IsSaveStoreUnusable() const {
    return SaveDataControl::GetStoreState() == SaveDataControl::eSTORE_STATE::Unusable;
}

// ---- Composite saves and loads ------------------------------------------------------------------

void scr_GameDataControl::SetSaveData() {
    WriteGroups(save_schema::Composite::SetSaveData);
}

// SetSaveData alone writes its groups without committing. Save, AllSave and the named saves below
// end with the commit and return its result.
bool scr_GameDataControl::Save() {
    SetSaveData();
    return SaveDataControl::Save();
}

bool scr_GameDataControl::AllSave() {
    WriteGroups(save_schema::Composite::AllSave);
    return SaveDataControl::Save();
}

// A level equal to nMax writes every stage and ignores the two ids. For a single record, ids out
// of range write no record, yet the tail groups are still written and committed.
bool scr_GameDataControl::StageSave(int stageID, int subStageID, int level) {
    if (level == kStageAllLevels) {
        SaveStageData();
    } else {
        SaveStageData(stageID, subStageID, level);
    }
    WriteGroups(save_schema::Composite::StageSaveTail);
    return SaveDataControl::Save();
}

// With None nothing new is written here, and the call only commits what earlier writes left in the
// store.
bool scr_GameDataControl::AdventSave(int advType) {
    // The entries the total has opened go with the total in the same commit, so a restart never
    // finds a total past a target whose entry is not stored (it would be earned a second time).
    if (advType != ToInt(eADVENT_TYPE::None)) {
        SaveAdvendCalendar();
        SaveAdvendData(advType);
    }
    return SaveDataControl::Save();
}

bool scr_GameDataControl::SkillTutoSave() {
    WriteGroups(save_schema::Composite::SkillTutoSave);
    return SaveDataControl::Save();
}

bool scr_GameDataControl::RefileStageSave() {
    WriteGroups(save_schema::Composite::RefileStageSave);
    return SaveDataControl::Save();
}

bool scr_GameDataControl::OpenDifPopSave() {
    WriteGroups(save_schema::Composite::OpenDifPopSave);
    return SaveDataControl::Save();
}

bool scr_GameDataControl::UnLockPanelSave(int stageId, int panel) {
    SaveUnLockPanelData(stageId, panel);
    return SaveDataControl::Save();
}

bool scr_GameDataControl::ShopSave() {
    WriteGroups(save_schema::Composite::ShopSave);
    return SaveDataControl::Save();
}

bool scr_GameDataControl::DailySave() {
    WriteGroups(save_schema::Composite::DailySave);
    return SaveDataControl::Save();
}

void scr_GameDataControl::LoadSaveData() {
    // Without a durable store there is nothing to load: the start-up values stay.
    if (!SaveDataControl::IsStoreDurable()) return;
    ReadGroups(save_schema::Composite::LoadSaveData);
    // The first substage is always playable, even in a save that lost its first-run marker.
    SetStageOpen(0, 0, true);
}

void scr_GameDataControl::Load() {
    LoadSaveData();
    // Called after the read so that the listener finds the loaded volumes. It also runs when the
    // store is not durable and the start-up volumes stand.
    if (m_OnVolumeLoaded) m_OnVolumeLoaded();
}

void scr_GameDataControl::SaveDataAllDelete() {
    SaveDataControl::DeleteAll();
    // Start over at once, with the first-run values written and flushed together with the delete.
    StartUpDataSet();
    // A first run has already committed inside StartUpDataSet. In the other cases, such as a store
    // that is not durable, the commit is still to be asked for here.
    if (!m_IsFirstRun) SaveDataControl::Save();
}

// A composite is a list of groups with their key indices, written in the list's order. Each write
// passes m_StoredImage along, as every write in this class does, and the commit is left to the
// caller.
void scr_GameDataControl::WriteGroups(save_schema::Composite composite) {
    for (const save_schema::GroupAt& g : save_schema::Groups(composite))
        save_schema::Write(g.group, m_UserSaveData, g.index, &m_StoredImage);
}

void scr_GameDataControl::ReadGroups(save_schema::Composite composite) {
    for (const save_schema::GroupAt& g : save_schema::Groups(composite))
        save_schema::Read(g.group, m_UserSaveData, g.index);
}

// ---- Group saves and loads ----------------------------------------------------------------------

void scr_GameDataControl::SaveIsTerms() {
    // The pairs from here on cover one group each. The save half only writes the group, so a
    // caller that needs it kept must follow with a commit, for example through one of the
    // composite saves. The load half reads the group into m_UserSaveData.
    save_schema::Write(Group::Terms, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadIsTerms() {
    save_schema::Read(Group::Terms, m_UserSaveData);
}
void scr_GameDataControl::SaveIsCountry() {
    save_schema::Write(Group::Country, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadIsCountry() {
    save_schema::Read(Group::Country, m_UserSaveData);
}
void scr_GameDataControl::SaveIsGDPRAccept() {
    save_schema::Write(Group::GDPRAccept, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadIsGDPRAccept() {
    save_schema::Read(Group::GDPRAccept, m_UserSaveData);
}
void scr_GameDataControl::SaveNotice() {
    save_schema::Write(Group::Notice, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadNotice() {
    save_schema::Read(Group::Notice, m_UserSaveData);
}
void scr_GameDataControl::SaveIsShopNewIcon() {
    save_schema::Write(Group::ShopNewIcon, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadIsShopNewIcon() {
    save_schema::Read(Group::ShopNewIcon, m_UserSaveData);
}
void scr_GameDataControl::SaveIsGalallyNewIcon() {
    save_schema::Write(Group::GalallyNewIcon, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadIsGalallyNewIcon() {
    save_schema::Read(Group::GalallyNewIcon, m_UserSaveData);
}
void scr_GameDataControl::SaveIsDailyNewIcon() {
    save_schema::Write(Group::DailyNewIcon, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadIsDailyNewIcon() {
    save_schema::Read(Group::DailyNewIcon, m_UserSaveData);
}
void scr_GameDataControl::SaveLoginDate() {
    save_schema::Write(Group::LoginDate, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadLoginDate() {
    save_schema::Read(Group::LoginDate, m_UserSaveData);
}
void scr_GameDataControl::SaveLogBonusType() {
    save_schema::Write(Group::LogBonusType, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadLogBonusType() {
    save_schema::Read(Group::LogBonusType, m_UserSaveData);
}
void scr_GameDataControl::SaveCoinPoint() {
    save_schema::Write(Group::CoinPoint, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadCoinPoint() {
    save_schema::Read(Group::CoinPoint, m_UserSaveData);
}
void scr_GameDataControl::SaveHomeCatType() {
    save_schema::Write(Group::HomeCatType, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadHomeCatType() {
    save_schema::Read(Group::HomeCatType, m_UserSaveData);
}
void scr_GameDataControl::SaveReviewState() {
    save_schema::Write(Group::ReviewState, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadReviewState() {
    save_schema::Read(Group::ReviewState, m_UserSaveData);
}
// The stage and substage of the last play are separate groups. Save both, or the store may pair a
// new stage with an old substage.
void scr_GameDataControl::SaveLastPlayStage() {
    save_schema::Write(Group::LastPlayStage, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadLastPlayStage() {
    save_schema::Read(Group::LastPlayStage, m_UserSaveData);
}
void scr_GameDataControl::SaveLastPlaySubStage() {
    save_schema::Write(Group::LastPlaySubStage, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadLastPlaySubStage() {
    save_schema::Read(Group::LastPlaySubStage, m_UserSaveData);
}

void scr_GameDataControl::SaveStageData(int stageID, int subStageID, int level) {
    if (!ValidRecord(stageID, subStageID, level)) return;
    KeyIndex index;
    index.s = stageID;
    index.u = subStageID;
    index.d = level;
    save_schema::Write(Group::StageRecord, m_UserSaveData, index, &m_StoredImage);
}

// Writes every stage in one group; StageSave uses it when the level is nMax. The overload with
// indices writes a single record instead.
void scr_GameDataControl::SaveStageData() {
    save_schema::Write(Group::StageAll, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadStageData() {
    save_schema::Read(Group::StageAll, m_UserSaveData);
}
void scr_GameDataControl::SaveOptionData() {
    save_schema::Write(Group::Option, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadOptionData() {
    save_schema::Read(Group::Option, m_UserSaveData);
}
void scr_GameDataControl::SaveShopData() {
    save_schema::Write(Group::Shop, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadShopData() {
    save_schema::Read(Group::Shop, m_UserSaveData);
}
void scr_GameDataControl::SaveIsEndGalleryFirst() {
    save_schema::Write(Group::EndGalleryFirst, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadIsEndGalleryFirst() {
    save_schema::Read(Group::EndGalleryFirst, m_UserSaveData);
}
void scr_GameDataControl::SaveGalleryData() {
    save_schema::Write(Group::Gallery, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadGalleryData() {
    save_schema::Read(Group::Gallery, m_UserSaveData);
}

void scr_GameDataControl::SaveUnLockPanelData(int stageId, int panel) {
    // The lookup serves purely as a range check here; the value itself is found by the schema
    // through the indices g and l.
    if (!GalleryPanel(stageId, panel)) return;
    KeyIndex index;
    index.g = stageId;
    index.l = panel;
    save_schema::Write(Group::UnLockPanel, m_UserSaveData, index, &m_StoredImage);
}

void scr_GameDataControl::SaveGalleryGetMovPresent() {
    save_schema::Write(Group::GalleryGetMovPresent, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadGalleryGetMovPresent() {
    save_schema::Read(Group::GalleryGetMovPresent, m_UserSaveData);
}
void scr_GameDataControl::SaveDailyData() {
    save_schema::Write(Group::Daily, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadDailyData() {
    save_schema::Read(Group::Daily, m_UserSaveData);
}
void scr_GameDataControl::SaveTutoData() {
    save_schema::Write(Group::Tuto, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadTutoData() {
    save_schema::Read(Group::Tuto, m_UserSaveData);
}
void scr_GameDataControl::SaveSkillTutoData() {
    save_schema::Write(Group::SkillTuto, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadSkillTutoData() {
    save_schema::Read(Group::SkillTuto, m_UserSaveData);
}
void scr_GameDataControl::SaveRefileData() {
    save_schema::Write(Group::Refile, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadRefileData() {
    save_schema::Read(Group::Refile, m_UserSaveData);
}
void scr_GameDataControl::SaveHardPopEnable() {
    save_schema::Write(Group::HardPop, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadHardPopEnable() {
    save_schema::Read(Group::HardPop, m_UserSaveData);
}
void scr_GameDataControl::SaveEasyPopEnable() {
    save_schema::Write(Group::EasyPop, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadEasyPopEnable() {
    save_schema::Read(Group::EasyPop, m_UserSaveData);
}
void scr_GameDataControl::SaveLastStage() {
    save_schema::Write(Group::LastStage, m_UserSaveData, {}, &m_StoredImage);
}
void scr_GameDataControl::LoadLastStage() {
    save_schema::Read(Group::LastStage, m_UserSaveData);
}
// Writes the calendar without the event's board, which goes through SaveAdvendData; AdventSave
// calls both.
void scr_GameDataControl::SaveAdvendCalendar() {
    save_schema::Write(Group::AdventCalendar, m_UserSaveData, {}, &m_StoredImage);
}

void scr_GameDataControl::LoadAdventCalendar() {
    save_schema::Read(Group::AdventCalendar, m_UserSaveData);
    // The calendar load also brings in the Xmas21 board. The event is named here, so another event
    // type would need its own read.
    KeyIndex index;
    index.t = ToInt(eADVENT_TYPE::Xmas21);
    save_schema::Read(Group::AdventStage, m_UserSaveData, index);
}

void scr_GameDataControl::SaveAdvendData(int advType) {
    // Only the event types have a board; nothing is stored for None.
    if (advType <= ToInt(eADVENT_TYPE::None) || advType >= ToInt(eADVENT_TYPE::nMax)) return;
    KeyIndex index;
    index.t = advType;
    save_schema::Write(Group::AdventStage, m_UserSaveData, index, &m_StoredImage);
}

// ---- Stage progress -----------------------------------------------------------------------------

bool scr_GameDataControl::GetStageOpen(int stageID, int subStageID) const {
    // An index out of range reads as closed, so a caller may ask about the substage after the last
    // one.
    const auto* sub = Sub(stageID, subStageID);
    return sub && sub->m_IsStageOpen;
}
// Like the setters after it, this changes memory only; a save has to follow to keep it.
void scr_GameDataControl::SetStageOpen(int stageID, int subStageID, bool isSet) {
    if (auto* sub = Sub(stageID, subStageID)) sub->m_IsStageOpen = isSet;
}
bool scr_GameDataControl::GetStageEasy(int stageID, int subStageID) const {
    const auto* sub = Sub(stageID, subStageID);
    return sub && sub->m_IsEasyOpen;
}
void scr_GameDataControl::SetStageEasy(int stageID, int subStageID, bool isSet) {
    if (auto* sub = Sub(stageID, subStageID)) sub->m_IsEasyOpen = isSet;
}
bool scr_GameDataControl::GetStageHard(int stageID, int subStageID) const {
    const auto* sub = Sub(stageID, subStageID);
    return sub && sub->m_IsHardOpen;
}
void scr_GameDataControl::SetStageHard(int stageID, int subStageID, bool isSet) {
    if (auto* sub = Sub(stageID, subStageID)) sub->m_IsHardOpen = isSet;
}
int scr_GameDataControl::GetStageClearCount(int stageID, int subStageID) const {
    const auto* sub = Sub(stageID, subStageID);
    return sub ? sub->m_ClearCount : 0;
}
void scr_GameDataControl::SetStageClearCount(int stageID, int subStageID, int count) {
    if (auto* sub = Sub(stageID, subStageID)) sub->m_ClearCount = count;
}
int scr_GameDataControl::GetStageFailedCount(int stageID, int subStageID) const {
    const auto* sub = Sub(stageID, subStageID);
    return sub ? sub->m_FailedCount : 0;
}
void scr_GameDataControl::SetStageFailedCount(int stageID, int subStageID, int count) {
    if (auto* sub = Sub(stageID, subStageID)) sub->m_FailedCount = count;
}
int scr_GameDataControl::GetLastStageDif(int stageID) const {
    const auto& stages = m_UserSaveData.m_StageSaveData;
    return In(stages, stageID) ? stages[stageID].m_LastStageDif : ToInt(eDIFFICULT_LEVEL::Normal);
}
void scr_GameDataControl::SetLastStageDif(int stageID, int set) {
    auto& stages = m_UserSaveData.m_StageSaveData;
    if (In(stages, stageID)) stages[stageID].m_LastStageDif = set;
}

void scr_GameDataControl::ClearPlayData(int stageID, int subStageID, int level) {
    if (auto* sub = Sub(stageID, subStageID)) sub->ClearLevelStageData(level);
}

void scr_GameDataControl::DiscardPlayData(int stageID, int subStageID, int level) {
    // Checked up front because StageSave reads level nMax as all levels. Letting it through would
    // rewrite every stage when one play is dropped.
    if (!ValidRecord(stageID, subStageID, level)) return;
    // Both changes are made in memory before the one save, so its commit cannot catch the flag
    // lowered with the old record still in place.
    SetIsPlayData(stageID, subStageID, level, false);
    ClearPlayData(stageID, subStageID, level);
    StageSave(stageID, subStageID, level);
}

bool scr_GameDataControl::GetIsPlayData(int s, int u, int d) const {
    const auto* p = Play(s, u, d);
    return p && p->GetPlayFlag();
}
void scr_GameDataControl::SetIsPlayData(int s, int u, int d, bool isPlay) {
    if (auto* p = Play(s, u, d)) p->SetPlayFlag(isPlay);
}
bool scr_GameDataControl::GetIsAdsGatherData(int s, int u, int d) const {
    const auto* p = Play(s, u, d);
    return p && p->GetAdsGatherFlag();
}
void scr_GameDataControl::SetIsAdsGatherData(int s, int u, int d, bool isAdsView) {
    if (auto* p = Play(s, u, d)) p->SetAdsGatherFlag(isAdsView);
}

// Each use expands to a whole getter. A play record that does not exist reads as 0, which a caller
// cannot tell from a stored 0.
#define PLAY_GET(Name, Getter)                                 \
    int scr_GameDataControl::Name(int s, int u, int d) const { \
        const auto* p = Play(s, u, d);                         \
        return p ? p->Getter() : 0;                            \
    }
#define PLAY_SET(Name, Setter)                                       \
    void scr_GameDataControl::Name(int s, int u, int d, int count) { \
        if (auto* p = Play(s, u, d)) p->Setter(count);               \
    }
// The public name and the record's own method are given separately because they differ in places:
// SetBoostCountLvUp calls SetBoostCountLvup, for instance. The macros are undefined after the list
// so that they cannot reach other code.
PLAY_GET(GetBackCTCount, GetBackCT)
PLAY_GET(GetLvUpCTCount, GetLvUpCT)
PLAY_GET(GetCleanCTCount, GetCleanCT)
PLAY_GET(GetChangeCTCount, GetChangeCT)
PLAY_SET(SetBackCTCount, SetBackCT)
PLAY_SET(SetLvUpCTCount, SetLvUpCT)
PLAY_SET(SetCleanCTCount, SetCleanCT)
PLAY_SET(SetChangeCTCount, SetChangeCT)
PLAY_GET(GetBoostCountBack, GetBoostCountBack)
PLAY_GET(GetBoostCountClean, GetBoostCountClean)
PLAY_GET(GetBoostCountLvUp, GetBoostCountLvUp)
PLAY_GET(GetBoostCountChange, GetBoostCountChange)
PLAY_SET(SetBoostCountBack, SetBoostCountBack)
PLAY_SET(SetBoostCountClean, SetBoostCountClean)
PLAY_SET(SetBoostCountLvUp, SetBoostCountLvup)
PLAY_SET(SetBoostCountChange, SetBoostCountChange)
#undef PLAY_GET
#undef PLAY_SET

namespace {

using PlayCounter = int LevelStageData::*;

// The per-play counter of one skill: its cooldown, or its boost count; none for another type.
PlayCounter SkillCounter(int type, bool cooldown) {
    // One switch serves both kinds of counter: the flag picks the cooldown or the boost member,
    // and the pointer-to-member keeps GetCounter and SetCounter free of skill types. A new skill
    // needs a case here and in SkillStock.
    switch (static_cast<eSKILL_TYPE>(type)) {
        case eSKILL_TYPE::Back:
            return cooldown ? &LevelStageData::m_BackCT : &LevelStageData::m_BoostSkillCountBack;
        case eSKILL_TYPE::Change:
            return cooldown ? &LevelStageData::m_ChangeCT : &LevelStageData::m_BoostSkillCountChange;
        case eSKILL_TYPE::Clean:
            return cooldown ? &LevelStageData::m_CleanCT : &LevelStageData::m_BoostSkillCountClean;
        case eSKILL_TYPE::LvUp:
            return cooldown ? &LevelStageData::m_LvUpCT : &LevelStageData::m_BoostSkillCountLvUp;
        default:
            return nullptr;
    }
}

int GetCounter(const LevelStageData* p, PlayCounter counter) {
    // Both the record and the member must exist; ?: binds looser than &&, so either one missing
    // gives 0.
    return p && counter ? p->*counter : 0;
}

void SetCounter(LevelStageData* p, PlayCounter counter, int count) {
    if (p && counter) p->*counter = count;
}

}  // namespace

int scr_GameDataControl::GetSkillCTCount(int s, int u, int d, int type) const {
    return GetCounter(Play(s, u, d), SkillCounter(type, true));
}

// count comes before type, while the getter ends in type alone. Both are ints, so swapped
// arguments compile and change the wrong counter or none.
void scr_GameDataControl::SetSkillCTCount(int s, int u, int d, int count, int type) {
    SetCounter(Play(s, u, d), SkillCounter(type, true), count);
}

int scr_GameDataControl::GetBoostCount(int s, int u, int d, int type) const {
    return GetCounter(Play(s, u, d), SkillCounter(type, false));
}

void scr_GameDataControl::SetBoostCount(int s, int u, int d, int count, int type) {
    SetCounter(Play(s, u, d), SkillCounter(type, false), count);
}

// High scores sit in the substage, beside the play records, so this goes through Sub and checks
// the difficulty itself instead of using Play.
int scr_GameDataControl::GetHighScore(int s, int u, int d) const {
    const auto* sub = Sub(s, u);
    return sub && In(sub->m_HighScoreStageData, d) ? sub->m_HighScoreStageData[d].GetHighScore() : 0;
}
void scr_GameDataControl::SetHighScore(int s, int u, int d, int count) {
    auto* sub = Sub(s, u);
    if (sub && In(sub->m_HighScoreStageData, d)) sub->m_HighScoreStageData[d].SetHighScore(count);
}
int scr_GameDataControl::GetScore(int s, int u, int d, int prev) const {
    const auto* p = Play(s, u, d);
    return p ? p->GetScore(prev) : 0;
}
void scr_GameDataControl::SetScore(int s, int u, int d, int prev, int count) {
    if (auto* p = Play(s, u, d)) p->SetScore(prev, count);
}
int scr_GameDataControl::GetObjectType(int s, int u, int d, int prev, int panelNo) const {
    const auto* p = Play(s, u, d);
    return p ? p->GetObjType(prev, panelNo) : 0;
}
void scr_GameDataControl::SetObjectType(int s, int u, int d, int prev, int panelNo, int panel) {
    if (auto* p = Play(s, u, d)) p->SetObjType(prev, panelNo, panel);
}
bool scr_GameDataControl::GetIsCat(int s, int u, int d, int prev, int panelNo) const {
    const auto* p = Play(s, u, d);
    return p && p->GetIsCat(prev, panelNo);
}
void scr_GameDataControl::SetIsCat(int s, int u, int d, int prev, int panelNo, bool isSet) {
    if (auto* p = Play(s, u, d)) p->SetIsCat(prev, panelNo, isSet);
}

void scr_GameDataControl::SaveMoveSnapshot(int s, int u, int d, const BoardSquares& live, int runningScore) {
    LevelStageData* p = Play(s, u, d);
    if (!p) return;
    // Prev0 is the board now and Prev1 the one a move earlier, the pair that Back works on.
    EachMoveData& now = p->m_EachMoveData[ToInt(ePREV_STATE::Prev0)];
    EachMoveData& before = p->m_EachMoveData[ToInt(ePREV_STATE::Prev1)];
    // The score goes in before the copy, so both rows carry it and a later Back restores the
    // squares but keeps the points. With board A at 40 stored, live board B and a running score of
    // 50, Prev1 becomes A at 50 and Prev0 becomes B at 50.
    now.m_Score = runningScore;
    before = now;
    // Must follow the copy; the other way round Prev1 would hold the live board and there would be
    // nothing to go back to.
    now.m_SquareData = live;
}

int scr_GameDataControl::SaveBackSnapshot(int s, int u, int d) {
    LevelStageData* p = Play(s, u, d);
    if (!p) return 0;
    EachMoveData& now = p->m_EachMoveData[ToInt(ePREV_STATE::Prev0)];
    const EachMoveData& before = p->m_EachMoveData[ToInt(ePREV_STATE::Prev1)];
    // Prev1 stays as it is, so both rows are equal afterwards and a second call in a row changes
    // nothing.
    now = before;
    // Levels 2, 5 and 1 on the restored board give 5. An empty board gives 0, as does a record
    // that does not exist, so the caller cannot tell the two apart.
    int highest = 0;
    for (const SquareData& square : before.m_SquareData)
        highest = std::max(highest, square.m_ObjType);
    return highest;
}

void scr_GameDataControl::SaveStartSnapshot(int s, int u, int d, const BoardSquares& live, int score) {
    // The first call still leaves the squares of an earlier play in Prev1. The second pushes the
    // start board there, so Back finds nothing of the old game.
    SaveMoveSnapshot(s, u, d, live, score);
    SaveMoveSnapshot(s, u, d, live, score);
}

// ---- Player settings ----------------------------------------------------------------------------

void scr_GameDataControl::SetNotice(int type) {
    // Types are bits of an int. Past 30 the shift would reach the sign bit, so such types are
    // ignored; type 3 sets the bit of value 8. Nothing here clears a bit again.
    if (type < 0 || type > 30) return;
    m_UserSaveData.m_Notice |= 1 << type;
}

bool scr_GameDataControl::GetNoticeNotView(int type) const {
    return In(m_UserSaveData.m_NoticeNotView, type) && m_UserSaveData.m_NoticeNotView[type];
}

void scr_GameDataControl::SetNoticeNotView(int type, bool isView) {
    if (In(m_UserSaveData.m_NoticeNotView, type)) m_UserSaveData.m_NoticeNotView[type] = isView;
}

void scr_GameDataControl::SetNextLogBonusType() {
    // The sum is wrapped into 0 to nMax - 1, so a stored type outside that range also comes back
    // into it.
    m_UserSaveData.m_LogBonusType = PositiveMod(m_UserSaveData.m_LogBonusType + 5, ToInt(eLOGBONUS_TYPE::nMax));
}

void scr_GameDataControl::SetBeforeLogBonusType() {
    m_UserSaveData.m_LogBonusType = PositiveMod(m_UserSaveData.m_LogBonusType + 3, ToInt(eLOGBONUS_TYPE::nMax));
}

void scr_GameDataControl::SetCoinPoint(int set) {
    // Sets the balance outright, held within 0 and kCoinPointMax; AddCoinPoint is the one for
    // gains and costs.
    m_UserSaveData.m_CoinPoint = std::clamp(set, 0, kCoinPointMax);
}

int scr_GameDataControl::AddCoinPoint(int set) {
    const int before = m_UserSaveData.m_CoinPoint;
    m_UserSaveData.m_CoinPoint = AddWithin(before, set, 0, kCoinPointMax);
    // Returns what was really added, which can be less than asked. With 10 coins and -25 the
    // balance stops at 0 and the result is -10, so a caller that must be paid in full has to
    // compare the result or check the balance first.
    return m_UserSaveData.m_CoinPoint - before;
}

void scr_GameDataControl::SetNextCat() {
    m_UserSaveData.m_HomeCatType = PositiveMod(m_UserSaveData.m_HomeCatType + 7, ToInt(eHOMECAT_TYPE::nMax));
}

// These four replace the stock with the given number. SetSkillHave, despite the similar name, adds
// to it.
void scr_GameDataControl::SetChangeSkillHave(int set) {
    m_UserSaveData.m_ShopSaveData.m_ChangeHaveNum = std::clamp(set, 0, kSkillHaveMax);
}
void scr_GameDataControl::SetCleanSkillHave(int set) {
    m_UserSaveData.m_ShopSaveData.m_CleanHaveNum = std::clamp(set, 0, kSkillHaveMax);
}
void scr_GameDataControl::SetLvUpSkillHave(int set) {
    m_UserSaveData.m_ShopSaveData.m_LvUpHaveNum = std::clamp(set, 0, kSkillHaveMax);
}
void scr_GameDataControl::SetBackSkillHave(int set) {
    m_UserSaveData.m_ShopSaveData.m_BackHaveNum = std::clamp(set, 0, kSkillHaveMax);
}

// Adds num to the stock and returns the change that took effect: a stock of 2 with num -5 ends at
// 0 and returns -2. A type without a stock returns 0, the same as a stock already at its limit.
int scr_GameDataControl::SetSkillHave(int type, int num) {
    int* stock = SkillStock(type);
    if (!stock) return 0;
    const int before = *stock;
    *stock = AddWithin(before, num, 0, kSkillHaveMax);
    return *stock - before;
}

int scr_GameDataControl::GetSkillHave(int type) const {
    const int* stock = const_cast<scr_GameDataControl*>(this)->SkillStock(type);
    return stock ? *stock : 0;
}

TextData_SCT::ID scr_GameDataControl::GetSkillNameTextId(int type) {
    using ID = TextData_SCT::ID;
    // The ids come in pairs, the name on the even number and the comment on the odd one after it,
    // as SKILL_02 and SKILL_03 for Back. The pairs do not follow the order of the cases, so they
    // are spelled out and not computed.
    switch (static_cast<eSKILL_TYPE>(type)) {
        case eSKILL_TYPE::Back:
            return ID::SKILL_02;
        case eSKILL_TYPE::Change:
            return ID::SKILL_06;
        case eSKILL_TYPE::Clean:
            return ID::SKILL_00;
        case eSKILL_TYPE::LvUp:
            return ID::SKILL_04;
        default:
            return ID::UNKNOWN;
    }
}

TextData_SCT::ID scr_GameDataControl::GetSkillCommentTextId(int type) {
    using ID = TextData_SCT::ID;
    // Keep in step with GetSkillNameTextId: a new skill needs both halves of its pair.
    switch (static_cast<eSKILL_TYPE>(type)) {
        case eSKILL_TYPE::Back:
            return ID::SKILL_03;
        case eSKILL_TYPE::Change:
            return ID::SKILL_07;
        case eSKILL_TYPE::Clean:
            return ID::SKILL_01;
        case eSKILL_TYPE::LvUp:
            return ID::SKILL_05;
        default:
            return ID::UNKNOWN;
    }
}

std::string scr_GameDataControl::GetSkillName(int type) const {
    const TextData_SCT::ID id = GetSkillNameTextId(type);
    // UNKNOWN is caught here so that TextManager is not asked for it and the caller gets an empty
    // string.
    return id == TextData_SCT::ID::UNKNOWN ? std::string() : TextManager::Text(id);
}

std::string scr_GameDataControl::GetSkillComment(int type) const {
    const TextData_SCT::ID id = GetSkillCommentTextId(type);
    return id == TextData_SCT::ID::UNKNOWN ? std::string() : TextManager::Text(id);
}

// ---- Gallery ------------------------------------------------------------------------------------

bool scr_GameDataControl::GetIsUnLockAnim(int stageId) const {
    const auto& gallery = m_UserSaveData.m_GallerySaveData;
    return In(gallery, stageId) && gallery[stageId].m_IsUnLockAnim;
}
void scr_GameDataControl::SetIsUnLockAnim(int stageId, bool isSet) {
    auto& gallery = m_UserSaveData.m_GallerySaveData;
    if (In(gallery, stageId)) gallery[stageId].m_IsUnLockAnim = isSet;
}
bool scr_GameDataControl::GetIsPresent(int stageId, int panel) const {
    const auto* p = GalleryPanel(stageId, panel);
    return p && p->GetIsPresent();
}
void scr_GameDataControl::SetIsPresent(int stageId, int panel, bool isSet) {
    if (auto* p = GalleryPanel(stageId, panel)) p->SetIsPresent(isSet);
}
bool scr_GameDataControl::GetUnLockPanel(int stageId, int panel) const {
    const auto* p = GalleryPanel(stageId, panel);
    return p && p->GetUnLockPanel();
}
void scr_GameDataControl::SetUnLockPanel(int stageId, int panel, bool isSet) {
    if (auto* p = GalleryPanel(stageId, panel)) p->SetUnLockPanel(isSet);
}

int scr_GameDataControl::GetUnLockMaxPanel(int stageId) const {
    // Walks up from level 1 and stops at the first gap: with 1, 2, 3 and 5 unlocked the answer is
    // 3. It starts at 1, so a stage with nothing unlocked, or one out of range, also answers 1.
    int max = 1;
    for (int level = 1; level < ToInt(ePANEL_LEVEL::nMax); ++level) {
        if (!GetUnLockPanel(stageId, level)) break;
        max = level;
    }
    return max;
}

bool scr_GameDataControl::GetIsGalleryGetMovPresent(int movType) const {
    return In(m_UserSaveData.m_GalleryGetMovPresent, movType) && m_UserSaveData.m_GalleryGetMovPresent[movType];
}
void scr_GameDataControl::SetIsGalleryGetMovPresent(int movType, bool isSet) {
    if (In(m_UserSaveData.m_GalleryGetMovPresent, movType)) m_UserSaveData.m_GalleryGetMovPresent[movType] = isSet;
}

// ---- Daily and tutorials ------------------------------------------------------------------------

void scr_GameDataControl::SetInitDailyData() {
    // Lowers the flags of one day, including m_NoticeTodayView, and leaves m_HowQuestType alone.
    // This is memory only; a save has to follow.
    DailySaveData& daily = m_UserSaveData.m_DailySaveData;
    daily.m_IsDailyView = false;
    daily.m_IsDailyPlay = false;
    daily.m_IsGetDailyBonus = false;
    daily.m_IsDailyClear = false;
    m_UserSaveData.m_NoticeTodayView = false;
}

namespace {
// The skill tutorial played in a substage of the first stage, or -1.
int SkillTutoOf(int stageID, int subStageID) {
    // Each tutorial is tied to one substage of Stage1. The result -1 tells both callers below that
    // there is none, and must be caught before it is used as an index.
    if (stageID != ToInt(eSTAGE_ID::Stage1)) return -1;
    switch (static_cast<eSUBSTAGE_ID>(subStageID)) {
        case eSUBSTAGE_ID::SubStage1:
            return ToInt(eSKILL_TUTO::ChangeTuto);
        case eSUBSTAGE_ID::SubStage2:
            return ToInt(eSKILL_TUTO::BackTuto);
        case eSUBSTAGE_ID::SubStage3:
            return ToInt(eSKILL_TUTO::CleanTuto);
        case eSUBSTAGE_ID::SubStage4:
            return ToInt(eSKILL_TUTO::LvUpTuto);
        default:
            return -1;
    }
}
}  // namespace

void scr_GameDataControl::SetSkillTutoClear(int stageID, int subStageID, bool isSet) {
    const int tuto = SkillTutoOf(stageID, subStageID);
    if (tuto >= 0) m_UserSaveData.m_SkillTutoClear[tuto] = isSet;
}

bool scr_GameDataControl::GetSkillTutoClear(int stageID, int subStageID) const {
    const int tuto = SkillTutoOf(stageID, subStageID);
    // A substage without a tutorial answers true, so a caller sees it as already done. The test
    // comes first because -1 is no valid index.
    return tuto < 0 || m_UserSaveData.m_SkillTutoClear[tuto];
}

// ---- Advent calendar ----------------------------------------------------------------------------

void scr_GameDataControl::SetAdventMsgType(int type, int adventMsg) {
    AdventData* a = Advent(type);
    // Same bit scheme as SetNotice, kept per event: message 2 sets the bit of value 4. Bits are
    // only added here.
    if (!a || adventMsg < 0 || adventMsg > 30) return;
    a->m_AdventMsg |= 1 << adventMsg;
}

bool scr_GameDataControl::GetAdventMsgType(int type, int adventMsg) const {
    const AdventData* a = Advent(type);
    // A message out of range reads as unset, matching the setter, which ignores it.
    if (!a || adventMsg < 0 || adventMsg > 30) return false;
    return (a->m_AdventMsg & (1 << adventMsg)) != 0;
}

void scr_GameDataControl::SetAdventTotalScore(int type, int score) {
    // Clamped on the way in, so the getter can return the value as it stands; -5 is stored as 0.
    if (AdventData* a = Advent(type)) a->m_AdventTotalScore = std::clamp(score, 0, kScoreMax);
}
int scr_GameDataControl::GetAdventTotalScore(int type) const {
    const AdventData* a = Advent(type);
    return a ? a->m_AdventTotalScore : 0;
}
void scr_GameDataControl::SetAdventScore(int type, int score) {
    if (AdventData* a = Advent(type)) a->m_AdventScore = std::clamp(score, 0, kScoreMax);
}
int scr_GameDataControl::GetAdventScore(int type) const {
    const AdventData* a = Advent(type);
    return a ? a->m_AdventScore : 0;
}
void scr_GameDataControl::SetAdventStagePlay(int type, bool isPlay) {
    if (AdventData* a = Advent(type)) a->m_IsPlayData = isPlay;
}
bool scr_GameDataControl::GetAdventStagePlay(int type) const {
    const AdventData* a = Advent(type);
    return a && a->m_IsPlayData;
}
void scr_GameDataControl::SetAdventType(int type, int itemType, int state) {
    AdventData* a = Advent(type);
    if (a && In(a->m_AdventTypeSaveData, itemType)) a->m_AdventTypeSaveData[itemType].m_AdventType = state;
}
int scr_GameDataControl::GetAdventType(int type, int itemType) const {
    const AdventData* a = Advent(type);
    return a && In(a->m_AdventTypeSaveData, itemType) ? a->m_AdventTypeSaveData[itemType].m_AdventType : 0;
}
void scr_GameDataControl::SetAdventObjType(int type, int pnlNo, int pnl) {
    AdventData* a = Advent(type);
    if (a && In(a->m_SquareData, pnlNo)) a->m_SquareData[pnlNo].m_ObjType = pnl;
}
int scr_GameDataControl::GetAdventObjType(int type, int pnlNo) const {
    const AdventData* a = Advent(type);
    return a && In(a->m_SquareData, pnlNo) ? a->m_SquareData[pnlNo].m_ObjType : 0;
}
void scr_GameDataControl::SetClearAdventPlayData(int type) {
    if (AdventData* a = Advent(type)) a->ClearStageData();
}

// ---- Sync moments -------------------------------------------------------------------------------

void scr_GameDataControl::on_step(float /*dt*/) {
    const std::string& scene = world()->scenes().current();
    // Goes on only when the scene's name has changed since the last step. The name is recorded
    // before the sync, so one change gives one Sync and not one per frame.
    if (scene == m_SyncedScene) return;
    m_SyncedScene = scene;
    SaveDataControl::Sync();
}

void scr_GameDataControl::on_app_pause(bool paused) {
    // Synced on going to the background and not on return, because a paused app can be ended by
    // the system without another call.
    if (paused) SaveDataControl::Sync();
}

void scr_GameDataControl::expose(rt::Exposed& out) const {
    out.add("coins", m_UserSaveData.m_CoinPoint);
    out.add("lastPlayStage", m_UserSaveData.m_LastPlayMainStage);
    out.add("lastPlaySubStage", m_UserSaveData.m_LastPlaySubStage);
    out.add("storeState", ToInt(SaveDataControl::GetStoreState()));
    out.add("firstRun", m_IsFirstRun);
}
