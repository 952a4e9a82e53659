// The texts of the menu's windows (gallery, theater, shop, options) that the game's text table
// has no row for: a small table of their own beside it, in the same format
// (assets/text/menu_texts.tsv), read once when first needed. Rows are found by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/text_data.h"

// clang-format off
#define QUILLORY_MENU_TEXT_IDS(X) \
    X(MOVIE_SKIP) X(MOVIE_FAILED) X(GAME_HALVESSA1) X(GAME_HALVESSA2) X(GAME_HALVESSA3) \
    X(CREDITS_MADE_BY) X(CREDITS_MADE_BY_TEXT) X(CREDITS_LIBRARIES) X(CREDITS_FONTS) X(CREDITS_LICENCES) \
    X(CREDITS_LICENCES_TEXT) X(CREDITS_MISSING) \
    X(OPTION_MOTION) X(OPTION_MOTION_SYSTEM) X(OPTION_MOTION_ON) X(OPTION_MOTION_OFF)
// clang-format on

class MenuText {
public:
    enum class ID : int {
        UNKNOWN = -1,
#define QUILLORY_MENU_TEXT_ENUM(name) name,
        QUILLORY_MENU_TEXT_IDS(QUILLORY_MENU_TEXT_ENUM)
#undef QUILLORY_MENU_TEXT_ENUM
            MAX
    };
    static constexpr int kIdCount = static_cast<int>(ID::MAX);
    using LANGUAGE = TextData_SCT::LANGUAGE;

    struct Table {
        std::vector<TextData_SCT::Row> rows = std::vector<TextData_SCT::Row>(kIdCount);
        std::vector<std::string> errors;  // "source:line: what"
        bool ok() const { return errors.empty(); }
    };

    // Every row must be there once, with a cell for each language (cells may be absent: the
    // Japanese cell stands in for them).
    static Table Parse(std::string_view content, std::string_view source);
    // $QUILLORY_ASSETS/text/<file>, else the asset folder the game was built with.
    static std::string AssetPath(std::string_view file);
    // The table, read the first time it is asked for; read errors go to stderr once.
    static const Table& Shared();

    // The text of id in lang, else its Japanese cell, else "".
    static std::string Get(ID id, LANGUAGE lang);
    // In the language of the text manager (or of --lang).
    static std::string Get(ID id);

    static std::string_view NameOf(ID id);
    static ID IdFromName(std::string_view name);
};
