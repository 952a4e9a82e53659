/*
 * Maps the player record to the keys of the preference store by means of tables. A table is a tree
 * of loops and keys, where a key has a text pattern, a function that finds its field in the
 * record, and a rule for odd stored values. Keys() builds the tables once; Walk() runs the loops,
 * fills a KeyIndex and hands over each key. Read(), Write() and ForEachKey() go through the same
 * tables, so they agree on names and order. Write() can also take a StoredImage, which lets it
 * skip values the store already holds.
 */
#include "data/save_schema.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "data/save_data_control.h"
#include "runtime/prefs.h"

// These names become part of stored keys through {G}, so changing one cuts the link to values
// saved under the old text. Index 0 gives Stage1 and 5 gives StageEX; the empty text for other
// numbers makes FormatKey() drop the key.
const char* StageIdName(int stage) {
    static constexpr std::array<const char*, 6> kNames = {"Stage1", "Stage2", "Stage3", "Stage4", "Stage5", "StageEX"};
    return stage >= 0 && stage < static_cast<int>(kNames.size()) ? kNames[stage] : "";
}

const char* PanelLevelName(int level) {
    static constexpr std::array<const char*, 15> kNames = {"NONE",   "RANK1",  "RANK2",  "RANK3",  "RANK4",
                                                           "RANK5",  "RANK6",  "RANK7",  "RANK8",  "RANK9",
                                                           "RANK10", "RANK11", "RANK12", "RANK13", "RANK14"};
    return level >= 0 && level < static_cast<int>(kNames.size()) ? kNames[level] : "";
}

// OP takes index 0, so movie 1 is Stage1 and movie 6 is TrueED.
const char* MovieTypeName(int movie) {
    static constexpr std::array<const char*, 7> kNames = {"OP",     "Stage1", "Stage2", "Stage3",
                                                          "Stage4", "Stage5", "TrueED"};
    return movie >= 0 && movie < static_cast<int>(kNames.size()) ? kNames[movie] : "";
}

namespace save_schema {

// Returns a reference so that Walk() can count directly in the index. The members answer to the
// letters in the key patterns; g, l and m appear there as {G}, {L} and {M}, because they are
// written as names and not as numbers.
int& KeyIndex::at(Dim dim) {
    switch (dim) {
        case Dim::Stage:
            return s;
        case Dim::SubStage:
            return u;
        case Dim::Difficulty:
            return d;
        case Dim::Prev:
            return p;
        case Dim::Square:
            return n;
        case Dim::Notice:
            return o;
        case Dim::SkillTuto:
            return k;
        case Dim::GalleryStage:
            return g;
        case Dim::PanelLevel:
            return l;
        case Dim::Movie:
            return m;
        case Dim::AdventType:
            return t;
        case Dim::AdventItem:
            return a;
        case Dim::nMax:
            break;
    }
    return s;
}

namespace {

// ---- Load rules ---------------------------------------------------------------------------------

LoadRule Any() {
    // Bool keys carry this rule without using it, since Read() takes them through GetBool().
    return {};
}

// An enumeration value: anything outside 0..count-1 reads as the fallback.
LoadRule Enum(int count, int fallback = 0, int def = 0) {
    // def answers for an absent key, fallback for a stored number outside the range. With Enum(5)
    // a stored 7 or -1 reads as 0, not as the nearest valid number, which would be an unrelated
    // choice.
    LoadRule r;
    r.def = def;
    r.lo = 0;
    r.hi = count - 1;
    r.mode = OutOfRange::Fallback;
    r.fallback = fallback;
    return r;
}

// A quantity: brought into lo..hi.
LoadRule Clamp(int lo, int hi) {
    // With Clamp(0, 99) a stored -5 reads as 0 and a stored 120 as 99. An absent key gives the
    // rule's own def, which ReadInt() puts through the same range.
    LoadRule r;
    r.lo = lo;
    r.hi = hi;
    r.mode = OutOfRange::Clamp;
    return r;
}

// Only negative numbers are changed, to 0.
LoadRule Count() {
    return Clamp(0, INT_MAX);
}
LoadRule Score() {
    return Clamp(0, kScoreMax);
}
// A panel level out of range reads as 0, an empty square, where a clamp would turn it into the
// highest panel.
LoadRule Level() {
    return Enum(ToInt(ePANEL_LEVEL::nMax));
}

// A volume that is stored but unreadable (another kind) would silence the game: it reads as the
// first-run volume instead. An absent one reads as 0, as it always has.
LoadRule Volume() {
    LoadRule r;
    r.fbad = kFirstRunVolume;
    r.flo = 0.0f;
    r.fhi = 1.0f;
    return r;
}

// ---- Table building -----------------------------------------------------------------------------

KeyNode Key(const char* pattern, Binder bind, LoadRule rule = Any()) {
    KeyNode node;
    node.pattern = pattern;
    node.bind = bind;
    node.rule = std::move(rule);
    return node;
}

// last is included: the body runs last - first + 1 times, so equal bounds run it once and merely
// set that index.
KeyNode Loop(Dim dim, int first, int last, std::vector<KeyNode> body) {
    KeyNode node;
    node.dim = dim;
    node.first = first;
    node.last = last;
    node.body = std::move(body);
    return node;
}

// The first list is taken by value and extended, so the keys of a come before those of b and the
// caller's lists stay as they were.
std::vector<KeyNode> Join(std::vector<KeyNode> a, const std::vector<KeyNode>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The field a key mirrors, from the record v and the key's indices i.
#define FIELD(expr)                                        \
    +[](UserSaveDataI& v, const KeyIndex& i) -> FieldRef { \
        (void)i;                                           \
        return &(expr);                                    \
    }

// These shorthands build on each other and work only inside FIELD, whose lambda supplies v and i.
// PLAY, for example, becomes v.m_StageSaveData[i.s].m_SubStageData[i.u].m_LevelStageData[i.d].
// Array indexing does no range check here, so the indices a caller passes must lie within the
// record.
#define STAGE v.m_StageSaveData[i.s]
#define SUBSTAGE STAGE.m_SubStageData[i.u]
#define PLAY SUBSTAGE.m_LevelStageData[i.d]
#define SNAPSHOT PLAY.m_EachMoveData[i.p]
#define SHOP v.m_ShopSaveData
#define DAILY v.m_DailySaveData
#define REFILE v.m_RefileSaveData
#define ADVENT v.m_AdventSaveData.m_AdventData[i.t]

constexpr int kStages = kMainStageCount;
constexpr int kSubStages = ToInt(eSUBSTAGE_ID::nMax);
constexpr int kDifficulties = ToInt(eDIFFICULT_LEVEL::nMax);
constexpr int kAdventWritten = ToInt(eADVENT_TYPE::Xmas21);  // the only advent type that is stored

// The 77 keys of one play record (s, u, d).
std::vector<KeyNode> DifficultyKeys() {
    // Each snapshot gives two keys per square and one score; eleven more keys follow. HighScore is
    // bound to the substage's separate score array, which is why ClearLevelStageData() resets the
    // other ten and the snapshots but leaves the best score alone.
    return {
        Loop(Dim::Prev, 0, ToInt(ePREV_STATE::nMax) - 1,
             {Loop(Dim::Square, 0, kSquareCount - 1,
                   {Key("Stage{s}_SubStage{u}_Difficult{d}_Prev{p}_PanelNo{n}_ObjType",
                        FIELD(SNAPSHOT.m_SquareData[i.n].m_ObjType), Level()),
                    Key("Stage{s}_SubStage{u}_Difficult{d}_Prev{p}_PanelNo{n}_IsCat",
                        FIELD(SNAPSHOT.m_SquareData[i.n].m_IsCat))}),
              Key("Stage{s}_SubStage{u}_Difficult{d}_Prev{p}_Score", FIELD(SNAPSHOT.m_Score), Score())}),
        Key("Stage{s}_SubStage{u}_Difficult{d}_AdsViewFlag", FIELD(PLAY.m_AdsGatherPnl)),
        Key("Stage{s}_SubStage{u}_Difficult{d}_PlayFlag", FIELD(PLAY.m_PlayFlag)),
        Key("Stage{s}_SubStage{u}_Difficult{d}_ChangeCT", FIELD(PLAY.m_ChangeCT), Count()),
        Key("Stage{s}_SubStage{u}_Difficult{d}_CleanCT", FIELD(PLAY.m_CleanCT), Count()),
        Key("Stage{s}_SubStage{u}_Difficult{d}_LvUpCT", FIELD(PLAY.m_LvUpCT), Count()),
        Key("Stage{s}_SubStage{u}_Difficult{d}_BackCT", FIELD(PLAY.m_BackCT), Count()),
        Key("Stage{s}_SubStage{u}_Difficult{d}_BoostCountBack", FIELD(PLAY.m_BoostSkillCountBack), Count()),
        Key("Stage{s}_SubStage{u}_Difficult{d}_BoostCountClean", FIELD(PLAY.m_BoostSkillCountClean), Count()),
        Key("Stage{s}_SubStage{u}_Difficult{d}_BoostCountLvUp", FIELD(PLAY.m_BoostSkillCountLvUp), Count()),
        Key("Stage{s}_SubStage{u}_Difficult{d}_BoostCountChange", FIELD(PLAY.m_BoostSkillCountChange), Count()),
        Key("Stage{s}_SubStage{u}_Difficult{d}_HighScore", FIELD(SUBSTAGE.m_HighScoreStageData[i.d].m_HighScore),
            Score()),
    };
}

// The 5 keys of one substage (s, u).
std::vector<KeyNode> SubStageKeys() {
    // The spelling CrearCount is part of the stored key; with another spelling the counts already
    // saved would read as absent.
    return {
        Key("Stage{s}_SubStage{u}_CrearCount", FIELD(SUBSTAGE.m_ClearCount), Count()),
        Key("Stage{s}_SubStage{u}_FailedCount", FIELD(SUBSTAGE.m_FailedCount), Count()),
        Key("Stage{s}_SubStage{u}_StageOpen", FIELD(SUBSTAGE.m_IsStageOpen)),
        Key("Stage{s}_SubStage{u}_EasyOpen", FIELD(SUBSTAGE.m_IsEasyOpen)),
        Key("Stage{s}_SubStage{u}_HardOpen", FIELD(SUBSTAGE.m_IsHardOpen)),
    };
}

// The key of one stage (s); absent reads as Normal.
std::vector<KeyNode> StageKeys() {
    // A stored difficulty outside the range reads as Normal as well.
    return {Key("Stage{s}_LastStageDif", FIELD(STAGE.m_LastStageDif),
                Enum(kDifficulties, ToInt(eDIFFICULT_LEVEL::Normal), ToInt(eDIFFICULT_LEVEL::Normal)))};
}

// The order of the nodes is the order in which keys are read and written. StageRecord, UnLockPanel
// and AdventStage use placeholders that no loop of their own fills, so their caller must set s, u
// and d, or g and l, or t.
std::vector<KeyNode> BuildGroup(Group group) {
    switch (group) {
        case Group::Terms:
            return {Key("Terms", FIELD(v.m_IsTerms))};
        case Group::Country:
            return {Key("Country", FIELD(v.m_IsCountry))};
        case Group::GDPRAccept:
            return {Key("GDPRAccept", FIELD(v.m_IsGDPRAccept))};
        case Group::Notice:
            return {Key("Notice", FIELD(v.m_Notice)), Key("NoticeTodayView", FIELD(v.m_NoticeTodayView)),
                    Loop(Dim::Notice, 0, ToInt(eNOTICE_TYPE::nMax) - 1,
                         {Key("NoticeNotView{o}", FIELD(v.m_NoticeNotView[i.o]))})};
        case Group::ShopNewIcon:
            return {Key("ShopNewIcon", FIELD(v.m_IsShopNewIcon))};
        case Group::GalallyNewIcon:
            return {Key("GalallyNewIcon", FIELD(v.m_IsGalallyNewIcon))};
        case Group::DailyNewIcon:
            return {Key("DailyNewIcon", FIELD(v.m_IsDailyNewIcon))};
        case Group::LoginDate:
            return {Key("LoginDate", FIELD(v.m_LoginDate))};
        case Group::LogBonusType:
            return {Key("LogBonusType", FIELD(v.m_LogBonusType), Enum(ToInt(eLOGBONUS_TYPE::nMax)))};
        case Group::CoinPoint:
            return {Key("CoinPoint", FIELD(v.m_CoinPoint), Clamp(0, kCoinPointMax))};
        case Group::HomeCatType:
            return {Key("HomeCatType", FIELD(v.m_HomeCatType), Enum(ToInt(eHOMECAT_TYPE::nMax)))};
        case Group::ReviewState:
            return {Key("ReviewState", FIELD(v.m_ReviewState), Enum(ToInt(eREVIEW_STATE::nMax)))};
        case Group::LastPlayStage:
            return {Key("LastPlayStage", FIELD(v.m_LastPlayMainStage), Enum(kStages))};
        case Group::LastPlaySubStage:
            return {Key("LastPlaySubStage", FIELD(v.m_LastPlaySubStage), Enum(kSubStages))};
        case Group::StageRecord:
            // No loops over stage, substage or difficulty here: the caller's index picks one
            // record. With s = 2, u = 1 and d = 0 the play flag is
            // Stage2_SubStage1_Difficult0_PlayFlag, the same text StageAll produces for it.
            return Join(Join(DifficultyKeys(), SubStageKeys()), StageKeys());
        case Group::StageAll:
            // Each builder sits at the level its placeholders need: play records once per
            // difficulty, substage keys once per substage, the last difficulty once per stage. One
            // level deeper, the same key would be visited several times.
            return {
                Loop(Dim::Stage, 0, kStages - 1,
                     Join({Loop(Dim::SubStage, 0, kSubStages - 1,
                                Join({Loop(Dim::Difficulty, 0, kDifficulties - 1, DifficultyKeys())}, SubStageKeys()))},
                          StageKeys()))};
        case Group::Option:
            return {Key("BgmVolume", FIELD(v.m_OptionSaveData.m_BGMVolume), Volume()),
                    Key("SeVolume", FIELD(v.m_OptionSaveData.m_SEVolume), Volume())};
        case Group::Shop:
            return {Key("ChangeHaveNum", FIELD(SHOP.m_ChangeHaveNum), Clamp(0, kSkillHaveMax)),
                    Key("CleanHaveNum", FIELD(SHOP.m_CleanHaveNum), Clamp(0, kSkillHaveMax)),
                    Key("LvUpHaveNum", FIELD(SHOP.m_LvUpHaveNum), Clamp(0, kSkillHaveMax)),
                    Key("BackHaveNum", FIELD(SHOP.m_BackHaveNum), Clamp(0, kSkillHaveMax)),
                    Key("ViewAdsCT", FIELD(SHOP.m_ViewAdsCT)),
                    Key("UseSkillBoxDateTime", FIELD(SHOP.m_str_useSkillBoxDateTime))};
        case Group::EndGalleryFirst:
            return {Key("EndGalleryFirst", FIELD(v.m_b_isEndGalleryFirst))};
        case Group::Gallery:
            // Three separate passes, so the present flags of all stages come first, then the
            // panels, then the animations. The panel key is taken from BuildGroup() to share its
            // definition with the single-panel group. Keys() must not be called here instead: it
            // is still initializing its static tables when this runs.
            return {Loop(Dim::GalleryStage, 0, ToInt(eSTAGE_ID::nMax) - 1,
                         {Loop(Dim::PanelLevel, 0, ToInt(ePANEL_LEVEL::nMax) - 1,
                               {Key("IsPresent_{G}_{L}",
                                    FIELD(v.m_GallerySaveData[i.g].m_PanelSaveData[i.l].m_IsGetPresent))})}),
                    Loop(Dim::GalleryStage, 0, ToInt(eSTAGE_ID::nMax) - 1,
                         {Loop(Dim::PanelLevel, 0, ToInt(ePANEL_LEVEL::nMax) - 1, BuildGroup(Group::UnLockPanel))}),
                    Loop(Dim::GalleryStage, 0, ToInt(eSTAGE_ID::nMax) - 1,
                         {Key("UnLockAnim_{G}", FIELD(v.m_GallerySaveData[i.g].m_IsUnLockAnim))})};
        case Group::UnLockPanel:
            return {Key("UnLockPanel_{G}_{L}", FIELD(v.m_GallerySaveData[i.g].m_PanelSaveData[i.l].m_IsUnLockPanel))};
        case Group::GalleryGetMovPresent:
            return {Loop(Dim::Movie, 0, ToInt(eMOVIE_TYPE::nMax) - 1,
                         {Key("GalleryGetMovPresent_{M}", FIELD(v.m_GalleryGetMovPresent[i.m]))})};
        case Group::Daily:
            return {Key("HowQuestType", FIELD(DAILY.m_HowQuestType),
                        [] {
                            // -1 (none drawn) .. WithinTurn; anything else asks for a new draw.
                            LoadRule r = Enum(4, -1);
                            // Enum() starts its range at 0; lowering it lets a stored -1 pass as a
                            // valid value. The range is then -1..3, so a stored 4 reads as -1.
                            r.lo = -1;
                            return r;
                        }()),
                    Key("IsDailyView", FIELD(DAILY.m_IsDailyView)),
                    Key("DailyStage", FIELD(DAILY.m_DailyStage), Enum(kStages)),
                    Key("IsDailyPlay", FIELD(DAILY.m_IsDailyPlay)),
                    Key("IsDailyClear", FIELD(DAILY.m_IsDailyClear)),
                    Key("DailyCat", FIELD(DAILY.m_DailyCat), Enum(ToInt(eDAILEYCAT_TYPE::nMax))),
                    Key("HowDailyBonus", FIELD(DAILY.m_HowDailyBonus)),
                    Key("GetDailyBonus", FIELD(DAILY.m_IsGetDailyBonus)),
                    Key("HowManyGet", FIELD(DAILY.m_HowManyGet), Clamp(0, kCoinPointMax)),
                    Key("MakePnlPattern", FIELD(DAILY.m_MakePnlPattern), Enum(2)),
                    Key("UseSkiellType", FIELD(DAILY.m_UseSkiellType), Enum(3)),
                    Key("CDTrunPattern", FIELD(DAILY.m_CDTrunPattern), Enum(3)),
                    Key("PanelDataPattern", FIELD(DAILY.m_PanelDataPattern), Enum(3)),
                    Key("DailyQuestItemType", FIELD(DAILY.m_ItemType), Enum(5)),
                    Key("DailyQuestClearObjType", FIELD(DAILY.m_ClearObjType), Enum(4)),
                    Key("DailyOpen", FIELD(DAILY.m_IsDailyOpen))};
        case Group::Tuto:
            return {Key("IsTutoClear", FIELD(v.m_IsTutoClear))};
        case Group::SkillTuto:
            return {Loop(Dim::SkillTuto, 0, ToInt(eSKILL_TUTO::nMax) - 1,
                         {Key("IsSkillTutoClearNo_{k}", FIELD(v.m_SkillTutoClear[i.k]))})};
        case Group::Refile:
            // The squares have only a level key here, so a cat flag on this board does not survive
            // a restart.
            return {Key("RefPlayFlag", FIELD(REFILE.m_PlayFlag)),
                    Key("RefHighScore", FIELD(REFILE.m_HighScore), Score()),
                    Key("RefScore", FIELD(REFILE.m_Score), Score()),
                    Key("RefileIconType", FIELD(REFILE.m_RefileIconType), Enum(ToInt(eREFILE_ICON::nMax))),
                    Loop(Dim::Square, 0, kSquareCount - 1,
                         {Key("PanelNo{n}_RefObjType", FIELD(REFILE.m_SquareData[i.n].m_ObjType), Level())})};
        case Group::HardPop:
            return {Key("HardOpenPop", FIELD(v.m_IsHardOpenPop))};
        case Group::EasyPop:
            return {Key("EasyOpenPop", FIELD(v.m_IsEasyOpenPop))};
        case Group::LastStage:
            return {Key("LastStage", FIELD(v.m_IsHardLastStageClear))};
        case Group::AdventCalendar:
            // The loop with equal bounds sets t itself, so this group needs no index from its
            // caller, unlike AdventStage. The home screen's event is checked against the full list
            // of event types, not just the stored one.
            return {Key("HomeAdvType", FIELD(v.m_AdventSaveData.m_HomeAdvType), Enum(ToInt(eADVENT_TYPE::nMax))),
                    Loop(Dim::AdventType, kAdventWritten, kAdventWritten,
                         {Key("AdventData{t}_AdventMsg", FIELD(ADVENT.m_AdventMsg)),
                          Key("AdventData{t}_IsPlayData", FIELD(ADVENT.m_IsPlayData)),
                          Loop(Dim::AdventItem, 0, ToInt(eADVENT_ITEMTYPE::nMax) - 1,
                               {Key("AdventData{t}_AdventTypeSaveData{a}_AdventType",
                                    FIELD(ADVENT.m_AdventTypeSaveData[i.a].m_AdventType),
                                    Enum(ToInt(eADVENT_STATE::nMax)))})})};
        case Group::AdventStage:
            return {
                Key("AdventData{t}_AdventTotalScore", FIELD(ADVENT.m_AdventTotalScore), Score()),
                Key("AdventData{t}_AdventScore", FIELD(ADVENT.m_AdventScore), Score()),
                Loop(Dim::Square, 0, kSquareCount - 1,
                     {Key("AdventData{t}_SquareData{n}_ObjType", FIELD(ADVENT.m_SquareData[i.n].m_ObjType), Level())})};
        case Group::nMax:
            break;
    }
    // Reached for nMax or a number outside the enumeration; an empty table makes a walk do
    // nothing.
    return {};
}

#undef FIELD
#undef STAGE
#undef SUBSTAGE
#undef PLAY
#undef SNAPSHOT
#undef SHOP
#undef DAILY
#undef REFILE
#undef ADVENT

// Goes depth first through the nodes and calls fn once for each key. The index is shared and
// changed in place, so fn sees the current position of the loops around its key plus whatever the
// caller had set.
template <class Fn>
void Walk(const std::vector<KeyNode>& nodes, KeyIndex& index, const Fn& fn) {
    for (const KeyNode& node : nodes) {
        if (!node.is_loop()) {
            fn(node, index);
            continue;
        }
        int& slot = index.at(node.dim);
        // The outer value is put back after the loop, so the nodes that follow and the caller find
        // it unchanged. A caller that passes n = 3 has n = 3 again after a loop over the squares.
        const int saved = slot;
        for (int i = node.first; i <= node.last; ++i) {
            slot = i;
            Walk(node.body, index, fn);
        }
        slot = saved;
    }
}

// Every key of the group that has a text, with its node and the indices it was built from.
template <class Fn>
void WalkKeys(Group group, const KeyIndex& index, const Fn& fn) {
    // Walk() counts in the index it is given, so it gets a copy and the caller's stays as it was.
    KeyIndex idx = index;
    Walk(Keys(group), idx, [&fn](const KeyNode& node, const KeyIndex& at) {
        const std::string key = FormatKey(node.pattern, at);
        // An empty text means a name index out of range; such a key is neither read, written nor
        // listed.
        if (!key.empty()) fn(key, node, at);
    });
}

int ReadInt(const std::string& key, const LoadRule& rule) {
    // The default goes through the range check below like a stored number, so a rule's def should
    // lie within lo..hi to come back unchanged.
    const int value = SaveDataControl::GetInt(key, rule.def);
    if (value >= rule.lo && value <= rule.hi) return value;
    switch (rule.mode) {
        case OutOfRange::Clamp:
            return std::clamp(value, rule.lo, rule.hi);
        case OutOfRange::Fallback:
            return rule.fallback;
        case OutOfRange::Keep:
            // Keep hands back the stored number even though it is out of range.
            break;
    }
    return value;
}

// Tells three cases apart. An absent key gives fdef. A key of another kind makes GetFloat() return
// the NaN passed as default, which gives fbad, as a stored NaN does. A real number is clamped, so
// a volume of 1.5 reads as 1. The NaN test has to come before the clamp, because comparisons with
// NaN are false and it would pass through.
float ReadFloat(const std::string& key, const LoadRule& rule) {
    if (!SaveDataControl::HasKey(key)) return rule.fdef;
    const float value = SaveDataControl::GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    if (std::isnan(value)) return rule.fbad;
    return std::clamp(value, rule.flo, rule.fhi);
}

}  // namespace

const std::vector<KeyNode>& Keys(Group group) {
    // Built at the first call and kept until the process ends, so the returned references stay
    // valid and callers may hold on to them.
    static const std::array<std::vector<KeyNode>, static_cast<std::size_t>(Group::nMax)> kTables = [] {
        std::array<std::vector<KeyNode>, static_cast<std::size_t>(Group::nMax)> tables;
        for (int g = 0; g < ToInt(Group::nMax); ++g)
            tables[g] = BuildGroup(static_cast<Group>(g));
        return tables;
    }();
    static const std::vector<KeyNode> kNone;
    const int g = ToInt(group);
    return g >= 0 && g < ToInt(Group::nMax) ? kTables[g] : kNone;
}

const std::vector<GroupAt>& Groups(Composite composite) {
    // Each composite is an ordered list of groups, with an index for the groups that need one.
    // StageRecord is in none of them, because its stage, substage and difficulty are known only at
    // the moment of the call.
    static const std::array<std::vector<GroupAt>, static_cast<std::size_t>(Composite::nMax)> kTables = [] {
        KeyIndex winter;
        // AdventStage has {t} in its patterns but no loop over it, so the list entry has to carry
        // the event type.
        winter.t = kAdventWritten;
        // The groups that need no index, without the large StageAll. LastStage is not in this list
        // either: StageSaveTail writes it and LoadSaveData reads it.
        const std::vector<GroupAt> player = {
            {Group::Terms},
            {Group::Country},
            {Group::GDPRAccept},
            {Group::Notice},
            {Group::ShopNewIcon},
            {Group::GalallyNewIcon},
            {Group::DailyNewIcon},
            {Group::LoginDate},
            {Group::LogBonusType},
            {Group::CoinPoint},
            {Group::HomeCatType},
            {Group::ReviewState},
            {Group::LastPlayStage},
            {Group::LastPlaySubStage},
            {Group::Option},
            {Group::Shop},
            {Group::EndGalleryFirst},
            {Group::Gallery},
            {Group::GalleryGetMovPresent},
            {Group::Daily},
            {Group::Tuto},
            {Group::SkillTuto},
            {Group::Refile},
            {Group::HardPop},
            {Group::EasyPop},
            {Group::AdventCalendar},
        };
        std::vector<GroupAt> all = player;
        all.push_back({Group::StageAll});
        all.push_back({Group::AdventStage, winter});

        std::array<std::vector<GroupAt>, static_cast<std::size_t>(Composite::nMax)> tables;
        auto at = [&tables](Composite c) -> std::vector<GroupAt>& { return tables[static_cast<std::size_t>(c)]; };
        at(Composite::SetSaveData) = player;
        at(Composite::AllSave) = all;
        at(Composite::StageSaveTail) = {{Group::Shop},      {Group::HardPop}, {Group::EasyPop},    {Group::CoinPoint},
                                        {Group::LastStage}, {Group::Daily},   {Group::ReviewState}};
        at(Composite::SkillTutoSave) = {{Group::SkillTuto}};
        at(Composite::RefileStageSave) = {{Group::Refile}, {Group::CoinPoint}, {Group::Shop}};
        at(Composite::OpenDifPopSave) = {{Group::HardPop}, {Group::EasyPop}};
        at(Composite::ShopSave) = {{Group::Shop}, {Group::CoinPoint}};
        at(Composite::DailySave) = {{Group::Daily}, {Group::LoginDate}};
        // Holds the groups of AllSave plus LastStage, in an order of its own. It is written out by
        // hand, so a group added to player must be added here too, or it would be saved but not
        // loaded.
        at(Composite::LoadSaveData) = {
            {Group::Terms},
            {Group::Country},
            {Group::GDPRAccept},
            {Group::Notice},
            {Group::ShopNewIcon},
            {Group::GalallyNewIcon},
            {Group::DailyNewIcon},
            {Group::LoginDate},
            {Group::LogBonusType},
            {Group::CoinPoint},
            {Group::HomeCatType},
            {Group::ReviewState},
            {Group::LastPlayStage},
            {Group::LastPlaySubStage},
            {Group::StageAll},
            {Group::Option},
            {Group::Shop},
            {Group::EndGalleryFirst},
            {Group::Gallery},
            {Group::GalleryGetMovPresent},
            {Group::Daily},
            {Group::Tuto},
            {Group::SkillTuto},
            {Group::HardPop},
            {Group::EasyPop},
            {Group::LastStage},
            {Group::Refile},
            {Group::AdventCalendar},
            {Group::AdventStage, winter},
        };
        return tables;
    }();
    static const std::vector<GroupAt> kNone;
    const int c = ToInt(composite);
    return c >= 0 && c < ToInt(Composite::nMax) ? kTables[static_cast<std::size_t>(c)] : kNone;
}

// Replaces each {letter} with an index or a name. IsPresent_{G}_{L} with g = 5 and l = 3 becomes
// IsPresent_StageEX_RANK3. Numbers are written as they are, counted from 0, while stage names
// start at 1: for the first stage {s} gives 0 and {G} gives Stage1.
std::string FormatKey(const char* pattern, const KeyIndex& index) {
    std::string out;
    out.reserve(64);
    KeyIndex idx = index;
    for (const char* c = pattern; *c; ++c) {
        // The order of the tests matters: c[2] is looked at only when c[1] is not the end of the
        // text, so a brace in last place never leads to a read past the terminator.
        if (c[0] != '{' || !c[1] || c[2] != '}') {
            out.push_back(*c);
            continue;
        }
        const char* name = nullptr;
        int number = 0;
        switch (c[1]) {
            case 's':
                number = idx.s;
                break;
            case 'u':
                number = idx.u;
                break;
            case 'd':
                number = idx.d;
                break;
            case 'p':
                number = idx.p;
                break;
            case 'n':
                number = idx.n;
                break;
            case 'o':
                number = idx.o;
                break;
            case 'k':
                number = idx.k;
                break;
            case 't':
                number = idx.t;
                break;
            case 'a':
                number = idx.a;
                break;
            case 'G':
                name = StageIdName(idx.g);
                break;
            case 'L':
                name = PanelLevelName(idx.l);
                break;
            case 'M':
                name = MovieTypeName(idx.m);
                break;
            default:
                // An unknown letter is no placeholder: the brace is copied and the rest follows as
                // plain text, so {x} stays {x}.
                out.push_back(*c);
                continue;
        }
        if (name) {
            // A name index out of range cancels the whole key, rather than leaving a text with a
            // gap that several bad indices would share.
            if (!*name) return {};
            out += name;
        } else {
            out += std::to_string(number);
        }
        // Skips the letter and the closing brace together with the loop's own step.
        c += 2;
    }
    return out;
}

// One flag for each byte of the record. Only the flag at a field's first byte is used, and since
// fields do not overlap, their flags never clash.
StoredImage::StoredImage() : m_Known(sizeof(UserSaveDataI), false) {}

// The kept values stay in place but no longer count, because Write() trusts a kept value only when
// its flag is set.
void StoredImage::Forget() {
    m_Known.assign(m_Known.size(), false);
    m_Revision = 0;
}

// The image's side of a key: its field in the kept values and whether the store holds it.
struct ImageAccess {
    // The flag's place is the field's distance from the start of the record, so a field 8 bytes in
    // uses flag 8. The field must therefore lie inside data itself, not in the image's copy. What
    // comes back is a proxy: assigning to it changes the flag in the image.
    static std::vector<bool>::reference Known(StoredImage& image, const UserSaveDataI& data, const FieldRef& field) {
        const char* base = reinterpret_cast<const char*>(&data);
        const char* at = static_cast<const char*>(std::visit([](auto* p) -> const void* { return p; }, field));
        return image.m_Known[static_cast<std::size_t>(at - base)];
    }
    // The same binder applied to the kept record gives the twin of the live field.
    static FieldRef Kept(StoredImage& image, const KeyNode& node, const KeyIndex& at) {
        return node.bind(image.m_Values, at);
    }
    // Makes the image fit the store's revision: anything it knew about another revision is gone.
    static void Follow(StoredImage& image, std::uint64_t revision) {
        // An equal revision means nothing else has changed the store since the last Write(). If
        // the image stands at 7 and the store at 9, all flags are dropped and the next walk writes
        // its keys again.
        if (image.m_Revision == revision) return;
        image.Forget();
        // Has to come after Forget(), which sets the revision to 0.
        image.m_Revision = revision;
    }
    // Called after the image's own writes, so that the next Write() does not mistake them for
    // changes from elsewhere.
    static void Left(StoredImage& image, std::uint64_t revision) { image.m_Revision = revision; }
};

namespace {

// Both sides must hold the same kind of field, as two results of one binder do; otherwise std::get
// throws.
bool SameValue(const FieldRef& a, const FieldRef& b) {
    if (auto* i = std::get_if<int*>(&a)) return **i == *std::get<int*>(b);
    if (auto* v = std::get_if<bool*>(&a)) return **v == *std::get<bool*>(b);
    // Floats are compared by their bits, so a NaN equals itself and is not written again each
    // time, while 0.0 and -0.0 count as different.
    if (auto* f = std::get_if<float*>(&a))
        return std::bit_cast<std::uint32_t>(**f) == std::bit_cast<std::uint32_t>(*std::get<float*>(b));
    return *std::get<std::string*>(a) == *std::get<std::string*>(b);
}

// Copies the value pointed to, not the pointer. As in SameValue(), both sides must be of the same
// kind.
void CopyValue(const FieldRef& from, const FieldRef& to) {
    if (auto* i = std::get_if<int*>(&from)) {
        *std::get<int*>(to) = **i;
    } else if (auto* v = std::get_if<bool*>(&from)) {
        *std::get<bool*>(to) = **v;
    } else if (auto* f = std::get_if<float*>(&from)) {
        *std::get<float*>(to) = **f;
    } else {
        *std::get<std::string*>(to) = *std::get<std::string*>(from);
    }
}

// Picks the setter by the kind of field. The value reaches only the store's memory image; making
// it durable is left to a later Save().
void StoreValue(const std::string& key, const FieldRef& field) {
    if (auto* i = std::get_if<int*>(&field)) {
        SaveDataControl::SetInt(key, **i);
    } else if (auto* b = std::get_if<bool*>(&field)) {
        SaveDataControl::SetBool(key, **b);
    } else if (auto* f = std::get_if<float*>(&field)) {
        SaveDataControl::SetFloat(key, **f);
    } else if (auto* s = std::get_if<std::string*>(&field)) {
        SaveDataControl::SetString(key, **s);
    }
}

}  // namespace

// Sends a group's fields to the store, through the image when there is one. The record is not
// const only because the binders take a plain reference; nothing here changes it.
void Write(Group group, UserSaveDataI& data, const KeyIndex& index, StoredImage* image) {
    const rt::PreferenceStore* store = SaveDataControl::GetStore();
    if (!store) return;
    const std::uint64_t revision = store->revision();
    // With no image, or a store that reports revision 0, there is no basis for comparison, so
    // every key of the group is written. Revision 0 is also what Forget() leaves behind, so it
    // cannot stand for a state the image knows.
    if (!image || revision == 0) {
        WalkKeys(group, index, [&data](const std::string& key, const KeyNode& node, const KeyIndex& at) {
            StoreValue(key, node.bind(data, at));
        });
        return;
    }
    // Must come before the walk, which relies on flags that may belong to an earlier revision.
    ImageAccess::Follow(*image, revision);
    KeyIndex idx = index;
    // Uses Walk() and not WalkKeys(), so that the key text is built only for values that have to
    // be written.
    Walk(Keys(group), idx, [&data, image](const KeyNode& node, const KeyIndex& at) {
        const FieldRef live = node.bind(data, at);
        const FieldRef kept = ImageAccess::Kept(*image, node, at);
        auto known = ImageAccess::Known(*image, data, live);
        // The flag is tested first because a kept value without it says nothing about the store.
        // With 120 coins kept and known, a live 120 is skipped; a live 130 is stored and becomes
        // the kept value.
        if (known && SameValue(live, kept)) return;
        const std::string key = FormatKey(node.pattern, at);
        if (key.empty()) return;
        StoreValue(key, live);
        CopyValue(live, kept);
        // Writes through the proxy into the image. Value and flag are updated together, and only
        // after the value was handed to the store.
        known = true;
    });
    // The revision is asked for again, since the writes above may have moved it on from the one
    // taken at the start.
    ImageAccess::Left(*image, store->revision());
}

// Overwrites each field of the group, also when its key is absent: the field then gets the rule's
// default, or false for a bool, and not its earlier value. Without a store the whole group falls
// back to those defaults. Bad numbers are corrected in the record only; the stored ones stay until
// the next Write().
void Read(Group group, UserSaveDataI& data, const KeyIndex& index) {
    WalkKeys(group, index, [&data](const std::string& key, const KeyNode& node, const KeyIndex& at) {
        const FieldRef field = node.bind(data, at);
        if (auto* i = std::get_if<int*>(&field)) {
            **i = ReadInt(key, node.rule);
        } else if (auto* b = std::get_if<bool*>(&field)) {
            **b = SaveDataControl::GetBool(key);
        } else if (auto* f = std::get_if<float*>(&field)) {
            **f = ReadFloat(key, node.rule);
        } else if (auto* s = std::get_if<std::string*>(&field)) {
            **s = SaveDataControl::GetString(key, node.rule.sdef);
        }
    });
}

// Visits the key texts in table order without needing a record or asking whether the store holds
// them. The index has the same duties as in Read() for groups that do not loop over it themselves.
void ForEachKey(Group group, const KeyIndex& index, const std::function<void(const std::string&)>& visit) {
    WalkKeys(group, index, [&visit](const std::string& key, const KeyNode&, const KeyIndex&) { visit(key); });
}

}  // namespace save_schema
