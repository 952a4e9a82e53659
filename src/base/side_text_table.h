// The small text tables that screens keep beside the game's text table (home, the menu's windows,
// the save notices), in the same format: a header line, then one row per text with its name and
// a cell per language. This reads them; each table keeps its own rows and names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_data.h"

struct SideTextRow {
    std::string name;
    std::size_t line = 0;
    TextData_SCT::Row cells;
};

struct SideTextRows {
    std::vector<SideTextRow> rows;  // in the file's order; a name that appears twice is kept once
    std::vector<std::string> errors;  // "source:line: what"
    bool header_seen = false;
};

// Reads the rows of `content` (named `source` in errors). Faults of the format are errors: a
// missing or wrong header (nothing after it is read), a row with another number of cells than
// languages (left out), a name that appears twice (the later row left out), a cell that cannot be
// decoded (left empty).
SideTextRows ReadSideTextRows(std::string_view content, std::string_view source);

// The same for a file; a file that cannot be read is one error, "<path>: cannot open the <what>".
SideTextRows ReadSideTextFile(const std::string& path, std::string_view what);

// $QUILLORY_ASSETS/text/<file>, else the asset folder the game was built with.
std::string SideTextPath(std::string_view file);

// The cell of `lang`, else the Japanese cell, else "".
std::string SideTextCell(const TextData_SCT::Row& cells, TextData_SCT::LANGUAGE lang);

// For a table whose rows are a fixed list of names: the rows in the order of `names` (empty where
// missing), with errors added for a name outside the list and for a name without a row.
std::vector<TextData_SCT::Row> RowsInOrder(const SideTextRows& read, std::string_view source,
                                           const std::vector<std::string_view>& names,
                                           std::vector<std::string>& errors);
