// The services a world carries for the code above the runtime: one object of each type, made on
// first use and owned by the world, so that two worlds never share one. A folder that needs state
// for the whole game (the random source, the results log, a hook between two components) keeps it
// in a small struct of its own and reaches it as `world.services().get<MyState>()`.
//
// Objects go in the reverse order of their making, after every component of the world has heard
// its on_destroy; a destructor may still reach the world's other services.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace rt {

class Services {
public:
    Services() = default;
    ~Services() { clear(); }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // The object of type T, default-constructed on first use.
    template <class T>
    T& get() {
        if (T* found = find<T>()) return *found;
        auto made = std::make_unique<T>();
        T* raw = made.get();
        entries_.push_back(Entry{key<T>(), Owned(made.release(), [](void* p) { delete static_cast<T*>(p); })});
        return *raw;
    }
    // The object of type T, or nullptr when none was made.
    template <class T>
    T* find() const {
        for (const Entry& e : entries_) {
            if (e.key == key<T>()) return static_cast<T*>(e.object.get());
        }
        return nullptr;
    }
    // Every object goes, the latest first.
    void clear() {
        while (!entries_.empty()) {
            Owned last = std::move(entries_.back().object);
            entries_.pop_back();
            last.reset();
        }
    }

private:
    using Owned = std::unique_ptr<void, void (*)(void*)>;
    struct Entry {
        const void* key;
        Owned object;
    };
    // One address per type, the same in every file of the program.
    template <class T>
    static const void* key() {
        static constexpr char tag = 0;
        return &tag;
    }

    std::vector<Entry> entries_;
};

}  // namespace rt
