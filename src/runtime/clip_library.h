// A registry of audio clips by name. Clips may be registered ready-made or as a
// builder that synthesises them the first time they are asked for, so start-up
// only pays for the sounds a session actually plays.
//
// Made in the background (set_background): a clip asked for before it exists is handed out at
// once, still being made (AudioClip::ready() false), and a thread of the library's own makes it,
// in the order the clips were asked for. Sources and the mixer play such a clip from the moment it
// is ready, so no frame waits for a sound to be synthesised. prefetch() asks ahead of time.
// Without the background every clip is made on first use by the thread that asks, as it always was
// (tests, and offline mixing that must come out the same on every run).
//
// Long clips (music) are large: the library keeps only the two asked for last; any other stays as long
// as something plays or holds it, and is made again when it is asked for after that.
//
// Thread safety: every member may be called from any thread. A builder runs without the library
// locked and may ask the library for other clips; on the library's own thread those are made
// there and then.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/audio.h"

namespace rt {

class ClipLibrary {
public:
    using Builder = std::function<ClipRef()>;

    ClipLibrary() = default;
    ~ClipLibrary();
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    // Registering a name again replaces the clip or builder (a built clip is dropped; one still being
    // made is handed out silent, so nothing waits for it).
    void add(const std::string& name, ClipRef clip);
    void add_builder(const std::string& name, Builder builder);
    void remove(const std::string& name);
    void clear();

    // The clip for a name, building it on first use; nullptr when the name is
    // unknown, its builder gives nothing or throws, or the builder asks for its
    // own name while building. A failed build is not retried.
    // In the background a clip not made yet comes back still being made; should its builder give
    // nothing, it ends up ready and silent.
    ClipRef get(std::string_view name);
    // The clip, ready: made now by the calling thread if it is not yet (waiting for the library's
    // thread when that is making it).
    ClipRef get_ready(std::string_view name);
    bool contains(std::string_view name) const;
    // True once the clip exists and is ready (registered ready-made or built).
    bool is_built(std::string_view name) const;
    // Builds everything still pending (a loading screen may call this).
    void build_all();
    std::vector<std::string> names() const;

    // Background making on or off. Turning it off stops the library's thread (see stop_background).
    void set_background(bool on);
    bool background() const;
    // Asks for the clips ahead of time: in the background they are queued to be made, else nothing.
    void prefetch(const std::vector<std::string>& names);
    // Calls off the clip being made and everything still queued, and waits (briefly) for the library's
    // thread to end. What was handed out and not made is left silent; later requests make those clips
    // afresh.
    void stop_background();

    // The game's library, for code that has no other way to reach one.
    static ClipLibrary& shared();

private:
    struct Entry {
        ClipRef clip;                        // built, or handed out while being made (then `pending`)
        std::weak_ptr<const AudioClip> kept;  // a long clip the library no longer holds itself
        std::shared_ptr<AudioClip> pending;  // the clip being made, to be filled in when it is
        Builder builder;
        bool building = false;
        std::thread::id builder_thread;  // who is building it
        bool queued = false;
        bool failed = false;
        bool long_clip = false;
    };
    using Lock = std::unique_lock<std::mutex>;

    // Makes the entry's clip on this thread; the lock is let go while the builder runs.
    ClipRef make(Lock& lock, const std::string& name);
    // Fills a handed-out clip with what was built (or leaves it silent) and marks it ready.
    static void publish(AudioClip& pending, const ClipRef& built);
    // A handed-out clip of an entry that is going away: it is made no more, and silent.
    void abandon(Entry& e);
    void enqueue(Lock& lock, const std::string& name, Entry& e);
    // The entry's clip if it still exists (a long one comes back among those the library holds).
    ClipRef held(const std::string& name, Entry& e);
    // A long clip was asked for or made: it is held, and the oldest beyond the two kept is let go.
    void keep_long(const std::string& name);
    void run_maker();

    mutable std::mutex mutex_;
    std::condition_variable made_;  // an entry stopped building
    std::condition_variable wake_;  // work for the library's thread
    std::map<std::string, Entry, std::less<>> entries_;
    std::deque<std::string> queue_;
    std::deque<std::string> long_kept_;  // the long clips held, the latest first
    std::thread maker_;
    bool background_ = false;
    bool quit_ = false;
    std::atomic<bool> cancel_{false};
};

}  // namespace rt
