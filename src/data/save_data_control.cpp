/*
 * Passes typed reads and writes to the preference store of the current world and keeps count of
 * how its saves went. Each call looks the store up afresh, so a change of world takes effect at
 * the next call, and a missing store gives a default or does nothing. The figures live in the
 * world's services and belong to one store pointer. Save() and Sync() reach the store only while
 * no batch is open; inside one they leave flags, and the end of the outermost Batch turns these
 * into a single commit.
 */
#include "data/save_data_control.h"

#include "runtime/world.h"

namespace {

// What the wrapper knows of the store its world holds, kept beside it in the world.
struct StoreHealth {
    const rt::PreferenceStore* store = nullptr;  // the store the figures below are about
    SaveDataControl::eSTORE_STATE state = SaveDataControl::eSTORE_STATE::Ready;
    int failed_saves = 0;
    bool save_failing = false;
    // Open batches, and what they were asked for.
    int batch_depth = 0;
    bool save_held = false;
    bool sync_held = false;
};

rt::PreferenceStore* StoreOf(rt::World* world) {
    return world && world->prefs_given() ? &world->prefs() : nullptr;
}

// The current world's store, or nullptr.
rt::PreferenceStore* Store() {
    return StoreOf(rt::World::current());
}

// The health of the current world's store (which must exist); fresh figures for a store the
// wrapper was not told about.
StoreHealth& Health() {
    rt::World& world = *rt::World::current();
    StoreHealth& health = world.services().get<StoreHealth>();
    // A store put into the world without SetStore() differs from the recorded pointer, so the
    // figures restart: Ready, no failures, no open batch.
    if (const rt::PreferenceStore* store = StoreOf(&world); health.store != store) health = StoreHealth{store};
    return health;
}

}  // namespace

void SaveDataControl::SetStore(rt::PreferenceStore* store, eSTORE_STATE state) {
    if (rt::World* world = rt::World::current()) SetStore(*world, store, state);
}

void SaveDataControl::SetStore(rt::World& world, rt::PreferenceStore* store, eSTORE_STATE state) {
    world.set_prefs(store);
    // The new record also drops the batch depth and the held requests, so a Batch that outlives
    // the change finds depth 0 at its end and commits nothing.
    world.services().get<StoreHealth>() = StoreHealth{store, store ? state : eSTORE_STATE::None};
}

rt::PreferenceStore* SaveDataControl::GetStore() {
    return Store();
}

SaveDataControl::eSTORE_STATE SaveDataControl::GetStoreState() {
    return Store() ? Health().state : eSTORE_STATE::None;
}

bool SaveDataControl::IsStoreDurable() {
    const eSTORE_STATE state = GetStoreState();
    return state == eSTORE_STATE::Ready || state == eSTORE_STATE::Recovered;
}

void SaveDataControl::SetInt(const std::string& key, int value) {
    if (rt::PreferenceStore* store = Store()) store->set_int(key, value);
}

void SaveDataControl::SetBool(const std::string& key, bool defaultBool) {
    if (rt::PreferenceStore* store = Store()) store->set_int(key, defaultBool ? 1 : 0);
}

void SaveDataControl::SetFloat(const std::string& key, float value) {
    if (rt::PreferenceStore* store = Store()) store->set_float(key, value);
}

void SaveDataControl::SetString(const std::string& key, const std::string& value) {
    if (rt::PreferenceStore* store = Store()) store->set_string(key, value);
}

int SaveDataControl::GetInt(const std::string& key) {
    return GetInt(key, 0);
}

int SaveDataControl::GetInt(const std::string& key, int defaultValue) {
    const rt::PreferenceStore* store = Store();
    return store ? store->get_int(key, defaultValue) : defaultValue;
}

bool SaveDataControl::GetBool(const std::string& key) {
    // Numbers other than 1 and 0 count too: a stored 5 reads as true, a stored -1 as false.
    return GetInt(key, 0) > 0;
}

float SaveDataControl::GetFloat(const std::string& key) {
    return GetFloat(key, 0.0f);
}

float SaveDataControl::GetFloat(const std::string& key, float defaultValue) {
    const rt::PreferenceStore* store = Store();
    return store ? store->get_float(key, defaultValue) : defaultValue;
}

std::string SaveDataControl::GetString(const std::string& key) {
    return GetString(key, std::string());
}

std::string SaveDataControl::GetString(const std::string& key, const std::string& defaultValue) {
    const rt::PreferenceStore* store = Store();
    return store ? store->get_string(key, defaultValue) : defaultValue;
}

bool SaveDataControl::HasKey(const std::string& key) {
    const rt::PreferenceStore* store = Store();
    return store && store->has_key(key);
}

bool SaveDataControl::Save() {
    rt::PreferenceStore* store = Store();
    if (!store) return false;
    StoreHealth& health = Health();
    if (health.batch_depth > 0) {
        health.save_held = true;
        return !health.save_failing;
    }
    // An attempt overwrites save_failing but only adds to failed_saves: after two failures and a
    // success the count is 2 and the flag is false.
    const bool saved = store->save();
    health.save_failing = !saved;
    if (!saved) ++health.failed_saves;
    return saved;
}

bool SaveDataControl::Sync() {
    rt::PreferenceStore* store = Store();
    if (!store) return false;
    StoreHealth& health = Health();
    if (health.batch_depth > 0) {
        health.save_held = true;
        health.sync_held = true;
        return !health.save_failing;
    }
    const bool saved = Save();
    // Runs even when the save just failed, since earlier saves may still wait for it; the result
    // is false all the same.
    const bool synced = store->sync();
    return saved && synced;
}

SaveDataControl::Batch::Batch() {
    if (Store()) ++Health().batch_depth;
}

SaveDataControl::Batch::~Batch() {
    if (!Store()) return;
    StoreHealth& health = Health();
    // Depth 0 means this batch is not counted in the present figures, for instance after a
    // SetStore(); counting down would give -1. With two nested batches the inner end goes from 2
    // to 1 and returns, and the outer one reaches 0 and goes on.
    if (health.batch_depth == 0 || --health.batch_depth > 0) return;
    const bool save = health.save_held;
    const bool sync = health.sync_held;
    health.save_held = false;
    health.sync_held = false;
    // Sync() saves first, so it also covers a held Save(). The depth is 0 by now, so these calls
    // reach the store instead of leaving a note again.
    if (sync) {
        Sync();
    } else if (save) {
        Save();
    }
}

int SaveDataControl::GetFailedSaveCount() {
    return Store() ? Health().failed_saves : 0;
}

bool SaveDataControl::IsSaveFailing() {
    // Also a save made straight on the store (the ads consent record has its own).
    const rt::PreferenceStore* store = Store();
    return store && (Health().save_failing || store->last_fault() != rt::StoreFault::None);
}

rt::StoreFault SaveDataControl::GetSaveFault() {
    if (!IsSaveFailing()) return rt::StoreFault::None;
    const rt::StoreFault fault = Store()->last_fault();
    // Save() can have failed without the store naming a fault; Other keeps the answer in line with
    // IsSaveFailing().
    return fault == rt::StoreFault::None ? rt::StoreFault::Other : fault;
}

void SaveDataControl::DeleteAll() {
    if (rt::PreferenceStore* store = Store()) store->delete_all();
}
