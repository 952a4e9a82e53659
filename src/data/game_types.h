// The game's shared enumerations and board constants. Board, stage and screen code include this
// small header instead of the whole data hub; the hub re-declares each of them as its own member
// type (scr_GameDataControl::ePANEL_LEVEL and so on).
//
// Stored fields keep these values as plain ints (that is how they are saved), so every enumeration
// has an int underlying type and ToInt() turns a member into its index.
#pragma once

#include <type_traits>

template <class E>
constexpr int ToInt(E e) {
    static_assert(std::is_enum_v<E>);
    return static_cast<int>(e);
}

// Board size: 4 rows by 4 columns; squares are numbered column by column (index = column * 4 + row).
inline constexpr int kFieldVertical = 4;
inline constexpr int kFieldWidth = 4;
inline constexpr int kSquareCount = kFieldVertical * kFieldWidth;

// Caps on stored quantities.
inline constexpr int kCoinPointMax = 9999999;
inline constexpr int kScoreMax = 9999999;
inline constexpr int kSkillHaveMax = 99999;

// The music and effect volumes of a first run.
inline constexpr float kFirstRunVolume = 0.8f;

// The refill and advent boards keep panels up to this level; higher ones are stored as empty squares.
inline constexpr int kRefileObjTypeMax = 10;

enum class ePANEL_LEVEL : int {
    NONE = 0,
    RANK1,
    RANK2,
    RANK3,
    RANK4,
    RANK5,
    RANK6,
    RANK7,
    RANK8,
    RANK9,
    RANK10,
    RANK11,
    RANK12,
    RANK13,
    RANK14,
    nMax
};

enum class eSTAGE_ID : int { Stage1 = 0, Stage2, Stage3, Stage4, Stage5, StageEX, nMax };

// Stages with progress records: Stage1 .. Stage5 (the event stage StageEX has none).
inline constexpr int kMainStageCount = 5;

enum class eSUBSTAGE_ID : int { SubStage1 = 0, SubStage2, SubStage3, SubStage4, SubStage5, nMax };

enum class eDIFFICULT_LEVEL : int { Easy = 0, Normal, Hard, nMax };

enum class eSKILL_TYPE : int { None = 0, Back, Change, Clean, LvUp, nMax };

enum class eBOOST_TYPE : int { None = 0, MaxPanel, PrevPanel, Coin, SkillHaste, GreenCat, nMax };

// The two board snapshots: the board now, and the board one move earlier.
enum class ePREV_STATE : int { Prev0 = 0, Prev1, nMax };

enum class eHOMECAT_TYPE : int { Purple = 0, Red, Yellow, WhiteBlue, Blue, Green, nMax };

enum class eDAILEYCAT_TYPE : int { Purple = 0, Red, Yellow, WhiteBlue, Blue, nMax };

enum class eREVIEW_STATE : int { None = 0, Review, Review_End, nMax };

enum class eMOVIE_TYPE : int { None = -1, OP = 0, Stage1, Stage2, Stage3, Stage4, Stage5, TrueED, nMax };

enum class eDAILY_TYPE : int { Daily1 = 0, Daily2, Daily3, Daily4, Daily5, nMax };

enum class eSKILL_TUTO : int { ChangeTuto = 0, CleanTuto, LvUpTuto, BackTuto, nMax };

enum class eLOGBONUS_TYPE : int { Bonus1 = 0, Bonus2, Bonus3, Bonus4, nMax };

enum class eREFILE_ICON : int { None = 0, Good, Great, Fantastic, nMax };

enum class eADVENT_ITEMTYPE : int {
    Item1 = 0,
    Item2,
    Item3,
    Item4,
    Item5,
    Item6,
    Item7,
    Item8,
    Item9,
    Item10,
    Item11,
    Item12,
    Item13,
    Item14,
    Item15,
    Item16,
    Item17,
    Item18,
    Item19,
    Item20,
    Item21,
    Item22,
    Item23,
    Item24,
    Item25,
    nMax
};

enum class eADVENT_STATE : int { None = 0, Get, Get_End, nMax };

enum class eNOTICE_TYPE : int { Notice1 = 0, Notice2, nMax };

enum class eADVENT_TYPE : int { None = 0, Xmas21, nMax };

// The event's messages; bit m of an event's message set is set once message m is done with.
enum class eADVENT_MSG : int { Room_Decorate = 0, Target_Score, nMax };

// What a stage tells home about how it ended (kept in memory by the hub, never saved); home picks
// its arrival sequence by it. BackGround is never set; home reads it, and any value it does not
// know, as Default.
enum class eHOME_STATE : int {
    Default = 0,
    FailedStage = 1,
    Stage = 2,
    DailyItemGet = 3,
    ReleaseNormalAnim = 4,
    ReleaseHardAnim = 5,
    Refile = 6,
    BackGround = 7,
    nMax = 8
};

// Member names as they appear inside saved keys (the gallery and movie keys carry names, not numbers).
// Each returns "" for a value outside the enumeration.
const char* StageIdName(int stage);     // Stage1 .. Stage5, StageEX
const char* PanelLevelName(int level);  // NONE, RANK1 .. RANK14
const char* MovieTypeName(int movie);   // OP, Stage1 .. Stage5, TrueED
