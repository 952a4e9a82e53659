// The player's records: everything the game remembers, as plain values in fixed-size arrays, so
// that every element exists from construction and a record can be copied, compared and reset by
// assignment. The data hub owns one UserSaveDataI (stored) and one UserPlayDataI (per process).
//
// The small accessors mirror the hub's operations; index arguments outside their array are
// ignored by setters and read as 0 / false by getters.
#pragma once

#include <array>
#include <string>

#include "data/game_types.h"

namespace save_detail {
template <class A>
constexpr bool InRange(const A& a, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < a.size();
}
}  // namespace save_detail

// One square of a board snapshot.
struct SquareData {
    int m_ObjType = 0;  // ePANEL_LEVEL, NONE = no panel
    bool m_IsCat = false;

    void SetObjType(int objTypeNum) { m_ObjType = objTypeNum; }
    int GetObjType() const { return m_ObjType; }
    void SetIsCat(bool isSet) { m_IsCat = isSet; }
    bool GetIsCat() const { return m_IsCat; }
    bool operator==(const SquareData&) const = default;
};

using BoardSquares = std::array<SquareData, kSquareCount>;

// The squares of a stored board, with the per-square accessors the board records share.
struct SquareBoard {
    BoardSquares m_SquareData{};

    void SetObjType(int squareNum, int objTypeNum) {
        if (save_detail::InRange(m_SquareData, squareNum)) m_SquareData[squareNum].SetObjType(objTypeNum);
    }
    int GetObjType(int squareNum) const {
        return save_detail::InRange(m_SquareData, squareNum) ? m_SquareData[squareNum].GetObjType() : 0;
    }
    void SetIsCat(int squareNum, bool isSet) {
        if (save_detail::InRange(m_SquareData, squareNum)) m_SquareData[squareNum].SetIsCat(isSet);
    }
    bool GetIsCat(int squareNum) const {
        return save_detail::InRange(m_SquareData, squareNum) && m_SquareData[squareNum].GetIsCat();
    }
    bool operator==(const SquareBoard&) const = default;
};

// One board snapshot.
struct EachMoveData : SquareBoard {
    int m_Score = 0;

    void SetScore(int score) { m_Score = score; }
    int GetScore() const { return m_Score; }
    bool operator==(const EachMoveData&) const = default;
};

// The play record of one substage at one difficulty.
struct LevelStageData {
    bool m_AdsGatherPnl = false;
    bool m_PlayFlag = false;
    int m_ChangeCT = 0;
    int m_CleanCT = 0;
    int m_LvUpCT = 0;
    int m_BackCT = 0;
    int m_BoostSkillCountChange = 0;
    int m_BoostSkillCountLvUp = 0;
    int m_BoostSkillCountClean = 0;
    int m_BoostSkillCountBack = 0;
    std::array<EachMoveData, ToInt(ePREV_STATE::nMax)> m_EachMoveData{};

    EachMoveData* Snapshot(int prevNum) {
        return save_detail::InRange(m_EachMoveData, prevNum) ? &m_EachMoveData[prevNum] : nullptr;
    }
    const EachMoveData* Snapshot(int prevNum) const {
        return save_detail::InRange(m_EachMoveData, prevNum) ? &m_EachMoveData[prevNum] : nullptr;
    }
    void SetScore(int prevNum, int score) {
        if (auto* m = Snapshot(prevNum)) m->SetScore(score);
    }
    int GetScore(int prevNum) const {
        const auto* m = Snapshot(prevNum);
        return m ? m->GetScore() : 0;
    }
    void SetObjType(int prevNum, int squareNum, int objTypeNum) {
        if (auto* m = Snapshot(prevNum)) m->SetObjType(squareNum, objTypeNum);
    }
    int GetObjType(int prevNum, int squareNum) const {
        const auto* m = Snapshot(prevNum);
        return m ? m->GetObjType(squareNum) : 0;
    }
    void SetIsCat(int prevNum, int squareNum, bool isSet) {
        if (auto* m = Snapshot(prevNum)) m->SetIsCat(squareNum, isSet);
    }
    bool GetIsCat(int prevNum, int squareNum) const {
        const auto* m = Snapshot(prevNum);
        return m && m->GetIsCat(squareNum);
    }

    void SetAdsGatherFlag(bool isSet) { m_AdsGatherPnl = isSet; }
    bool GetAdsGatherFlag() const { return m_AdsGatherPnl; }
    void SetPlayFlag(bool isSet) { m_PlayFlag = isSet; }
    bool GetPlayFlag() const { return m_PlayFlag; }
    void SetChangeCT(int count) { m_ChangeCT = count; }
    int GetChangeCT() const { return m_ChangeCT; }
    void SetCleanCT(int count) { m_CleanCT = count; }
    int GetCleanCT() const { return m_CleanCT; }
    void SetLvUpCT(int count) { m_LvUpCT = count; }
    int GetLvUpCT() const { return m_LvUpCT; }
    void SetBackCT(int count) { m_BackCT = count; }
    int GetBackCT() const { return m_BackCT; }
    void SetBoostCountBack(int count) { m_BoostSkillCountBack = count; }
    int GetBoostCountBack() const { return m_BoostSkillCountBack; }
    void SetBoostCountClean(int count) { m_BoostSkillCountClean = count; }
    int GetBoostCountClean() const { return m_BoostSkillCountClean; }
    void SetBoostCountLvup(int count) { m_BoostSkillCountLvUp = count; }
    int GetBoostCountLvUp() const { return m_BoostSkillCountLvUp; }
    void SetBoostCountChange(int count) { m_BoostSkillCountChange = count; }
    int GetBoostCountChange() const { return m_BoostSkillCountChange; }
    bool operator==(const LevelStageData&) const = default;
};

struct HighScoreStageData {
    int m_HighScore = 0;

    void SetHighScore(int score) { m_HighScore = score; }
    int GetHighScore() const { return m_HighScore; }
    bool operator==(const HighScoreStageData&) const = default;
};

struct SubStageSaveData {
    int m_ClearCount = 0;
    int m_FailedCount = 0;
    bool m_IsStageOpen = false;
    bool m_IsEasyOpen = false;
    bool m_IsHardOpen = false;
    std::array<LevelStageData, ToInt(eDIFFICULT_LEVEL::nMax)> m_LevelStageData{};
    std::array<HighScoreStageData, ToInt(eDIFFICULT_LEVEL::nMax)> m_HighScoreStageData{};

    // A fresh play record for one difficulty; best score, counts and open flags stay.
    void ClearLevelStageData(int level) {
        if (save_detail::InRange(m_LevelStageData, level)) m_LevelStageData[level] = LevelStageData{};
    }
    bool operator==(const SubStageSaveData&) const = default;
};

struct StageSaveData {
    int m_LastStageDif = 0;  // eDIFFICULT_LEVEL
    std::array<SubStageSaveData, ToInt(eSUBSTAGE_ID::nMax)> m_SubStageData{};
    bool operator==(const StageSaveData&) const = default;
};

// The refill board of the event stage: one snapshot, panel levels stored, cat flags in memory only.
struct RefileSaveData : SquareBoard {
    bool m_PlayFlag = false;
    int m_HighScore = 0;
    int m_Score = 0;
    int m_RefileIconType = 0;  // eREFILE_ICON

    void SetPlayFlag(bool isPlay) { m_PlayFlag = isPlay; }
    bool GetPlayFlag() const { return m_PlayFlag; }
    void SetHighScore(int highScore) { m_HighScore = highScore; }
    int GetHighScore() const { return m_HighScore; }
    void SetScore(int score) { m_Score = score; }
    int GetScore() const { return m_Score; }
    void SetRefileIconType(int refIcon) { m_RefileIconType = refIcon; }
    int GetRefileIconType() const { return m_RefileIconType; }
    // Ends the run: flag off, score 0, empty squares; best score and icon stay.
    void ClearStageData() {
        m_PlayFlag = false;
        m_Score = 0;
        m_SquareData = BoardSquares{};
    }
    bool operator==(const RefileSaveData&) const = default;
};

struct OptionSaveData {
    float m_BGMVolume = 0.0f;
    float m_SEVolume = 0.0f;
    bool operator==(const OptionSaveData&) const = default;
};

struct ShopSaveData {
    int m_ChangeHaveNum = 0;
    int m_CleanHaveNum = 0;
    int m_LvUpHaveNum = 0;
    int m_BackHaveNum = 0;
    int m_ViewAdsCT = 0;
    std::string m_str_useSkillBoxDateTime;  // latest skill-box use, "MM/dd/yyyy HH:mm:ss"; empty = never
    bool operator==(const ShopSaveData&) const = default;
};

struct GalleryPanelSaveData {
    bool m_IsUnLockPanel = false;
    bool m_IsGetPresent = false;

    void SetUnLockPanel(bool isSet) { m_IsUnLockPanel = isSet; }
    bool GetUnLockPanel() const { return m_IsUnLockPanel; }
    void SetIsPresent(bool isSet) { m_IsGetPresent = isSet; }
    bool GetIsPresent() const { return m_IsGetPresent; }
    bool operator==(const GalleryPanelSaveData&) const = default;
};

struct GallerySaveData {
    bool m_IsUnLockAnim = false;
    std::array<GalleryPanelSaveData, ToInt(ePANEL_LEVEL::nMax)> m_PanelSaveData{};
    bool operator==(const GallerySaveData&) const = default;
};

struct DailySaveData {
    int m_HowQuestType = 0;  // DailyQuest::QUEST_TYPE, -1 = none drawn
    int m_ClearObjType = 0;
    int m_ItemType = 0;
    int m_HowManyGet = 0;
    int m_MakePnlPattern = 0;
    int m_UseSkiellType = 0;
    int m_CDTrunPattern = 0;
    int m_PanelDataPattern = 0;
    bool m_IsDailyOpen = false;
    int m_DailyStage = 0;
    bool m_IsDailyView = false;
    bool m_IsDailyPlay = false;
    bool m_IsDailyClear = false;
    int m_DailyCat = 0;
    int m_HowDailyBonus = 0;
    bool m_IsGetDailyBonus = false;
    bool operator==(const DailySaveData&) const = default;
};

struct AdventTypeSaveData {
    int m_AdventType = 0;  // eADVENT_STATE
    bool operator==(const AdventTypeSaveData&) const = default;
};

struct AdventPnlData {
    int m_ObjType = 0;  // ePANEL_LEVEL
    bool operator==(const AdventPnlData&) const = default;
};

struct AdventData {
    std::array<AdventTypeSaveData, ToInt(eADVENT_ITEMTYPE::nMax)> m_AdventTypeSaveData{};
    int m_AdventMsg = 0;
    int m_AdventTotalScore = 0;
    int m_AdventScore = 0;
    std::array<AdventPnlData, kSquareCount> m_SquareData{};
    bool m_IsPlayData = false;

    // Ends a run: flag off, run score 0, empty squares; the total and the calendar stay.
    void ClearStageData() {
        m_IsPlayData = false;
        m_AdventScore = 0;
        m_SquareData = {};
    }
    bool operator==(const AdventData&) const = default;
};

struct AdventSaveData {
    std::array<AdventData, ToInt(eADVENT_TYPE::nMax)> m_AdventData{};
    int m_HomeAdvType = 0;                           // eADVENT_TYPE shown on the home screen
    int m_NowAdvType = ToInt(eADVENT_TYPE::Xmas21);  // the current event; not stored
    bool operator==(const AdventSaveData&) const = default;
};

// The stored player record.
struct UserSaveDataI {
    bool m_IsTerms = false;
    bool m_IsCountry = false;
    bool m_IsGDPRAccept = false;
    bool m_NoticeTodayView = false;
    int m_Notice = 0;
    std::array<bool, ToInt(eNOTICE_TYPE::nMax)> m_NoticeNotView{};
    bool m_IsShopNewIcon = false;
    bool m_IsGalallyNewIcon = false;
    bool m_IsDailyNewIcon = false;
    std::string m_LoginDate;  // "yyyy/MM/dd HH:mm:ss"; empty before the first login
    int m_LogBonusType = 0;
    int m_CoinPoint = 0;
    int m_HomeCatType = 0;
    int m_ReviewState = 0;
    int m_LastPlayMainStage = 0;
    int m_LastPlaySubStage = 0;
    bool m_IsHardLastStageClear = false;
    std::array<StageSaveData, kMainStageCount> m_StageSaveData{};
    RefileSaveData m_RefileSaveData;
    OptionSaveData m_OptionSaveData;
    ShopSaveData m_ShopSaveData;
    bool m_b_isEndGalleryFirst = false;
    std::array<GallerySaveData, ToInt(eSTAGE_ID::nMax)> m_GallerySaveData{};
    std::array<bool, ToInt(eMOVIE_TYPE::nMax)> m_GalleryGetMovPresent{};
    DailySaveData m_DailySaveData;
    bool m_IsTutoClear = false;
    int m_DailyType = 0;                         // not stored
    int m_DailyItem = ToInt(eSKILL_TYPE::Back);  // not stored
    bool m_DailyPlay = false;                    // not stored
    std::array<bool, ToInt(eSKILL_TUTO::nMax)> m_SkillTutoClear{};
    bool m_IsHardOpenPop = false;
    bool m_IsEasyOpenPop = false;
    AdventSaveData m_AdventSaveData;
    bool operator==(const UserSaveDataI&) const = default;
};

// Per-process state, never stored.
struct UserPlayDataI {
    int m_HomeState = 0;  // scr_01_00_HomeControl::eHOME_STATE
    bool m_IsClickEnableMenu = true;
    int m_BoostType = 0;  // eBOOST_TYPE
    int m_SkillType = 0;  // eSKILL_TYPE
    int m_OpenEasyMainStage = 0;
    int m_OpenEasySubStage = 0;
    bool m_StageSwipeNotLock = false;
    bool m_IsNextDayNotice = false;
    bool operator==(const UserPlayDataI&) const = default;
};
