// The game's only way into the preference store: a static, typed wrapper over the store of the
// current world (rt::World::current()). The application opens the store and hands it to its world
// with SetStore() before the data hub starts; every read and write of the game goes through here
// afterwards. The world is the one holder of the store: two worlds never write into each other's.
//
// Booleans are stored as the integers 1 and 0 and read back as "value > 0". Reads of an absent key
// (or of a key holding another kind) return the given default, else 0, 0.0, false or "".
// Writes change only the store's memory image until Save().
//
// Store health. The application tells the wrapper what it got when opening the store:
//   Ready      the save file opened normally (it may be new and empty: a true first run);
//   Recovered  an unreadable save file was found and kept aside, and a new empty store was made;
//   Unusable   no durable store could be opened; the store given (usually an in-memory one) loses
//              everything at exit.
// The data hub never treats an unusable store as a first run (it writes nothing at start), and the
// system root reads GetStoreState() to tell the player. Without any store (no world, or a world
// that was given none) every call is a no-op and reads return their defaults; a store given to the
// world directly (rt::World::set_prefs) counts as Ready.
#pragma once

#include <string>

#include "runtime/prefs.h"

namespace rt {
class World;
}

class SaveDataControl {
public:
    enum class eSTORE_STATE : int { None = 0, Ready, Recovered, Unusable, nMax };

    // Gives the current world (or `world`) its store; nullptr takes it back.
    static void SetStore(rt::PreferenceStore* store, eSTORE_STATE state = eSTORE_STATE::Ready);
    static void SetStore(rt::World& world, rt::PreferenceStore* store, eSTORE_STATE state = eSTORE_STATE::Ready);
    static rt::PreferenceStore* GetStore();
    static eSTORE_STATE GetStoreState();
    // A store is set and what is saved there outlives the process.
    static bool IsStoreDurable();

    static void SetInt(const std::string& key, int value);
    static void SetBool(const std::string& key, bool defaultBool);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue);
    static bool GetBool(const std::string& key);
    static float GetFloat(const std::string& key);
    static float GetFloat(const std::string& key, float defaultValue);
    static std::string GetString(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    // The key holds a value (of any kind).
    static bool HasKey(const std::string& key);

    // Makes every write since the last Save() durable at once: a process killed at any instant
    // afterwards keeps it. False when the store refused (the writes stay pending and the next Save()
    // tries again) or when there is no store. Inside a Batch it only takes note (see there).
    static bool Save();
    // Saves what is pending, then makes every save so far survive a power loss or a crash of the
    // system too: for the moments a phone syncs its storage (leaving for the background, a scene
    // change, quitting). False when either step failed or there is no store.
    static bool Sync();

    // The saves of one moment as one commit: while a Batch lives, Save() and Sync() only take note
    // and answer whether the store is working (false while its latest save failed); when the last
    // Batch goes, what was asked for is done once. A Batch lives in one call, so the commit always
    // comes.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
    // How many Save() calls failed since the store was set.
    static int GetFailedSaveCount();
    // The latest save failed, so writes are waiting for the next one; and why the store refused.
    static bool IsSaveFailing();
    static rt::StoreFault GetSaveFault();
    // Removes every key, the ads consent record included.
    static void DeleteAll();
};
