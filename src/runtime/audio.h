// Audio: clips of samples and the device that mixes them. The runtime's sources
// keep their own play position; the device only renders what they ask for.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class ClipLibrary;

// A clip may be handed out while it is still being made on another thread (see ClipLibrary): until
// ready() it has no length and its samples and sample rate must not be read; once ready it never
// changes again. Every clip made any other way is ready from the start.
struct AudioClip {
    std::string name;
    int sample_rate = 44100;
    std::vector<float> samples;  // mono, -1..1

    AudioClip() = default;
    AudioClip(const AudioClip& other)
        : name(other.name), sample_rate(other.sample_rate), samples(other.samples), ready_(other.ready()) {}
    AudioClip& operator=(const AudioClip& other) {
        name = other.name;
        sample_rate = other.sample_rate;
        samples = other.samples;
        ready_.store(other.ready(), std::memory_order_release);
        return *this;
    }

    bool ready() const { return ready_.load(std::memory_order_acquire); }
    double length_seconds() const {
        return ready() && sample_rate > 0 ? static_cast<double>(samples.size()) / sample_rate : 0.0;
    }

private:
    friend class ClipLibrary;
    std::atomic<bool> ready_{true};
};
using ClipRef = std::shared_ptr<const AudioClip>;

// The mixer behind the sources. This base class is the silent twin: it accepts
// everything and plays nothing (no audio device, servers, CI, headless).
class AudioDevice {
public:
    using Voice = int;
    virtual ~AudioDevice() = default;
    virtual bool available() const { return false; }
    // Starts a voice; 0 means none could be started.
    virtual Voice start(const ClipRef& /*clip*/, bool /*loop*/, float /*volume*/, float /*pitch*/,
                        double /*offset_seconds*/) {
        return 0;
    }
    virtual void update(Voice /*v*/, float /*volume*/, float /*pitch*/, bool /*paused*/) {}
    virtual void stop(Voice /*v*/) {}
    // Suspends or resumes the whole device (application pause).
    virtual void suspend_all(bool /*suspended*/) {}
};

}  // namespace rt
