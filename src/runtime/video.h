// Video clips: the project's own animated sequences, registered by name.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace rt {

struct VideoClip;

class VideoLibrary {
public:
    void add(const std::string& name, std::shared_ptr<const VideoClip> clip) { clips_[name] = std::move(clip); }
    std::shared_ptr<const VideoClip> find(const std::string& name) const {
        auto it = clips_.find(name);
        return it == clips_.end() ? nullptr : it->second;
    }

private:
    std::map<std::string, std::shared_ptr<const VideoClip>> clips_;
};

}  // namespace rt
