// Weak references to scene objects and components.
//
// Every object and component carries a life token. A Handle keeps a weak
// reference to that token next to the raw pointer; once the target has been
// destroyed (at the end of the frame in which destroy was requested) the token
// is gone and the handle reads as none. Hold Handles, never raw pointers, in
// fields that outlive the current call.
//
// get() answers until the target is freed, so a callback in the frame of a
// destroy still reaches it; live() answers only while no destroy has been
// requested (for a component: of it or of its object), for code that must not
// start anything with a target that is on its way out.
#pragma once

#include <cstddef>
#include <memory>

namespace rt {

class Lifetime {
public:
    Lifetime() : life_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime() = default;

    std::weak_ptr<const void> life_token() const { return life_; }
    // A destroy has been requested and takes effect at the end of the frame.
    virtual bool destroy_requested() const { return false; }

private:
    std::shared_ptr<char> life_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a pointer
    Handle(T* target) : ptr_(target) {  // NOLINT(google-explicit-constructor)
        if (target) life_ = static_cast<const Lifetime*>(target)->life_token();
    }
    template <class U>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}  // NOLINT

    // The target, or nullptr once it has been destroyed.
    T* get() const { return life_.expired() ? nullptr : ptr_; }
    // The target, or nullptr as soon as its destroy has been requested.
    T* live() const {
        T* target = get();
        return target && !static_cast<const Lifetime*>(target)->destroy_requested() ? target : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace rt
