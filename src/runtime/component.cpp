/*
 * Works out whether a component is live and tells it when that changes through set_enabled. The
 * flag is recorded even when the object is inactive, but hooks run only on an active one, and
 * enable_sent_ keeps on_enable and on_disable strictly alternating here.
 */
#include "runtime/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "runtime/object.h"
#include "runtime/world.h"

namespace rt {

World* Component::world() const { return object_ ? object_->world() : nullptr; }

bool Component::destroy_requested() const {
    return destroying_ || (object_ && object_->destroying());
}

bool Component::active_and_enabled() const {
    return enabled_ && !destroying_ && object_ && !object_->destroying() && object_->active_in_hierarchy();
}

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || !object_->active_in_hierarchy() || destroying_) return;
    WorldScope scope(*object_->world());
    if (enabled && !enable_sent_) {
        // Set before the hook runs, so a set_enabled call made inside it sees the new state.
        enable_sent_ = true;
        on_enable();
    } else if (!enabled && enable_sent_) {
        enable_sent_ = false;
        on_disable();
    }
}

std::string Component::type_name() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns malloc'd memory, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace rt
