// Audio: clips of samples and the device that mixes them. The runtime's sources
// keep their own play position; the device only renders what they ask for.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rt {

struct AudioClip {
    std::string name;
    int sample_rate = 44100;
    std::vector<float> samples;  // mono, -1..1
    double length_seconds() const {
        return sample_rate > 0 ? static_cast<double>(samples.size()) / sample_rate : 0.0;
    }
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
