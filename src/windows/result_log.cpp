#include "windows/result_log.h"

#include <deque>
#include <utility>

namespace {

std::deque<ResultLog::Entry>& Entries() {
    static std::deque<ResultLog::Entry> entries;
    return entries;
}

}  // namespace

void ResultLog::Append(std::string kind, std::string name) {
    auto& e = Entries();
    e.push_back({std::move(kind), std::move(name)});
    while (e.size() > kCapacity)
        e.pop_front();
}

std::vector<ResultLog::Entry> ResultLog::TakeAll() {
    auto& e = Entries();
    std::vector<Entry> out(e.begin(), e.end());
    e.clear();
    return out;
}

void ResultLog::Clear() {
    Entries().clear();
}

std::size_t ResultLog::Size() {
    return Entries().size();
}
