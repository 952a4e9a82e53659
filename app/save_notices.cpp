#include "app/save_notices.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/text_manager.h"
#include "data/save_data_control.h"
#include "platform/paths.h"
#include "platform/sqlite_prefs.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"

namespace app {

namespace {

using ID = SaveNoticeText::ID;

// The strip, in the canvas's reference pixels (828 x 1792, origin at the centre).
constexpr float kStripY = 776.0f;  // flush with the top edge
constexpr rt::Vec2 kStripSize{828.0f, 240.0f};
constexpr rt::Vec2 kTextBox{780.0f, 224.0f};
constexpr float kLargestFontPx = 36.0f;
constexpr float kReadableFontPx = 34.0f;
constexpr float kSmallestFontPx = rt::kMinReadablePx;

// A notice the strip must show, for an open that did not go cleanly.
ID NoticeFor(rt::PrefsOpenReport::Problem problem) {
    using Problem = rt::PrefsOpenReport::Problem;
    switch (problem) {
        case Problem::MovedAside:
            return ID::SAVE_MOVED_ASIDE;
        case Problem::InUse:
            return ID::SAVE_IN_USE;
        case Problem::Foreign:
            return ID::SAVE_FOREIGN;
        case Problem::Busy:
            return ID::SAVE_BUSY;
        case Problem::ReadOnly:
            return ID::SAVE_READ_ONLY;
        case Problem::Full:
            return ID::SAVE_FULL;
        case Problem::Failed:
            return ID::SAVE_CANNOT_OPEN;
        case Problem::None:
            break;
    }
    return ID::UNKNOWN;
}

ID RetryNoticeFor(rt::StoreFault fault) {
    switch (fault) {
        case rt::StoreFault::Busy:
            return ID::SAVE_RETRY_BUSY;
        case rt::StoreFault::Full:
            return ID::SAVE_RETRY_FULL;
        case rt::StoreFault::ReadOnly:
            return ID::SAVE_RETRY_READ_ONLY;
        case rt::StoreFault::None:
        case rt::StoreFault::Other:
            break;
    }
    return ID::SAVE_RETRY_OTHER;
}

// The kept-notices file: one line "NAME SECONDS" per notice still to be shown, with how long it has been
// on screen so far, and the line "FAILING" while the saves of the running process fail.
constexpr const char* kFailingMark = "FAILING";

struct KeptFile {
    std::vector<std::pair<ID, float>> notices;
    bool failing = false;
};

KeptFile ReadKept(const std::string& file) {
    KeptFile kept;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        float shown = 0.0f;
        words >> name;
        if (name == kFailingMark) {
            kept.failing = true;
            continue;
        }
        const ID id = SaveNoticeText::IdFromName(name);
        if (id == ID::UNKNOWN || !(words >> shown) || !(shown >= 0.0f && shown < kNoticeSeconds)) continue;
        bool known = false;
        for (const auto& k : kept.notices)
            known = known || k.first == id;
        if (!known) kept.notices.emplace_back(id, shown);
    }
    return kept;
}

// Replaces the file as a whole (a new file renamed over it); an empty list removes it.
void WriteKeptFile(const std::string& file, const KeptFile& kept) {
    if (file.empty()) return;
    if (kept.notices.empty() && !kept.failing) {
        std::remove(file.c_str());
        return;
    }
    const std::string temp = file + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const auto& [id, shown] : kept.notices)
            out << SaveNoticeText::NameOf(id) << ' ' << shown << '\n';
        if (kept.failing) out << kFailingMark << '\n';
        out.flush();
        if (!out) {
            std::cerr << "quillory: cannot write " << temp << "; a notice may not be shown again\n";
            std::remove(temp.c_str());
            return;
        }
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) std::remove(temp.c_str());
}

// The notices that come back at the next start until they have been seen.
bool IsKept(ID id) {
    return id == ID::SAVE_MOVED_ASIDE || id == ID::SAVE_LAST_SESSION_LOST;
}

}  // namespace

std::unique_ptr<rt::PreferenceStore> OpenSaveStore(const Options& o, StoreStatus& status) {
    status = StoreStatus{};
    status.path = o.save_path.empty() ? rt::default_save_path() : o.save_path;
    rt::PrefsOpenReport report;
    std::unique_ptr<rt::SqlitePrefs> store = rt::SqlitePrefs::open(status.path, report);
    const ID opened = NoticeFor(report.problem);
    if (!store) {
        status.usable = false;
        if (opened != ID::UNKNOWN) status.notices.push_back(opened);
        std::cerr << "quillory: playing without saving: progress in this session will not be kept\n";
        status.state = SaveDataControl::eSTORE_STATE::Unusable;
        return std::make_unique<rt::MemoryPrefs>();
    }

    // This process holds the save: notices kept by an earlier run come back, after what this start found.
    status.kept_file = status.path + ".notices";
    KeptFile kept = ReadKept(status.kept_file);
    auto keep = [&kept](ID id) {
        for (auto& k : kept.notices) {
            if (k.first == id) {
                k.second = 0.0f;
                return;
            }
        }
        kept.notices.emplace_back(id, 0.0f);
    };
    if (kept.failing) keep(ID::SAVE_LAST_SESSION_LOST);
    kept.failing = false;
    if (IsKept(opened)) keep(opened);
    WriteKeptFile(status.kept_file, kept);
    if (opened != ID::UNKNOWN) status.notices.push_back(opened);
    for (const auto& k : kept.notices) {
        if (k.first != opened) status.notices.push_back(k.first);
    }

    status.state = report.moved_aside ? SaveDataControl::eSTORE_STATE::Recovered : SaveDataControl::eSTORE_STATE::Ready;
    return store;
}

void CloseSaveStore(rt::PreferenceStore& store, const StoreStatus& status) {
    if (status.kept_file.empty()) return;
    if (store.has_pending_changes()) {
        // Quitting is worth a short wait for another program to let go of the file.
        if (auto* sqlite = dynamic_cast<rt::SqlitePrefs*>(&store)) sqlite->set_lock_wait(2000);
        store.save();
    }
    const bool lost = store.has_pending_changes();
    if (lost) std::cerr << "quillory: the last changes could not be saved to " << status.path << "\n";
    KeptFile kept = ReadKept(status.kept_file);
    if (kept.failing == lost) return;
    kept.failing = lost;
    WriteKeptFile(status.kept_file, kept);
}

void InstallSaveNotices(rt::World& world, const StoreStatus& status) {
    rt::Object* root = world.create("SaveNotice");
    root->set_persistent(true);
    auto* canvas = root->add<rt::Canvas>();
    canvas->sorting_order = 32000;
    root->add<SaveNotices>(status);
}

SaveNotices::SaveNotices(const StoreStatus& status) : kept_file_(status.kept_file) {
    const KeptFile kept = kept_file_.empty() ? KeptFile{} : ReadKept(kept_file_);
    kept_ = kept.notices;
    for (ID id : status.notices) {
        float left = kNoticeSeconds;
        bool is_kept = false;
        for (const auto& [k, shown] : kept_) {
            if (k == id) {
                left = kNoticeSeconds - shown;
                is_kept = true;
            }
        }
        queue_.push_back({id, left, is_kept});
    }
}

void SaveNotices::on_start() {
    rt::Object* strip = object()->create_child("Strip");
    strip->set_local_position({0, kStripY, 0});
    auto* bg = strip->add<rt::UiImage>();
    bg->color = rt::Color(0.2f, 0.1f, 0.15f, 1.0f);
    bg->raycast_target = false;
    bg->rect()->size = kStripSize;
    rt::Object* label = strip->create_child("Text");
    auto* t = label->add<rt::UiText>();
    t->wrap = true;
    t->color = rt::Color::white();
    t->raycast_target = false;
    t->rect()->size = kTextBox;
    strip_ = strip;
    text_ = t;
    strip->set_active(false);
    on_step(0.0f);
}

float SaveNotices::FitFontPx(const rt::World& world, const std::string& text, rt::FontFace face) {
    // Fitted with some room to spare: glyph sizes are whole pixels on screen, so a small window draws
    // the text a little wider than the reference size measures.
    const rt::Vec2 box = kTextBox * 0.92f;
    const auto fits = [&](float px, float wrap) {
        const rt::Vec2 size = world.text_metrics().measure(text, px, face, wrap);
        return size.x <= box.x && size.y <= box.y;
    };
    // Best with each of the text's own lines on one line of the strip, as long as that stays readable;
    // otherwise wrapped, as large as fits.
    for (float px = kLargestFontPx; px >= kReadableFontPx; px -= 1.0f) {
        if (fits(px, 0.0f)) return px;
    }
    float px = kLargestFontPx;
    while (px > kSmallestFontPx && !fits(px, box.x))
        px -= 1.0f;
    return px;
}

void SaveNotices::Show(ID id) {
    rt::Object* strip = strip_.get();
    rt::UiText* text = text_.get();
    if (!strip || !text) return;
    if (id == ID::UNKNOWN) {
        strip->set_active(false);
        showing_ = id;
        return;
    }
    strip->set_active(true);
    if (id == showing_) return;
    showing_ = id;
    const TextManager::LANGUAGE lang = TextManager::CurrentLanguage();
    text->face = TextManager::FontFaceFor(lang);
    text->set_text(SaveNoticeText::Get(id, lang));
    text->font_px = FitFontPx(*world(), text->text(), text->face);
}

void SaveNotices::WriteKept() const {
    WriteKeptFile(kept_file_, {kept_, failing_});
}

void SaveNotices::on_step(float dt) {
    // A save that failed is tried again every second until the store takes it.
    if (SaveDataControl::IsSaveFailing()) {
        if (!failing_) {
            failing_ = true;
            retry_in_ = kRetrySeconds;
            WriteKept();
        }
        retry_in_ -= dt;
        if (retry_in_ <= 0.0f) {
            retry_in_ = kRetrySeconds;
            SaveDataControl::Save();
        }
    }
    if (failing_ && !SaveDataControl::IsSaveFailing()) {
        failing_ = false;
        resumed_left_ = kResumedSeconds;
        WriteKept();
    }

    if (failing_) {
        Show(RetryNoticeFor(SaveDataControl::GetSaveFault()));
        return;
    }
    if (resumed_left_ > 0.0f) {
        Show(ID::SAVE_RESUMED);
        resumed_left_ -= dt;
        return;
    }
    while (!queue_.empty() && queue_.front().seconds_left <= 0.0f) {
        const Queued done = queue_.front();
        queue_.erase(queue_.begin());
        if (!done.kept) continue;
        std::erase_if(kept_, [&done](const auto& k) { return k.first == done.id; });
        WriteKept();
    }
    if (queue_.empty()) {
        Show(ID::UNKNOWN);
        return;
    }
    Queued& front = queue_.front();
    Show(front.id);
    front.seconds_left -= dt;
    if (front.kept) {
        for (auto& k : kept_) {
            if (k.first == front.id) k.second += dt;
        }
    }
}

void SaveNotices::on_destroy() {
    // How long the kept notices have been shown, for the next start.
    if (!kept_file_.empty()) WriteKept();
}

void SaveNotices::expose(rt::Exposed& out) const {
    out.add("notice", std::string(SaveNoticeText::NameOf(showing_)));
    out.add("failing", failing_);
}

}  // namespace app
