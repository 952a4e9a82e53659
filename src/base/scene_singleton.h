// The base of every manager: one instance per process. A second instance that
// appears (a scene that carries its own copy) destroys its object at once, and
// the accessor answers none once the instance is gone.
#pragma once

#include "runtime/component.h"
#include "runtime/handle.h"
#include "runtime/object.h"

template <class T>
class SceneSingleton : public rt::Component {
public:
    static T* Instance() { return instance_.get(); }
    static bool Exists() { return instance_.get() != nullptr; }

    void on_awake() override {
        T* current = instance_.get();
        if (current && current != static_cast<T*>(this) && !current->destroying()) {
            // Not the first: remove the newcomer's whole object.
            duplicate_ = true;
            object()->destroy();
            return;
        }
        instance_ = rt::Handle<T>(static_cast<T*>(this));
        OnSingletonAwake();
    }
    void on_destroy() override {
        if (!duplicate_ && instance_.get() == static_cast<T*>(this)) instance_.reset();
        if (!duplicate_) OnSingletonDestroy();
    }
    bool IsDuplicate() const { return duplicate_; }

protected:
    // What a manager does when it becomes the instance, and when it goes.
    virtual void OnSingletonAwake() {}
    virtual void OnSingletonDestroy() {}

private:
    inline static rt::Handle<T> instance_;
    bool duplicate_ = false;
};
