#include "runtime/clip_library.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "runtime/synth.h"

namespace rt {

namespace {
// The library whose own thread this is (builders asking for other clips there get them made at once).
thread_local const ClipLibrary* maker_of = nullptr;
// A clip longer than this (ten seconds at 44.1 kHz) counts as long; this many long ones are held.
constexpr std::size_t kLongSamples = 441000;
constexpr std::size_t kLongKept = 2;
const ClipRef kNoClip;
}  // namespace

ClipRef ClipLibrary::held(const std::string& name, Entry& e) {
    if (!e.clip) {
        ClipRef alive = e.kept.lock();
        if (!alive) return nullptr;
        e.clip = std::move(alive);
    }
    if (e.long_clip) keep_long(name);
    return e.clip;
}

void ClipLibrary::keep_long(const std::string& name) {
    if (!long_kept_.empty() && long_kept_.front() == name) return;
    long_kept_.erase(std::remove(long_kept_.begin(), long_kept_.end(), name), long_kept_.end());
    long_kept_.push_front(name);
    while (long_kept_.size() > kLongKept) {
        auto it = entries_.find(long_kept_.back());
        long_kept_.pop_back();
        if (it == entries_.end()) continue;
        Entry& e = it->second;
        if (!e.long_clip || !e.clip || e.pending || e.building) continue;
        e.kept = e.clip;
        e.clip = nullptr;
    }
}

ClipLibrary::~ClipLibrary() {
    stop_background();
}

void ClipLibrary::abandon(Entry& e) {
    if (e.pending && !e.building) publish(*e.pending, nullptr);
    // One being built is filled in by its maker, which finds the entry gone.
}

void ClipLibrary::add(const std::string& name, ClipRef clip) {
    Lock lock(mutex_);
    Entry& e = entries_[name];
    abandon(e);
    e = Entry{};
    e.clip = std::move(clip);
    e.failed = !e.clip;
}

void ClipLibrary::add_builder(const std::string& name, Builder builder) {
    Lock lock(mutex_);
    Entry& e = entries_[name];
    abandon(e);
    e = Entry{};
    e.builder = std::move(builder);
    e.failed = !e.builder;
}

void ClipLibrary::remove(const std::string& name) {
    Lock lock(mutex_);
    auto it = entries_.find(name);
    if (it == entries_.end()) return;
    abandon(it->second);
    entries_.erase(it);
}

void ClipLibrary::clear() {
    Lock lock(mutex_);
    for (auto& [name, e] : entries_)
        abandon(e);
    entries_.clear();
    queue_.clear();
}

void ClipLibrary::publish(AudioClip& pending, const ClipRef& built) {
    if (built && built->ready()) {
        pending.sample_rate = built->sample_rate;
        if (built.use_count() == 1) {
            // Nobody else has the clip the builder made (a clip is never made const): its samples move.
            pending.samples = std::move(const_cast<AudioClip&>(*built).samples);
        } else {
            pending.samples = built->samples;
        }
    }
    pending.ready_.store(true, std::memory_order_release);
}

void ClipLibrary::enqueue(Lock& /*lock*/, const std::string& name, Entry& e) {
    if (!e.pending) {
        e.pending = std::make_shared<AudioClip>();
        e.pending->name = name;
        e.pending->ready_.store(false, std::memory_order_relaxed);
        e.clip = e.pending;
    }
    if (e.queued) return;
    e.queued = true;
    queue_.push_back(name);
    if (!maker_.joinable()) maker_ = std::thread([this] { run_maker(); });
    wake_.notify_one();
}

ClipRef ClipLibrary::make(Lock& lock, const std::string& name) {
    auto it = entries_.find(name);
    Entry& e = it->second;
    e.building = true;
    e.builder_thread = std::this_thread::get_id();
    e.queued = false;
    const Builder builder = e.builder;
    const std::shared_ptr<AudioClip> pending = e.pending;
    lock.unlock();
    ClipRef built;
    try {
        built = builder ? builder() : nullptr;
    } catch (const std::exception&) {
        built = nullptr;
    }
    const bool called_off = pending && cancel_.load();
    // A clip handed out is filled in whatever became of its entry meanwhile; nobody reads it before it
    // is ready, so that needs no lock.
    if (pending) publish(*pending, called_off ? kNoClip : built);
    lock.lock();
    it = entries_.find(name);
    const bool same = it != entries_.end() && it->second.building && it->second.pending == pending;
    if (!same) {
        made_.notify_all();
        return pending ? ClipRef(pending) : built;  // replaced or removed meanwhile
    }
    Entry& now = it->second;
    now.building = false;
    if (called_off) {
        // Made afresh when it is asked for again.
        now.clip = nullptr;
        now.pending = nullptr;
    } else if (pending) {
        now.pending = nullptr;
        now.failed = !built;
    } else {
        now.clip = built;
        now.failed = !built;
    }
    // A long clip may have to be made again, so its builder stays.
    const std::size_t samples = pending ? pending->samples.size() : (built ? built->samples.size() : 0);
    now.long_clip = built && !called_off && samples > kLongSamples;
    if (built && !called_off && !now.long_clip) now.builder = nullptr;
    ClipRef result = now.clip;
    if (now.long_clip) keep_long(name);
    made_.notify_all();
    return result;
}

ClipRef ClipLibrary::get(std::string_view name) {
    Lock lock(mutex_);
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    Entry& e = it->second;
    // A builder asking for its own clip gets nothing.
    if (e.building) return e.builder_thread == std::this_thread::get_id() ? nullptr : e.clip;
    const std::string key = it->first;
    if (ClipRef c = held(key, e)) return c;
    if (e.failed) return nullptr;
    if (background_ && maker_of != this) {
        enqueue(lock, key, e);
        return e.clip;
    }
    // The builder may register or fetch other clips, which can move entries around; make() looks the
    // entry up again afterwards.
    const ClipRef made = make(lock, key);
    it = entries_.find(key);
    return it != entries_.end() && it->second.failed ? nullptr : made;
}

ClipRef ClipLibrary::get_ready(std::string_view name) {
    Lock lock(mutex_);
    const std::string key(name);
    for (;;) {
        auto it = entries_.find(key);
        if (it == entries_.end()) return nullptr;
        Entry& e = it->second;
        if (e.failed) return nullptr;
        if (ClipRef c = held(key, e); c && c->ready()) return c;
        if (e.building) {
            // Its own builder asking for it gets nothing; anyone else waits for it.
            if (e.builder_thread == std::this_thread::get_id()) return nullptr;
            made_.wait(lock);
            continue;
        }
        const ClipRef made = make(lock, key);
        it = entries_.find(key);
        if (it == entries_.end() || it->second.failed) return nullptr;
        if (made && made->ready()) return made;
    }
}

bool ClipLibrary::contains(std::string_view name) const {
    Lock lock(mutex_);
    return entries_.find(name) != entries_.end();
}

bool ClipLibrary::is_built(std::string_view name) const {
    Lock lock(mutex_);
    auto it = entries_.find(name);
    if (it == entries_.end() || it->second.failed) return false;
    const ClipRef c = it->second.clip ? it->second.clip : it->second.kept.lock();
    return c && c->ready();
}

void ClipLibrary::build_all() {
    for (const std::string& n : names())
        get_ready(n);
}

std::vector<std::string> ClipLibrary::names() const {
    Lock lock(mutex_);
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [n, e] : entries_) out.push_back(n);
    return out;
}

void ClipLibrary::set_background(bool on) {
    if (!on) {
        stop_background();
        return;
    }
    Lock lock(mutex_);
    background_ = true;
}

bool ClipLibrary::background() const {
    Lock lock(mutex_);
    return background_;
}

void ClipLibrary::prefetch(const std::vector<std::string>& names) {
    Lock lock(mutex_);
    if (!background_) return;
    for (const std::string& n : names) {
        auto it = entries_.find(n);
        if (it == entries_.end()) continue;
        Entry& e = it->second;
        if (e.clip || e.failed || e.building || !e.kept.expired()) continue;
        enqueue(lock, it->first, e);
    }
}

void ClipLibrary::stop_background() {
    std::thread maker;
    {
        Lock lock(mutex_);
        background_ = false;
        quit_ = true;
        cancel_.store(true);
        // What is still queued is made afresh when asked for again; what was handed out stays silent.
        for (const std::string& n : queue_) {
            auto it = entries_.find(n);
            if (it == entries_.end() || !it->second.queued || it->second.building) continue;
            Entry& e = it->second;
            abandon(e);
            e.queued = false;
            e.clip = nullptr;
            e.pending = nullptr;
        }
        queue_.clear();
        maker = std::move(maker_);
        wake_.notify_all();
    }
    if (maker.joinable()) maker.join();
    Lock lock(mutex_);
    quit_ = false;
    cancel_.store(false);
}

void ClipLibrary::run_maker() {
    maker_of = this;
    synth::set_cancel_flag(&cancel_);
    Lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
        if (quit_) break;
        const std::string name = queue_.front();
        queue_.pop_front();
        auto it = entries_.find(name);
        if (it == entries_.end() || !it->second.queued || it->second.building || !it->second.pending) continue;
        make(lock, name);
    }
    synth::set_cancel_flag(nullptr);
    maker_of = nullptr;
}

ClipLibrary& ClipLibrary::shared() {
    static ClipLibrary library;
    return library;
}

}  // namespace rt
