// The save store as the application opens and closes it, and what the player is told about it: a strip
// across the top of the screen with one short text of the save notice table at a time.
//
// At start the strip shows what opening the store found (a file moved aside, another copy of the game on
// the same save, another program's database, a file that cannot be opened), each for ten seconds. During
// play, while saves fail, it says why and that the game keeps trying; the strip retries the save every
// second, so the changes waiting in the store are written as soon as it accepts them, and it says so.
//
// Notices the player may have missed are kept in "<save>.notices" beside the save until they have been
// on screen for ten seconds in all, counted over as many starts as it takes: a file moved aside, and a run
// that ended while its saves were failing (the file marks that while saves fail). Only the process that
// holds the save touches that file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "base/save_notice_text.h"
#include "data/save_data_control.h"
#include "runtime/component.h"
#include "runtime/draw.h"
#include "runtime/handle.h"

namespace rt {
class PreferenceStore;
class UiText;
class World;
}  // namespace rt

namespace app {

struct StoreStatus {
    std::string path;
    bool usable = true;                       // false: running on an in-memory store, nothing is saved
    std::string kept_file;                    // "<save>.notices" when this process holds the save, else ""
    std::vector<SaveNoticeText::ID> notices;  // what opening the store found, to show at start
    // What the world is told of the store with it (SaveDataControl::SetStore).
    SaveDataControl::eSTORE_STATE state = SaveDataControl::eSTORE_STATE::Ready;
};

// Opens the save store named by the options (or the default one), for the application to hand to its
// world. A store that cannot be used leaves the game on an in-memory store, and status says what to tell.
std::unique_ptr<rt::PreferenceStore> OpenSaveStore(const Options& options, StoreStatus& status);

// The last save at exit, once the world is gone: waits a little for a locked file. A save that still
// fails is marked for the next start.
void CloseSaveStore(rt::PreferenceStore& store, const StoreStatus& status);

// Puts the notice strip into the world.
void InstallSaveNotices(rt::World& world, const StoreStatus& status);

// How long one notice is shown, and how long a kept one must have been shown in all.
inline constexpr float kNoticeSeconds = 10.0f;
// How long "saving works again" is shown, and how often a failing save is retried.
inline constexpr float kResumedSeconds = 4.0f;
inline constexpr float kRetrySeconds = 1.0f;

// The notice strip (on the persistent object "SaveNotice").
class SaveNotices : public rt::Component {
public:
    explicit SaveNotices(const StoreStatus& status);

    // The notice on screen, or UNKNOWN when the strip is hidden.
    SaveNoticeText::ID Showing() const { return showing_; }

    void on_start() override;
    void on_step(float dt) override;
    void on_destroy() override;
    void expose(rt::Exposed& out) const override;

    // The largest font size, in reference pixels, at which text fits the strip.
    static float FitFontPx(const rt::World& world, const std::string& text, rt::FontFace face);

private:
    struct Queued {
        SaveNoticeText::ID id;
        float seconds_left;
        bool kept;
    };

    void Show(SaveNoticeText::ID id);
    void WriteKept() const;

    std::string kept_file_;
    std::vector<Queued> queue_;
    std::vector<std::pair<SaveNoticeText::ID, float>> kept_;  // kept notices and how long they were shown
    bool failing_ = false;
    float retry_in_ = kRetrySeconds;
    float resumed_left_ = 0.0f;
    SaveNoticeText::ID showing_ = SaveNoticeText::ID::UNKNOWN;
    rt::Handle<rt::Object> strip_;
    rt::Handle<rt::UiText> text_;
};

}  // namespace app
