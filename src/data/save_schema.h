// The save format: every key the game stores, as tables. Each table lists, in write order, the keys
// of one save group with their text pattern, the record field they mirror, their value when absent
// and the range a loaded value must lie in. Saving, loading and key listing all walk these tables.
//
// Patterns put indices in braces: {s} stage, {u} substage, {d} difficulty, {p} snapshot, {n} board
// square, {o} notice, {k} skill tutorial, {t} advent type, {a} advent item, all decimal; {G} a
// stage, {L} a panel level and {M} a movie, written as the enumeration member's name.
#pragma once

#include <cfloat>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "data/save_records.h"

namespace save_schema {

enum class Dim : int {
    Stage,
    SubStage,
    Difficulty,
    Prev,
    Square,
    Notice,
    SkillTuto,
    GalleryStage,
    PanelLevel,
    Movie,
    AdventType,
    AdventItem,
    nMax
};

// The index values a key is built from.
struct KeyIndex {
    int s = 0, u = 0, d = 0, p = 0, n = 0, o = 0, k = 0, g = 0, l = 0, m = 0, t = 0, a = 0;
    int& at(Dim dim);
};

// The record field a key mirrors; the alternative gives the stored kind (bool is stored as int).
using FieldRef = std::variant<int*, bool*, float*, std::string*>;
using Binder = FieldRef (*)(UserSaveDataI&, const KeyIndex&);

enum class OutOfRange { Keep, Clamp, Fallback };

// How a stored value is read back.
struct LoadRule {
    int def = 0;       // integer read when absent or stored as another kind
    int lo = INT_MIN;  // accepted integer range
    int hi = INT_MAX;
    OutOfRange mode = OutOfRange::Keep;
    int fallback = 0;   // what an out-of-range integer reads as in Fallback mode
    float fdef = 0.0f;  // float read when absent
    float fbad = 0.0f;  // float read when the key holds another kind or not a number
    float flo = -FLT_MAX;
    float fhi = FLT_MAX;
    std::string sdef;  // string read when absent or another kind
};

struct KeyNode {
    // A key ...
    const char* pattern = nullptr;
    Binder bind = nullptr;
    LoadRule rule;
    // ... or a loop over one index, first..last inclusive, around body.
    Dim dim = Dim::nMax;
    int first = 0;
    int last = -1;
    std::vector<KeyNode> body;

    bool is_loop() const { return pattern == nullptr; }
};

// One save group per Save.../Load... pair of the data hub.
enum class Group : int {
    Terms,
    Country,
    GDPRAccept,
    Notice,
    ShopNewIcon,
    GalallyNewIcon,
    DailyNewIcon,
    LoginDate,
    LogBonusType,
    CoinPoint,
    HomeCatType,
    ReviewState,
    LastPlayStage,
    LastPlaySubStage,
    StageRecord,  // the record of one stage, substage and difficulty (index s, u, d)
    StageAll,     // the records of every stage, substage and difficulty
    Option,
    Shop,
    EndGalleryFirst,
    Gallery,
    UnLockPanel,  // one gallery unlock flag (index g, l)
    GalleryGetMovPresent,
    Daily,
    Tuto,
    SkillTuto,
    Refile,
    HardPop,
    EasyPop,
    LastStage,
    AdventCalendar,
    AdventStage,  // the advent board of one advent type (index t)
    nMax
};

const std::vector<KeyNode>& Keys(Group group);

// A group with the index it is written or read with (only the indexed groups use one).
struct GroupAt {
    Group group = Group::nMax;
    KeyIndex index{};
};

// The composite saves of the data hub, and its load.
enum class Composite : int {
    SetSaveData,      // the player's keys
    AllSave,          // the player's keys, every stage record, the advent board
    StageSaveTail,    // what StageSave writes after the stage record(s)
    SkillTutoSave,    //
    RefileStageSave,  //
    OpenDifPopSave,   //
    ShopSave,         //
    DailySave,        //
    LoadSaveData,     // every group that is read at start-up, in reading order
    nMax
};

// The groups of a composite, in the order it writes (or reads) them.
const std::vector<GroupAt>& Groups(Composite composite);

// The key text for a pattern; "" when an index has no name.
std::string FormatKey(const char* pattern, const KeyIndex& index);

// What the store holds of the hub's keys: the value of every key the hub has written, and the
// store's revision right after. While the store still shows that revision nobody else has changed
// it, and a write can skip every key that already holds its value. When the revision has moved on
// (another writer, the store emptied or replaced), for a store that keeps none, and for the keys of a
// group not written yet since the start, every key is written (and the store skips those that hold
// their value already).
class StoredImage {
public:
    StoredImage();
    // Nothing is known any more: the next writes write every key.
    void Forget();

private:
    friend struct ImageAccess;
    UserSaveDataI m_Values;
    // By the byte offset of a key's field within UserSaveDataI (every key has a field of its own).
    std::vector<bool> m_Known;
    std::uint64_t m_Revision = 0;
};

// Writes the group's keys from data through SaveDataControl, in table order (no flush). With an
// image, only the keys whose value the store does not hold already are written (still in table
// order), and the image learns what was written.
void Write(Group group, UserSaveDataI& data, const KeyIndex& index = {}, StoredImage* image = nullptr);
// Reads the group's keys into data, bringing every value into its range.
void Read(Group group, UserSaveDataI& data, const KeyIndex& index = {});
// Every key the group writes, in order.
void ForEachKey(Group group, const KeyIndex& index, const std::function<void(const std::string&)>& visit);

}  // namespace save_schema
