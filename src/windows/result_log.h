// A small log of the results that windows (and reward requests) delivered, read by
// the automation driver's `results` command. Anything may append to it. Each world
// keeps its own; the calls reach the current world's (without a world they do nothing).
#pragma once

#include <string>
#include <vector>

class ResultLog {
public:
    struct Entry {
        std::string kind;  // "MsgCom", "ItemEtc", "Reward" ...
        std::string name;  // "Ok", "Cancel", "SHOW" ...
    };

    static void Append(std::string kind, std::string name);
    // Every entry since the last call, oldest first; the log is emptied.
    static std::vector<Entry> TakeAll();
    static void Clear();
    static std::size_t Size();

    // The oldest entries are dropped beyond this many, so an unread log stays small.
    static constexpr std::size_t kCapacity = 256;
};
