// The game data hub: the one long-lived owner of everything the game remembers about the player.
//
// Start-up (the system root's SaveDataSet step):
//     SaveDataControl::SetStore(store, state);   // the application opened the store
//     hub->StartUpDataSet();                      // fresh records, first-run defaults (written on a first run)
//     hub->Load();                                // the stored values, each brought into its range
// After that the records are the truth; the store is only written by the save operations, each
// composite ending with a flush (except SetSaveData). A save writes only the keys whose value the
// store does not hold yet (the hub keeps an image of what it wrote), in the composite's order; with a
// store that cannot tell whether someone else changed it, it writes every key.
//
// Index arguments (stage, substage, difficulty, snapshot, square, ...) outside their tables are
// ignored by setters and read as 0 / false by getters.
#pragma once

#include <functional>
#include <string>

#include "base/scene_singleton.h"
#include "base/text_data.h"
#include "data/game_types.h"
#include "data/save_records.h"
#include "data/save_schema.h"

class scr_GameDataControl : public SceneSingleton<scr_GameDataControl> {
public:
    using ePANEL_LEVEL = ::ePANEL_LEVEL;
    using eSTAGE_ID = ::eSTAGE_ID;
    using eSUBSTAGE_ID = ::eSUBSTAGE_ID;
    using eDIFFICULT_LEVEL = ::eDIFFICULT_LEVEL;
    using eSKILL_TYPE = ::eSKILL_TYPE;
    using eBOOST_TYPE = ::eBOOST_TYPE;
    using ePREV_STATE = ::ePREV_STATE;
    using eHOMECAT_TYPE = ::eHOMECAT_TYPE;
    using eDAILEYCAT_TYPE = ::eDAILEYCAT_TYPE;
    using eREVIEW_STATE = ::eREVIEW_STATE;
    using eMOVIE_TYPE = ::eMOVIE_TYPE;
    using eDAILY_TYPE = ::eDAILY_TYPE;
    using eSKILL_TUTO = ::eSKILL_TUTO;
    using eLOGBONUS_TYPE = ::eLOGBONUS_TYPE;
    using eREFILE_ICON = ::eREFILE_ICON;
    using eADVENT_ITEMTYPE = ::eADVENT_ITEMTYPE;
    using eADVENT_STATE = ::eADVENT_STATE;
    using eNOTICE_TYPE = ::eNOTICE_TYPE;
    using eADVENT_TYPE = ::eADVENT_TYPE;

    // Chance in percent that the item roulette is offered when a new run of a normal stage starts.
    int m_RoulatteChance = 30;
    const int m_FieldVertical = kFieldVertical;
    const int m_FieldWidth = kFieldWidth;
    UserSaveDataI m_UserSaveData;
    UserPlayDataI m_UserPlayData;

    // Called at the end of Load() so the sound manager applies the loaded volumes.
    std::function<void()> m_OnVolumeLoaded;

    // ---- Start-up -------------------------------------------------------------------------------
    // Fresh records with the first-run values; on a first run (an empty durable store) they are
    // also written and flushed. A store that is not durable, or one that already holds the game's
    // keys without the first-run marker, is never treated as a first run.
    void StartUpDataSet();
    void StartUpPlayDataSet();
    // Whether the latest StartUpDataSet() found an empty store and wrote the first-run values.
    bool IsFirstRun() const { return m_IsFirstRun; }
    // The save store cannot keep progress (it failed to open); the game plays on in memory.
    bool IsSaveStoreUnusable() const;

    // ---- Composite saves and loads --------------------------------------------------------------
    void SetSaveData();
    bool Save();
    bool AllSave();
    bool StageSave(int stageID, int subStageID, int level);
    bool AdventSave(int advType);
    bool SkillTutoSave();
    bool RefileStageSave();
    bool OpenDifPopSave();
    bool UnLockPanelSave(int stageId, int panel);
    bool ShopSave();
    bool DailySave();
    void LoadSaveData();
    void Load();
    // Deletes the whole save and starts over with first-run records, written and flushed at once,
    // so the store never holds half a save.
    void SaveDataAllDelete();

    // ---- Group saves and loads ------------------------------------------------------------------
    void SaveIsTerms();
    void LoadIsTerms();
    void SaveIsCountry();
    void LoadIsCountry();
    void SaveIsGDPRAccept();
    void LoadIsGDPRAccept();
    void SaveNotice();
    void LoadNotice();
    void SaveIsShopNewIcon();
    void LoadIsShopNewIcon();
    void SaveIsGalallyNewIcon();
    void LoadIsGalallyNewIcon();
    void SaveIsDailyNewIcon();
    void LoadIsDailyNewIcon();
    void SaveLoginDate();
    void LoadLoginDate();
    void SaveLogBonusType();
    void LoadLogBonusType();
    void SaveCoinPoint();
    void LoadCoinPoint();
    void SaveHomeCatType();
    void LoadHomeCatType();
    void SaveReviewState();
    void LoadReviewState();
    void SaveLastPlayStage();
    void LoadLastPlayStage();
    void SaveLastPlaySubStage();
    void LoadLastPlaySubStage();
    void SaveStageData(int stageID, int subStageID, int level);
    void SaveStageData();
    void LoadStageData();
    void SaveOptionData();
    void LoadOptionData();
    void SaveShopData();
    void LoadShopData();
    void SaveIsEndGalleryFirst();
    void LoadIsEndGalleryFirst();
    void SaveGalleryData();
    void SaveUnLockPanelData(int stageId, int panel);
    void LoadGalleryData();
    void SaveGalleryGetMovPresent();
    void LoadGalleryGetMovPresent();
    void SaveDailyData();
    void LoadDailyData();
    void SaveTutoData();
    void LoadTutoData();
    void SaveSkillTutoData();
    void LoadSkillTutoData();
    void SaveRefileData();
    void LoadRefileData();
    void SaveHardPopEnable();
    void LoadHardPopEnable();
    void SaveEasyPopEnable();
    void LoadEasyPopEnable();
    void SaveLastStage();
    void LoadLastStage();
    void SaveAdvendCalendar();
    void LoadAdventCalendar();
    void SaveAdvendData(int advType);

    // ---- Stage progress -------------------------------------------------------------------------
    bool GetStageOpen(int stageID, int subStageID) const;
    void SetStageOpen(int stageID, int subStageID, bool isSet);
    bool GetStageEasy(int stageID, int subStageID) const;
    void SetStageEasy(int stageID, int subStageID, bool isSet);
    bool GetStageHard(int stageID, int subStageID) const;
    void SetStageHard(int stageID, int subStageID, bool isSet);
    int GetStageClearCount(int stageID, int subStageID) const;
    void SetStageClearCount(int stageID, int subStageID, int count);
    int GetStageFailedCount(int stageID, int subStageID) const;
    void SetStageFailedCount(int stageID, int subStageID, int count);
    int GetLastStageDif(int stageID) const;
    void SetLastStageDif(int stageID, int set);
    int GetLastPlayStage() const { return m_UserSaveData.m_LastPlayMainStage; }
    void SetLastPlayStage(int set) { m_UserSaveData.m_LastPlayMainStage = set; }
    int GetLastPlaySubStage() const { return m_UserSaveData.m_LastPlaySubStage; }
    void SetLastPlaySubStage(int subStageId) { m_UserSaveData.m_LastPlaySubStage = subStageId; }
    bool GetIsLastStageClear() const { return m_UserSaveData.m_IsHardLastStageClear; }
    void SetIsLastStageClear(bool isSet) { m_UserSaveData.m_IsHardLastStageClear = isSet; }

    void ClearPlayData(int stageID, int subStageID, int level);
    // Ends a run for good: play flag off, a fresh play record, saved at once.
    void DiscardPlayData(int stageID, int subStageID, int level);
    bool GetIsPlayData(int s, int u, int d) const;
    void SetIsPlayData(int s, int u, int d, bool isPlay);
    bool GetIsAdsGatherData(int s, int u, int d) const;
    void SetIsAdsGatherData(int s, int u, int d, bool isAdsView);
    int GetBackCTCount(int s, int u, int d) const;
    int GetLvUpCTCount(int s, int u, int d) const;
    int GetCleanCTCount(int s, int u, int d) const;
    int GetChangeCTCount(int s, int u, int d) const;
    void SetBackCTCount(int s, int u, int d, int count);
    void SetLvUpCTCount(int s, int u, int d, int count);
    void SetCleanCTCount(int s, int u, int d, int count);
    void SetChangeCTCount(int s, int u, int d, int count);
    int GetSkillCTCount(int s, int u, int d, int type) const;
    void SetSkillCTCount(int s, int u, int d, int count, int type);
    int GetBoostCountBack(int s, int u, int d) const;
    int GetBoostCountClean(int s, int u, int d) const;
    int GetBoostCountLvUp(int s, int u, int d) const;
    int GetBoostCountChange(int s, int u, int d) const;
    void SetBoostCountBack(int s, int u, int d, int count);
    void SetBoostCountClean(int s, int u, int d, int count);
    void SetBoostCountLvUp(int s, int u, int d, int count);
    void SetBoostCountChange(int s, int u, int d, int count);
    int GetBoostCount(int s, int u, int d, int type) const;
    void SetBoostCount(int s, int u, int d, int count, int type);
    int GetHighScore(int s, int u, int d) const;
    void SetHighScore(int s, int u, int d, int count);
    int GetScore(int s, int u, int d, int prev) const;
    void SetScore(int s, int u, int d, int prev, int count);
    int GetObjectType(int s, int u, int d, int prev, int panelNo) const;
    void SetObjectType(int s, int u, int d, int prev, int panelNo, int panel);
    bool GetIsCat(int s, int u, int d, int prev, int panelNo) const;
    void SetIsCat(int s, int u, int d, int prev, int panelNo, bool isSet);

    // The board snapshots of one play record, for the board manager's save (none of these flush;
    // the caller follows with StageSave).
    // A normal save: both snapshots take the running score, Prev1 takes Prev0, Prev0 takes the live board.
    void SaveMoveSnapshot(int s, int u, int d, const BoardSquares& live, int runningScore);
    // A Back save: Prev0 takes Prev1 (panels, cats and score; the latest normal save gave Prev1 the
    // running score, so the score stays). Returns the highest level on the restored board.
    int SaveBackSnapshot(int s, int u, int d);
    // A new run's start layout, written to both snapshots at once so Back on the first move and a
    // resume before it both find the start layout.
    void SaveStartSnapshot(int s, int u, int d, const BoardSquares& live, int score);

    // ---- Refill board ---------------------------------------------------------------------------
    void ClearRefPlayData() { m_UserSaveData.m_RefileSaveData.ClearStageData(); }
    bool GetRefPlayFlag() const { return m_UserSaveData.m_RefileSaveData.GetPlayFlag(); }
    void SetRefPlayFlag(bool isPlay) { m_UserSaveData.m_RefileSaveData.SetPlayFlag(isPlay); }
    int GetRefHighScore() const { return m_UserSaveData.m_RefileSaveData.GetHighScore(); }
    void SetRefHighScore(int highScore) { m_UserSaveData.m_RefileSaveData.SetHighScore(highScore); }
    int GetRefScore() const { return m_UserSaveData.m_RefileSaveData.GetScore(); }
    void SetRefScore(int score) { m_UserSaveData.m_RefileSaveData.SetScore(score); }
    int GetRefileIconType() const { return m_UserSaveData.m_RefileSaveData.GetRefileIconType(); }
    void SetRefileIconType(int refIcon) { m_UserSaveData.m_RefileSaveData.SetRefileIconType(refIcon); }
    int GetRefObjType(int squareNum) const { return m_UserSaveData.m_RefileSaveData.GetObjType(squareNum); }
    void SetRefObjType(int squareNum, int objTypeNum) {
        m_UserSaveData.m_RefileSaveData.SetObjType(squareNum, objTypeNum);
    }

    // ---- Player settings and flags --------------------------------------------------------------
    bool GetIsTerms() const { return m_UserSaveData.m_IsTerms; }
    void SetIsTerms(bool isSet) { m_UserSaveData.m_IsTerms = isSet; }
    bool GetIsCountry() const { return m_UserSaveData.m_IsCountry; }
    void SetIsCountry(bool isSet) { m_UserSaveData.m_IsCountry = isSet; }
    bool GetIsGDPRAccept() const { return m_UserSaveData.m_IsGDPRAccept; }
    void SetIsGDPRAccept(bool isSet) { m_UserSaveData.m_IsGDPRAccept = isSet; }
    bool GetNoticeTodayView() const { return m_UserSaveData.m_NoticeTodayView; }
    void SetNoticeTodayView(bool isSet) { m_UserSaveData.m_NoticeTodayView = isSet; }
    int GetNotice() const { return m_UserSaveData.m_Notice; }
    void SetNotice(int type);
    bool GetNoticeNotView(int type) const;
    void SetNoticeNotView(int type, bool isView);
    bool GetIsShopNewIcon() const { return m_UserSaveData.m_IsShopNewIcon; }
    void SetIsShopNewIcon(bool isSet) { m_UserSaveData.m_IsShopNewIcon = isSet; }
    bool GetIsGalallyNewIcon() const { return m_UserSaveData.m_IsGalallyNewIcon; }
    void SetIsGalallyNewIcon(bool isSet) { m_UserSaveData.m_IsGalallyNewIcon = isSet; }
    bool GetIsDailyNewIcon() const { return m_UserSaveData.m_IsDailyNewIcon; }
    void SetIsDailyNewIcon(bool isSet) { m_UserSaveData.m_IsDailyNewIcon = isSet; }
    const std::string& GetLoginDate() const { return m_UserSaveData.m_LoginDate; }
    void SetLoginDate(const std::string& date) { m_UserSaveData.m_LoginDate = date; }
    int GetLogBonusType() const { return m_UserSaveData.m_LogBonusType; }
    void SetLogBonusType(int type) { m_UserSaveData.m_LogBonusType = type; }
    void SetNextLogBonusType();
    void SetBeforeLogBonusType();

    int GetCoinPoint() const { return m_UserSaveData.m_CoinPoint; }
    // Coins stay within 0 .. 9 999 999.
    void SetCoinPoint(int set);
    // Adds (or, negative, spends) coins within 0 .. 9 999 999 and returns the change actually made,
    // which is what an undo must take back.
    int AddCoinPoint(int set);

    int GetHomeCatType() const { return m_UserSaveData.m_HomeCatType; }
    void SetHomeCatType(int set) { m_UserSaveData.m_HomeCatType = set; }
    void SetNextCat();
    int GetReviewState() const { return m_UserSaveData.m_ReviewState; }
    void SetReviewState(int set) { m_UserSaveData.m_ReviewState = set; }

    float GetBgmVolume() const { return m_UserSaveData.m_OptionSaveData.m_BGMVolume; }
    void SetBgmVolume(float set) { m_UserSaveData.m_OptionSaveData.m_BGMVolume = set; }
    float GetSeVolume() const { return m_UserSaveData.m_OptionSaveData.m_SEVolume; }
    void SetSeVolume(float set) { m_UserSaveData.m_OptionSaveData.m_SEVolume = set; }

    // Skill stock stays within 0 .. 99 999.
    int GetChangeSkillHave() const { return m_UserSaveData.m_ShopSaveData.m_ChangeHaveNum; }
    int GetCleanSkillHave() const { return m_UserSaveData.m_ShopSaveData.m_CleanHaveNum; }
    int GetLvUpSkillHave() const { return m_UserSaveData.m_ShopSaveData.m_LvUpHaveNum; }
    int GetBackSkillHave() const { return m_UserSaveData.m_ShopSaveData.m_BackHaveNum; }
    void SetChangeSkillHave(int set);
    void SetCleanSkillHave(int set);
    void SetLvUpSkillHave(int set);
    void SetBackSkillHave(int set);
    // Adds num (negative: takes) to the stock of a skill and returns the change actually made;
    // other types change nothing.
    int SetSkillHave(int type, int num);
    int GetSkillHave(int type) const;
    std::string GetSkillName(int type) const;
    std::string GetSkillComment(int type) const;
    // The text identifiers behind GetSkillName / GetSkillComment (UNKNOWN for other types).
    static TextData_SCT::ID GetSkillNameTextId(int type);
    static TextData_SCT::ID GetSkillCommentTextId(int type);
    int GetViewAdsCT() const { return m_UserSaveData.m_ShopSaveData.m_ViewAdsCT; }
    void SetViewAdsCT(int set) { m_UserSaveData.m_ShopSaveData.m_ViewAdsCT = set; }
    const std::string& GetUseSkillBoxDateTime() const {
        return m_UserSaveData.m_ShopSaveData.m_str_useSkillBoxDateTime;
    }
    void SetUseSkillBoxDateTime(const std::string& str) {
        m_UserSaveData.m_ShopSaveData.m_str_useSkillBoxDateTime = str;
    }

    // ---- Gallery and movies ---------------------------------------------------------------------
    bool GetIsEndGalleryFirst() const { return m_UserSaveData.m_b_isEndGalleryFirst; }
    void SetIsEndGalleryFirst(bool bSet) { m_UserSaveData.m_b_isEndGalleryFirst = bSet; }
    bool GetIsUnLockAnim(int stageId) const;
    void SetIsUnLockAnim(int stageId, bool isSet);
    bool GetIsPresent(int stageId, int panel) const;
    void SetIsPresent(int stageId, int panel, bool isSet);
    bool GetUnLockPanel(int stageId, int panel) const;
    void SetUnLockPanel(int stageId, int panel, bool isSet);
    // The largest level L such that levels 1..L are all unlocked on the stage; at least 1.
    int GetUnLockMaxPanel(int stageId) const;
    bool GetIsGalleryGetMovPresent(int movType) const;
    void SetIsGalleryGetMovPresent(int movType, bool isSet);

    // ---- Daily quest ----------------------------------------------------------------------------
    int GetHowDailyType() const { return m_UserSaveData.m_DailySaveData.m_HowQuestType; }
    void SetHowDailyType(int type) { m_UserSaveData.m_DailySaveData.m_HowQuestType = type; }
    int GetDailyClearObjType() const { return m_UserSaveData.m_DailySaveData.m_ClearObjType; }
    void SetDailyClearObjType(int type) { m_UserSaveData.m_DailySaveData.m_ClearObjType = type; }
    int GetDailyItemType() const { return m_UserSaveData.m_DailySaveData.m_ItemType; }
    void SetDailyItemType(int type) { m_UserSaveData.m_DailySaveData.m_ItemType = type; }
    int GetHowManyNum() const { return m_UserSaveData.m_DailySaveData.m_HowManyGet; }
    void SetHowManyNum(int setNum) { m_UserSaveData.m_DailySaveData.m_HowManyGet = setNum; }
    int GetPanelPatternType() const { return m_UserSaveData.m_DailySaveData.m_MakePnlPattern; }
    void SetPanelPatternType(int type) { m_UserSaveData.m_DailySaveData.m_MakePnlPattern = type; }
    int GetUseSkillType() const { return m_UserSaveData.m_DailySaveData.m_UseSkiellType; }
    void SetUseSkillType(int type) { m_UserSaveData.m_DailySaveData.m_UseSkiellType = type; }
    int GetCDTurnPatternType() const { return m_UserSaveData.m_DailySaveData.m_CDTrunPattern; }
    void SetCDTurnPatternType(int type) { m_UserSaveData.m_DailySaveData.m_CDTrunPattern = type; }
    int GetPanelDataPatternType() const { return m_UserSaveData.m_DailySaveData.m_PanelDataPattern; }
    void SetPanelDataPatternType(int type) { m_UserSaveData.m_DailySaveData.m_PanelDataPattern = type; }
    bool GetIsDailyView() const { return m_UserSaveData.m_DailySaveData.m_IsDailyView; }
    void SetIsDailyView(bool isSet) { m_UserSaveData.m_DailySaveData.m_IsDailyView = isSet; }
    int GetWhereDailyStage() const { return m_UserSaveData.m_DailySaveData.m_DailyStage; }
    void SetWhereDailyStage(int id) { m_UserSaveData.m_DailySaveData.m_DailyStage = id; }
    bool GetIsDailyPlay() const { return m_UserSaveData.m_DailySaveData.m_IsDailyPlay; }
    void SetIsDailyPlay(bool isSet) { m_UserSaveData.m_DailySaveData.m_IsDailyPlay = isSet; }
    bool GetIsDailyClear() const { return m_UserSaveData.m_DailySaveData.m_IsDailyClear; }
    void SetIsDailyClear(bool isSet) { m_UserSaveData.m_DailySaveData.m_IsDailyClear = isSet; }
    int GetDailyCat() const { return m_UserSaveData.m_DailySaveData.m_DailyCat; }
    void SetDailyCat(int set) { m_UserSaveData.m_DailySaveData.m_DailyCat = set; }
    int GetHowDailyBonus() const { return m_UserSaveData.m_DailySaveData.m_HowDailyBonus; }
    void SetHowDailyBonus(int set) { m_UserSaveData.m_DailySaveData.m_HowDailyBonus = set; }
    bool GetIsGetDailyBonus() const { return m_UserSaveData.m_DailySaveData.m_IsGetDailyBonus; }
    void SetIsGetDailyBonus(bool isSet) { m_UserSaveData.m_DailySaveData.m_IsGetDailyBonus = isSet; }
    bool GetDailyOpen() const { return m_UserSaveData.m_DailySaveData.m_IsDailyOpen; }
    void SetDailyOpen(bool isSet) { m_UserSaveData.m_DailySaveData.m_IsDailyOpen = isSet; }
    // The first login of a new day: the day's flags and today's notice go back to false.
    void SetInitDailyData();

    // ---- Tutorials and pop-ups ------------------------------------------------------------------
    bool GetIsTutoClear() const { return m_UserSaveData.m_IsTutoClear; }
    void SetIsTutoClear(bool isSet) { m_UserSaveData.m_IsTutoClear = isSet; }
    // Stage 1 substages 1..4 carry the Change, Back, Clean and LvUp tutorials; every other
    // substage has none and reads as cleared.
    void SetSkillTutoClear(int stageID, int subStageID, bool isSet);
    bool GetSkillTutoClear(int stageID, int subStageID) const;
    bool GetHardPopEnable() const { return m_UserSaveData.m_IsHardOpenPop; }
    void SetHardPopEnable(bool isEnable) { m_UserSaveData.m_IsHardOpenPop = isEnable; }
    bool GetEasyPopEnable() const { return m_UserSaveData.m_IsEasyOpenPop; }
    void SetEasyPopEnable(bool isEnable) { m_UserSaveData.m_IsEasyOpenPop = isEnable; }

    // ---- Advent calendar ------------------------------------------------------------------------
    int GetAdventHome() const { return m_UserSaveData.m_AdventSaveData.m_HomeAdvType; }
    void SetAdventHome(int advType) { m_UserSaveData.m_AdventSaveData.m_HomeAdvType = advType; }
    int GetNowAdvType() const { return m_UserSaveData.m_AdventSaveData.m_NowAdvType; }
    void SetAdventMsgType(int type, int adventMsg);
    bool GetAdventMsgType(int type, int adventMsg) const;
    void SetAdventTotalScore(int type, int score);
    int GetAdventTotalScore(int type) const;
    void SetAdventScore(int type, int score);
    int GetAdventScore(int type) const;
    void SetAdventStagePlay(int type, bool isPlay);
    bool GetAdventStagePlay(int type) const;
    void SetAdventType(int type, int itemType, int state);
    int GetAdventType(int type, int itemType) const;
    void SetAdventObjType(int type, int pnlNo, int pnl);
    int GetAdventObjType(int type, int pnlNo) const;
    void SetClearAdventPlayData(int type);

    // ---- Per-process play state -----------------------------------------------------------------
    bool GetIsEnableMenu() const { return m_UserPlayData.m_IsClickEnableMenu; }
    void SetIsEnableMenu(bool isEnable) { m_UserPlayData.m_IsClickEnableMenu = isEnable; }
    int GetHomeState() const { return m_UserPlayData.m_HomeState; }
    void SetHomeState(int state) { m_UserPlayData.m_HomeState = state; }
    int GetBoostType() const { return m_UserPlayData.m_BoostType; }
    void SetBoostType(int boostType) { m_UserPlayData.m_BoostType = boostType; }
    int GetSkillType() const { return m_UserPlayData.m_SkillType; }
    void SetSkillType(int skillType) { m_UserPlayData.m_SkillType = skillType; }
    int GetEasyOpenStage() const { return m_UserPlayData.m_OpenEasyMainStage; }
    void SetEasyOpenStage(int set) { m_UserPlayData.m_OpenEasyMainStage = set; }
    int GetEasyOpenSubStage() const { return m_UserPlayData.m_OpenEasySubStage; }
    void SetEasyOpenSubStage(int subStageId) { m_UserPlayData.m_OpenEasySubStage = subStageId; }
    bool GetStageSwipeNotLock() const { return m_UserPlayData.m_StageSwipeNotLock; }
    void SetStageSwipeNotLock(bool isSwipeNotLock) { m_UserPlayData.m_StageSwipeNotLock = isSwipeNotLock; }
    bool GetIsNextDayNotice() const { return m_UserPlayData.m_IsNextDayNotice; }
    void SetIsNextDayNotice(bool isNext) { m_UserPlayData.m_IsNextDayNotice = isNext; }

    // ---- Sync moments ---------------------------------------------------------------------------
    // The moments a phone syncs its storage, where every save so far is made safe from a power loss
    // too (SaveDataControl::Sync): the first frame of every scene (after its start has saved) and
    // leaving for the background. Quitting closes the store, which does the same.
    void on_step(float dt) override;
    void on_app_pause(bool paused) override;

    void expose(rt::Exposed& out) const override;

private:
    SubStageSaveData* Sub(int s, int u);
    const SubStageSaveData* Sub(int s, int u) const;
    LevelStageData* Play(int s, int u, int d);
    const LevelStageData* Play(int s, int u, int d) const;
    GalleryPanelSaveData* GalleryPanel(int stageId, int panel);
    const GalleryPanelSaveData* GalleryPanel(int stageId, int panel) const;
    AdventData* Advent(int type);
    const AdventData* Advent(int type) const;
    int* SkillStock(int type);
    // Writes (reads) the groups of a composite, in its order.
    void WriteGroups(save_schema::Composite composite);
    void ReadGroups(save_schema::Composite composite);

    bool m_IsFirstRun = false;
    // The scene whose first frame has synced the store.
    std::string m_SyncedScene;
    // What the store holds of the keys, so that a save writes only what changed since.
    save_schema::StoredImage m_StoredImage;
};
