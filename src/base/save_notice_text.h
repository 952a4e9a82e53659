// The texts that tell the player about trouble with the save file: a small table of its own beside the
// game's text table, in the same format (assets/text/save_notices.tsv), read once when first needed.
// Rows are found by name, so their order in the file is free.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/text_data.h"

// clang-format off
#define QUILLORY_SAVE_NOTICE_IDS(X) \
    X(SAVE_MOVED_ASIDE) X(SAVE_IN_USE) X(SAVE_FOREIGN) X(SAVE_BUSY) X(SAVE_READ_ONLY) X(SAVE_FULL) \
    X(SAVE_CANNOT_OPEN) X(SAVE_RETRY_BUSY) X(SAVE_RETRY_READ_ONLY) X(SAVE_RETRY_FULL) X(SAVE_RETRY_OTHER) \
    X(SAVE_RESUMED) X(SAVE_LAST_SESSION_LOST)
// clang-format on

class SaveNoticeText {
public:
    enum class ID : int {
        UNKNOWN = -1,
#define QUILLORY_SAVE_NOTICE_ENUM(name) name,
        QUILLORY_SAVE_NOTICE_IDS(QUILLORY_SAVE_NOTICE_ENUM)
#undef QUILLORY_SAVE_NOTICE_ENUM
            MAX
    };
    static constexpr int kIdCount = static_cast<int>(ID::MAX);
    using LANGUAGE = TextData_SCT::LANGUAGE;

    struct Table {
        std::vector<TextData_SCT::Row> rows = std::vector<TextData_SCT::Row>(kIdCount);
        std::vector<std::string> errors;  // "source:line: what"
        bool ok() const { return errors.empty(); }
    };

    static Table Parse(std::string_view content, std::string_view source);
    static Table LoadFile(const std::string& path);
    // $QUILLORY_ASSETS/text/save_notices.tsv, else the asset folder the game was built with.
    static std::string DefaultPath();
    // The table, read the first time it is asked for; read errors go to stderr once.
    static const Table& Shared();

    // The text of id in lang, else its Japanese cell, else "".
    static std::string Get(ID id, LANGUAGE lang);
    // In the language of the text manager (or of --lang).
    static std::string Get(ID id);

    static std::string_view NameOf(ID id);  // "" outside the table
    static ID IdFromName(std::string_view name);
};
