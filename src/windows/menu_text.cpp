/*
 * Reads a small text table and finds its cells by ID and language. One macro list produces both
 * the enum and kNames, so an ID's number is also its index into the names and the rows. Shared
 * loads the table on first use and both forms of Get read from it.
 */
#include "windows/menu_text.h"

#include <iostream>

#include "base/side_text_table.h"
#include "base/text_manager.h"

namespace {

constexpr std::string_view kNames[] = {
#define QUILLORY_MENU_TEXT_NAME(name) #name,
    QUILLORY_MENU_TEXT_IDS(QUILLORY_MENU_TEXT_NAME)
#undef QUILLORY_MENU_TEXT_NAME
};
static_assert(std::size(kNames) == MenuText::kIdCount);


MenuText::Table FromRows(const SideTextRows& read, std::string_view source) {
    MenuText::Table table;
    table.errors = read.errors;
    table.rows = RowsInOrder(read, source, {std::begin(kNames), std::end(kNames)}, table.errors);
    return table;
}

}  // namespace

MenuText::Table MenuText::Parse(std::string_view content, std::string_view source) {
    return FromRows(ReadSideTextRows(content, source), source);
}

std::string MenuText::AssetPath(std::string_view file) {
    return SideTextPath(file);
}

const MenuText::Table& MenuText::Shared() {
    // The initialiser of a static local runs once, so the file is read and its errors are printed
    // once. A table with errors is still returned.
    static const Table table = [] {
        const std::string path = AssetPath("menu_texts.tsv");
        Table t = FromRows(ReadSideTextFile(path, "menu text table"), path);
        for (const std::string& e : t.errors)
            std::cerr << "menu text table: " << e << '\n';
        return t;
    }();
    return table;
}

std::string MenuText::Get(ID id, LANGUAGE lang) {
    const int row = static_cast<int>(id);
    // UNKNOWN (-1) and MAX both fail this check, which keeps the row index in range.
    if (row < 0 || row >= kIdCount) return "";
    return SideTextCell(Shared().rows[static_cast<std::size_t>(row)], lang);
}

std::string MenuText::Get(ID id) {
    return Get(id, TextManager::CurrentLanguage());
}

std::string_view MenuText::NameOf(ID id) {
    const int i = static_cast<int>(id);
    return i >= 0 && i < kIdCount ? kNames[i] : std::string_view();
}

MenuText::ID MenuText::IdFromName(std::string_view name) {
    // The match is exact, including case.
    for (int i = 0; i < kIdCount; ++i) {
        if (kNames[i] == name) return static_cast<ID>(i);
    }
    return ID::UNKNOWN;
}
