// The few texts of the home screen that the game's text table does not have, in a small table of
// their own beside it (assets/text/home_texts.tsv, the same header, cells and escapes as texts.tsv),
// read once when first needed. Rows are found by name.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_data.h"

class HomeText {
public:
    // The question the back key asks on the bare home screen.
    static constexpr const char* kQuitQuestion = "HOME_QUIT_QUESTION";

    struct Table {
        std::map<std::string, TextData_SCT::Row, std::less<>> rows;
        std::vector<std::string> errors;  // "source:line: what"
        bool ok() const { return errors.empty(); }
    };

    // Reads a table in the text table's format; every row needs all six cells.
    static Table Parse(std::string_view content, std::string_view source);
    // $QUILLORY_ASSETS/text/home_texts.tsv, else the asset folder the game was built with.
    static std::string DefaultPath();
    static const Table& Shared();

    // The text of a row in a language, else its Japanese cell, else "".
    static std::string Get(std::string_view row, TextData_SCT::LANGUAGE lang);
    // In the player's language.
    static std::string Get(std::string_view row);
};
