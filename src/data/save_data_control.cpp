#include "data/save_data_control.h"

rt::PreferenceStore* SaveDataControl::store_ = nullptr;
SaveDataControl::eSTORE_STATE SaveDataControl::state_ = SaveDataControl::eSTORE_STATE::None;
int SaveDataControl::failed_saves_ = 0;
bool SaveDataControl::save_failing_ = false;
int SaveDataControl::batch_depth_ = 0;
bool SaveDataControl::save_held_ = false;
bool SaveDataControl::sync_held_ = false;

void SaveDataControl::SetStore(rt::PreferenceStore* store, eSTORE_STATE state) {
    store_ = store;
    state_ = store ? state : eSTORE_STATE::None;
    failed_saves_ = 0;
    save_failing_ = false;
    save_held_ = false;
    sync_held_ = false;
}

rt::PreferenceStore* SaveDataControl::GetStore() {
    return store_;
}

SaveDataControl::eSTORE_STATE SaveDataControl::GetStoreState() {
    return state_;
}

bool SaveDataControl::IsStoreDurable() {
    return store_ && (state_ == eSTORE_STATE::Ready || state_ == eSTORE_STATE::Recovered);
}

void SaveDataControl::SetInt(const std::string& key, int value) {
    if (store_) store_->set_int(key, value);
}

void SaveDataControl::SetBool(const std::string& key, bool defaultBool) {
    if (store_) store_->set_int(key, defaultBool ? 1 : 0);
}

void SaveDataControl::SetFloat(const std::string& key, float value) {
    if (store_) store_->set_float(key, value);
}

void SaveDataControl::SetString(const std::string& key, const std::string& value) {
    if (store_) store_->set_string(key, value);
}

int SaveDataControl::GetInt(const std::string& key) {
    return GetInt(key, 0);
}

int SaveDataControl::GetInt(const std::string& key, int defaultValue) {
    return store_ ? store_->get_int(key, defaultValue) : defaultValue;
}

bool SaveDataControl::GetBool(const std::string& key) {
    return GetInt(key, 0) > 0;
}

float SaveDataControl::GetFloat(const std::string& key) {
    return GetFloat(key, 0.0f);
}

float SaveDataControl::GetFloat(const std::string& key, float defaultValue) {
    return store_ ? store_->get_float(key, defaultValue) : defaultValue;
}

std::string SaveDataControl::GetString(const std::string& key) {
    return GetString(key, std::string());
}

std::string SaveDataControl::GetString(const std::string& key, const std::string& defaultValue) {
    return store_ ? store_->get_string(key, defaultValue) : defaultValue;
}

bool SaveDataControl::HasKey(const std::string& key) {
    return store_ && store_->has_key(key);
}

bool SaveDataControl::Save() {
    if (!store_) return false;
    if (batch_depth_ > 0) {
        save_held_ = true;
        return !save_failing_;
    }
    save_failing_ = !store_->save();
    if (save_failing_) ++failed_saves_;
    return !save_failing_;
}

bool SaveDataControl::Sync() {
    if (!store_) return false;
    if (batch_depth_ > 0) {
        save_held_ = true;
        sync_held_ = true;
        return !save_failing_;
    }
    const bool saved = Save();
    const bool synced = store_->sync();
    return saved && synced;
}

SaveDataControl::Batch::Batch() {
    ++batch_depth_;
}

SaveDataControl::Batch::~Batch() {
    if (--batch_depth_ > 0) return;
    const bool save = save_held_;
    const bool sync = sync_held_;
    save_held_ = false;
    sync_held_ = false;
    if (sync) {
        Sync();
    } else if (save) {
        Save();
    }
}

int SaveDataControl::GetFailedSaveCount() {
    return failed_saves_;
}

bool SaveDataControl::IsSaveFailing() {
    // Also a save made straight on the store (the ads consent record has its own).
    return store_ && (save_failing_ || store_->last_fault() != rt::StoreFault::None);
}

rt::StoreFault SaveDataControl::GetSaveFault() {
    if (!IsSaveFailing()) return rt::StoreFault::None;
    const rt::StoreFault fault = store_->last_fault();
    return fault == rt::StoreFault::None ? rt::StoreFault::Other : fault;
}

void SaveDataControl::DeleteAll() {
    if (store_) store_->delete_all();
}
