// AnalyticsController: the game's event hooks. The game calls one hook at each
// moment worth counting (a stage opened or cleared, a skill used, a video watched
// for a reward, ...). In this build the hooks record and send nothing; a reporting
// back end, or a test, can listen behind them through a sink without touching the
// callers. Each world has its own listener; a hook reaches the current world's.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace rt {
class World;
}

// An argument of a hook as a listener sees it.
using AnalyticsValue = std::variant<std::int64_t, double, bool, std::string>;

// An enumeration value or a plain number handed to a hook; any enumeration of the
// game converts to it, so the hooks need not know the callers' types.
struct AnalyticsCode {
    int value = 0;
    constexpr AnalyticsCode(int v) : value(v) {}  // NOLINT(google-explicit-constructor)
    template <class E>
    requires std::is_enum_v<E>
    constexpr AnalyticsCode(E e) : value(static_cast<int>(e)) {}  // NOLINT(google-explicit-constructor)
};

// One hook call: its name and its arguments in order.
struct AnalyticsCall {
    std::string hook;
    std::vector<AnalyticsValue> args;
    // "StageOpen(3, true, 500)".
    std::string Text() const;
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void OnHook(const AnalyticsCall& call) = 0;
};

class AnalyticsController {
public:
    // Ids of the main stages as a report names them: Normal (Easy counts as
    // Normal) 0 ... 24, Hard 25 ... 49. None stands for a play that is no main
    // stage (the refill stage, or no play at all).
    enum class eSTAGE_ID {
        None = -1,
        N_Stage1_1,
        N_Stage1_2,
        N_Stage1_3,
        N_Stage1_4,
        N_Stage1_5,
        N_Stage2_1,
        N_Stage2_2,
        N_Stage2_3,
        N_Stage2_4,
        N_Stage2_5,
        N_Stage3_1,
        N_Stage3_2,
        N_Stage3_3,
        N_Stage3_4,
        N_Stage3_5,
        N_Stage4_1,
        N_Stage4_2,
        N_Stage4_3,
        N_Stage4_4,
        N_Stage4_5,
        N_Stage5_1,
        N_Stage5_2,
        N_Stage5_3,
        N_Stage5_4,
        N_Stage5_5,
        H_Stage1_1,
        H_Stage1_2,
        H_Stage1_3,
        H_Stage1_4,
        H_Stage1_5,
        H_Stage2_1,
        H_Stage2_2,
        H_Stage2_3,
        H_Stage2_4,
        H_Stage2_5,
        H_Stage3_1,
        H_Stage3_2,
        H_Stage3_3,
        H_Stage3_4,
        H_Stage3_5,
        H_Stage4_1,
        H_Stage4_2,
        H_Stage4_3,
        H_Stage4_4,
        H_Stage4_5,
        H_Stage5_1,
        H_Stage5_2,
        H_Stage5_3,
        H_Stage5_4,
        H_Stage5_5,
        nMax
    };
    enum class eREFILE_ENDSTATE { None = 0, MenuPopup = 1, CheckMate = 2, nMax = 3 };
    enum class eINTERSTITIAL_AREA {
        None = 0,
        MainResult = 1,
        MainRestart = 2,
        RefileResult = 3,
        BackGround = 4,
        nMax = 5
    };
    enum class eREWARD_AREA {
        None = 0,
        Gallery = 1,
        Shop = 2,
        Daily = 3,
        Login = 4,
        MainBoost = 5,
        Ufo = 6,
        Roulatte = 7,
        PnlReset = 8,
        nMax = 9
    };

    using Parameters = std::map<std::string, AnalyticsValue>;

    // ---- hooks ----
    static void Initialize();
    static void SetCustomEvent(const std::string& name, const Parameters& parameters);
    static void TutoPlay();
    static void TutoClear();
    static void StageOpen(AnalyticsCode eStageId, bool isNormalOpen, int intHaveCoin);
    static void StageClear(AnalyticsCode eStageId, bool isNormalClear);
    static void SkillUse(AnalyticsCode eStageId);
    static void StageCoinOpen(AnalyticsCode eStageId);
    static void ShopBuySkill(AnalyticsCode skillType);
    static void RefillStagePlay();
    static void RefillAdvStagePlay(AnalyticsCode advType);
    static void RefillStageEnd(eREFILE_ENDSTATE endState, double endPnlLevel);
    static void RefillAdvStageEnd(eREFILE_ENDSTATE endState, AnalyticsCode advType);
    static void AdvItemOpen(AnalyticsCode itemType, AnalyticsCode advType);
    static void DailyStagePlay();
    static void DailyStageEnd(AnalyticsCode queType, AnalyticsCode clrPnlType);
    static void GreCatTouch();
    static void UfoTouch();
    static void AdsInterstitial(eINTERSTITIAL_AREA area);
    static void AdsReward(eREWARD_AREA area);

    // ---- ids and names ----
    // The id of a play: stage and substage zero-based (main stages 0 ... 4 each),
    // difficulty Easy 0, Normal 1, Hard 2. Anything else gives None.
    static eSTAGE_ID StageIdOf(AnalyticsCode stage, AnalyticsCode substage, AnalyticsCode difficulty);
    // The id the coin opening reports: stage x 5 + substage, None outside 0 ... 24.
    static eSTAGE_ID StageCoinIdOf(AnalyticsCode stage, AnalyticsCode substage);
    // "N_Stage1_1" ... "H_Stage5_5"; empty for None and out-of-range values.
    static std::string StageName(AnalyticsCode eStageId);
    // "Item1" ... "Item25" for the advent items 0 ... 24; empty otherwise.
    static std::string AdventItemName(AnalyticsCode itemType);

    // ---- listening ----
    // Gives the current world (or `world`) a listener (nullptr: none, the default) and
    // returns its previous one. Without a world nothing listens.
    static AnalyticsSink* SetSink(AnalyticsSink* sink);
    static AnalyticsSink* SetSink(rt::World& world, AnalyticsSink* sink);
    static AnalyticsSink* Sink();

private:
    static void Emit(const char* hook, std::vector<AnalyticsValue> args);
};

// Records every hook call of a world while it lives (the current world's when none
// is given; it must not outlive the world); listens from its creation and puts the
// previous listener back when it goes.
class AnalyticsRecorder : public AnalyticsSink {
public:
    AnalyticsRecorder();
    explicit AnalyticsRecorder(rt::World& world);
    ~AnalyticsRecorder() override;
    AnalyticsRecorder(const AnalyticsRecorder&) = delete;
    AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

    void OnHook(const AnalyticsCall& call) override { calls_.push_back(call); }
    const std::vector<AnalyticsCall>& calls() const { return calls_; }
    // The calls of one hook, as text ("AdsReward(3)").
    std::vector<std::string> Texts(std::string_view hook = {}) const;
    int Count(std::string_view hook) const;
    void Clear() { calls_.clear(); }

private:
    rt::World* world_ = nullptr;
    AnalyticsSink* previous_ = nullptr;
    std::vector<AnalyticsCall> calls_;
};
