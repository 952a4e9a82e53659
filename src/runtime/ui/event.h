// A list of listeners that a UI element calls when something happens to it (a
// click, a new value). Invoking walks a copy of the list, so a listener may add
// or remove listeners, or destroy the element, while the event is being sent.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace rt {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for remove().
    int add(Listener fn) {
        const int id = next_id_++;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void remove(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->id == id) {
                listeners_.erase(it);
                return;
            }
        }
    }
    void remove_all() { listeners_.clear(); }
    std::size_t size() const { return listeners_.size(); }
    bool empty() const { return listeners_.empty(); }

    void invoke(Args... args) const {
        const auto copy = listeners_;
        for (const auto& l : copy) {
            if (l.fn) l.fn(args...);
        }
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int next_id_ = 1;
};

}  // namespace rt
