/*
 * Turns each game event into a named AnalyticsCall and hands it to the one listener registered in
 * the current world. The public hooks pack their arguments as AnalyticsValue and go through Emit,
 * which looks the listener up anew on every call, so a hook follows the world that is current at
 * that moment. The listener sits in a SinkSlot among the world's services, and AnalyticsRecorder
 * swaps itself in there and restores the previous one. The id and name helpers work by arithmetic
 * on zero-based codes and depend on no world.
 */
#include "services/analytics.h"

#include <array>
#include <sstream>

#include "runtime/world.h"

namespace {

// Must equal kMainStages * kSubStages (5 x 5 = 25); the ids, the Hard offset and the name table
// all rest on that.
constexpr int kStagesPerDifficulty = 25;
constexpr int kMainStages = 5;
constexpr int kSubStages = 5;
constexpr int kHard = 2;
constexpr int kAdventItems = 25;

// The report names, built once on first use.
const std::array<std::string, 2 * kStagesPerDifficulty>& stage_names() {
    static const auto names = [] {
        std::array<std::string, 2 * kStagesPerDifficulty> n;
        for (int i = 0; i < 2 * kStagesPerDifficulty; ++i) {
            // Example: i = 32 is past the first 25, so the letter is H; 32 % 25 = 7, 7 / 5 + 1 = 2
            // and 7 % 5 + 1 = 3 give "H_Stage2_3".
            const int in_difficulty = i % kStagesPerDifficulty;
            n[static_cast<std::size_t>(i)] = std::string(i < kStagesPerDifficulty ? "N" : "H") + "_Stage" +
                                             std::to_string(in_difficulty / kSubStages + 1) + "_" +
                                             std::to_string(in_difficulty % kSubStages + 1);
        }
        return n;
    }();
    return names;
}

// Doubles use the stream's default precision of six significant digits, so the text is meant for
// reading and comparing, not for getting the exact value back.
void append(std::ostringstream& out, const AnalyticsValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        out << *i;
    } else if (const auto* d = std::get_if<double>(&v)) {
        out << *d;
    } else if (const auto* b = std::get_if<bool>(&v)) {
        out << (*b ? "true" : "false");
    } else {
        // Only the string alternative is left here. A type added to AnalyticsValue needs its own
        // branch above, or std::get throws.
        out << '"' << std::get<std::string>(v) << '"';
    }
}

// Taken for AnalyticsCode arguments, because a plain function wins over an equally good template;
// the template below takes the enumerations directly. Both yield the integer alternative of the
// variant.
AnalyticsValue code(AnalyticsCode c) {
    return static_cast<std::int64_t>(c.value);
}

template <class E>
AnalyticsValue code(E e) {
    return static_cast<std::int64_t>(e);
}

}  // namespace

std::string AnalyticsCall::Text() const {
    std::ostringstream out;
    out << hook << '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out << ", ";
        append(out, args[i]);
    }
    out << ')';
    return out.str();
}

namespace {

// A world's listener.
struct SinkSlot {
    AnalyticsSink* sink = nullptr;
};

}  // namespace

AnalyticsSink* AnalyticsController::SetSink(AnalyticsSink* sink) {
    rt::World* world = rt::World::current();
    return world ? SetSink(*world, sink) : nullptr;
}

// The world keeps only the pointer, so the caller owns the sink and must take it out before
// destroying it. Returning the previous sink lets listeners nest.
AnalyticsSink* AnalyticsController::SetSink(rt::World& world, AnalyticsSink* sink) {
    SinkSlot& slot = world.services().get<SinkSlot>();
    AnalyticsSink* previous = slot.sink;
    slot.sink = sink;
    return previous;
}

// Null covers three cases alike: no current world, a world where no slot was found, and a slot
// whose sink was set to nullptr.
AnalyticsSink* AnalyticsController::Sink() {
    const rt::World* world = rt::World::current();
    const SinkSlot* slot = world ? world->services().find<SinkSlot>() : nullptr;
    return slot ? slot->sink : nullptr;
}

void AnalyticsController::Emit(const char* hook, std::vector<AnalyticsValue> args) {
    // Without a listener a hook does nothing at all.
    if (AnalyticsSink* sink = Sink()) sink->OnHook(AnalyticsCall{hook, std::move(args)});
}

void AnalyticsController::Initialize() {
    // Builds the name table now, so later StageName calls only index it.
    stage_names();
    Emit("Initialize", {});
}

void AnalyticsController::SetCustomEvent(const std::string& name, const Parameters& parameters) {
    // Checked before Emit does so, to spare copying the parameters when nobody listens.
    if (!Sink()) return;
    std::vector<AnalyticsValue> args{name};
    // Flattens the map into key, value pairs after the name. The map iterates in key order, so {b:
    // 2, a: 1} on event x reads SetCustomEvent("x", "a", 1, "b", 2) whatever the order of
    // insertion.
    for (const auto& [key, value] : parameters) {
        args.emplace_back(key);
        args.push_back(value);
    }
    Emit("SetCustomEvent", std::move(args));
}

void AnalyticsController::TutoPlay() {
    Emit("TutoPlay", {});
}
void AnalyticsController::TutoClear() {
    Emit("TutoClear", {});
}

// The order in the braces is the order a listener sees; changing it changes the recorded text.
void AnalyticsController::StageOpen(AnalyticsCode eStageId, bool isNormalOpen, int intHaveCoin) {
    Emit("StageOpen", {code(eStageId), isNormalOpen, static_cast<std::int64_t>(intHaveCoin)});
}
void AnalyticsController::StageClear(AnalyticsCode eStageId, bool isNormalClear) {
    Emit("StageClear", {code(eStageId), isNormalClear});
}
void AnalyticsController::SkillUse(AnalyticsCode eStageId) {
    Emit("SkillUse", {code(eStageId)});
}
void AnalyticsController::StageCoinOpen(AnalyticsCode eStageId) {
    Emit("StageCoinOpen", {code(eStageId)});
}
void AnalyticsController::ShopBuySkill(AnalyticsCode skillType) {
    Emit("ShopBuySkill", {code(skillType)});
}
void AnalyticsController::RefillStagePlay() {
    Emit("RefillStagePlay", {});
}
void AnalyticsController::RefillAdvStagePlay(AnalyticsCode advType) {
    Emit("RefillAdvStagePlay", {code(advType)});
}
void AnalyticsController::RefillStageEnd(eREFILE_ENDSTATE endState, double endPnlLevel) {
    Emit("RefillStageEnd", {code(endState), endPnlLevel});
}
void AnalyticsController::RefillAdvStageEnd(eREFILE_ENDSTATE endState, AnalyticsCode advType) {
    Emit("RefillAdvStageEnd", {code(endState), code(advType)});
}
void AnalyticsController::AdvItemOpen(AnalyticsCode itemType, AnalyticsCode advType) {
    Emit("AdvItemOpen", {code(itemType), code(advType)});
}
void AnalyticsController::DailyStagePlay() {
    Emit("DailyStagePlay", {});
}
void AnalyticsController::DailyStageEnd(AnalyticsCode queType, AnalyticsCode clrPnlType) {
    Emit("DailyStageEnd", {code(queType), code(clrPnlType)});
}
void AnalyticsController::GreCatTouch() {
    Emit("GreCatTouch", {});
}
void AnalyticsController::UfoTouch() {
    Emit("UfoTouch", {});
}
void AnalyticsController::AdsInterstitial(eINTERSTITIAL_AREA area) {
    Emit("AdsInterstitial", {code(area)});
}
void AnalyticsController::AdsReward(eREWARD_AREA area) {
    Emit("AdsReward", {code(area)});
}

// Example: stage 2, substage 3, Hard gives 2 * 5 + 3 = 13, then 13 + 25 = 38, which is H_Stage3_4.
// Easy and Normal add nothing and share one id.
AnalyticsController::eSTAGE_ID AnalyticsController::StageIdOf(AnalyticsCode stage, AnalyticsCode substage,
                                                              AnalyticsCode difficulty) {
    if (difficulty.value < 0 || difficulty.value > kHard) return eSTAGE_ID::None;
    const eSTAGE_ID in_normal = StageCoinIdOf(stage, substage);
    // None is -1, so adding the Hard offset to it would yield 24, the id of N_Stage5_5; it has to
    // leave before the sum.
    if (in_normal == eSTAGE_ID::None) return eSTAGE_ID::None;
    const int offset = difficulty.value == kHard ? kStagesPerDifficulty : 0;
    return static_cast<eSTAGE_ID>(static_cast<int>(in_normal) + offset);
}

AnalyticsController::eSTAGE_ID AnalyticsController::StageCoinIdOf(AnalyticsCode stage, AnalyticsCode substage) {
    // Only the five main stages have ids; the refill stage and anything out of
    // range report None rather than borrowing the id of a real stage.
    if (stage.value < 0 || stage.value >= kMainStages) return eSTAGE_ID::None;
    // Without this check substage 5 of stage 0 would give 5, the id of N_Stage2_1.
    if (substage.value < 0 || substage.value >= kSubStages) return eSTAGE_ID::None;
    return static_cast<eSTAGE_ID>(stage.value * kSubStages + substage.value);
}

std::string AnalyticsController::StageName(AnalyticsCode eStageId) {
    // The lower bound turns away None (-1) and the upper one nMax (50), so the cast to an unsigned
    // index below cannot wrap.
    if (eStageId.value < 0 || eStageId.value >= 2 * kStagesPerDifficulty) return {};
    return stage_names()[static_cast<std::size_t>(eStageId.value)];
}

std::string AnalyticsController::AdventItemName(AnalyticsCode itemType) {
    if (itemType.value < 0 || itemType.value >= kAdventItems) return {};
    return "Item" + std::to_string(itemType.value + 1);
}

// With no current world, world_ stays null: the recorder is never registered and its destructor
// has nothing to restore.
AnalyticsRecorder::AnalyticsRecorder() : world_(rt::World::current()) {
    if (world_) previous_ = AnalyticsController::SetSink(*world_, this);
}

AnalyticsRecorder::AnalyticsRecorder(rt::World& world) : world_(&world) {
    previous_ = AnalyticsController::SetSink(world, this);
}

// Nested recorders on one world must go in reverse order of creation. If A, then B, were created
// and A went first, B would be cut off and would later put back its pointer to the destroyed A.
AnalyticsRecorder::~AnalyticsRecorder() {
    if (world_) AnalyticsController::SetSink(*world_, previous_);
}

std::vector<std::string> AnalyticsRecorder::Texts(std::string_view hook) const {
    std::vector<std::string> out;
    for (const auto& c : calls_) {
        if (hook.empty() || c.hook == hook) out.push_back(c.Text());
    }
    return out;
}

// Compares the name exactly; unlike in Texts, an empty name does not stand for all hooks.
int AnalyticsRecorder::Count(std::string_view hook) const {
    int n = 0;
    for (const auto& c : calls_)
        n += c.hook == hook ? 1 : 0;
    return n;
}
