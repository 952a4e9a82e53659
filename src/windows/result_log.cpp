/*
 * Stores the entries as a service of the current world, which each call looks up afresh; without a
 * world, reads come back empty and writes are dropped.
 */
#include "windows/result_log.h"

#include <deque>
#include <utility>

#include "runtime/world.h"

namespace {

// The world's log.
struct ResultEntries {
    std::deque<ResultLog::Entry> entries;
};

std::deque<ResultLog::Entry>* Entries() {
    rt::World* world = rt::World::current();
    return world ? &world->services().get<ResultEntries>().entries : nullptr;
}

}  // namespace

void ResultLog::Append(std::string kind, std::string name) {
    auto* e = Entries();
    if (!e) return;
    e->push_back({std::move(kind), std::move(name)});
    // With 256 entries held, the next append makes 257 and the oldest one goes.
    while (e->size() > kCapacity)
        e->pop_front();
}

std::vector<ResultLog::Entry> ResultLog::TakeAll() {
    auto* e = Entries();
    if (!e) return {};
    std::vector<Entry> out(e->begin(), e->end());
    e->clear();
    return out;
}

void ResultLog::Clear() {
    if (auto* e = Entries()) e->clear();
}

std::size_t ResultLog::Size() {
    const auto* e = Entries();
    return e ? e->size() : 0;
}
