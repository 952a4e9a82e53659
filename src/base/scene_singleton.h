// The base of every manager: one instance per world. A second instance that
// appears in the same world (a scene that carries its own copy) destroys its
// object at once, and the accessor answers none once the instance is gone.
//
// Instance() answers for the current world (rt::World::current(): the one that
// is stepping, or the only one); Instance(world) for a given one. The instance
// is kept among the world's services, so two worlds never see each other's.
#pragma once

#include "runtime/component.h"
#include "runtime/handle.h"
#include "runtime/object.h"
#include "runtime/world.h"

template <class T>
class SceneSingleton : public rt::Component {
public:
    static T* Instance() {
        const rt::World* world = rt::World::current();
        return world ? Instance(*world) : nullptr;
    }
    static T* Instance(const rt::World& world) { return InstanceHandle(world).get(); }
    // The world's instance as a handle: live() tells whether it is on its way out.
    static rt::Handle<T> InstanceHandle(const rt::World& world) {
        const Slot* slot = world.services().find<Slot>();
        return slot ? slot->instance : rt::Handle<T>();
    }
    static bool Exists() { return Instance() != nullptr; }

    void on_awake() override {
        Slot& slot = world()->services().template get<Slot>();
        T* current = slot.instance.live();
        if (current && current != static_cast<T*>(this)) {
            // Not the first: remove the newcomer's whole object.
            duplicate_ = true;
            object()->destroy();
            return;
        }
        slot.instance = rt::Handle<T>(static_cast<T*>(this));
        OnSingletonAwake();
    }
    void on_destroy() override {
        if (!duplicate_) {
            Slot* slot = world()->services().template find<Slot>();
            if (slot && slot->instance.get() == static_cast<T*>(this)) slot->instance.reset();
            OnSingletonDestroy();
        }
    }
    bool IsDuplicate() const { return duplicate_; }

protected:
    // What a manager does when it becomes the instance, and when it goes.
    virtual void OnSingletonAwake() {}
    virtual void OnSingletonDestroy() {}

private:
    struct Slot {
        rt::Handle<T> instance;
    };
    bool duplicate_ = false;
};
