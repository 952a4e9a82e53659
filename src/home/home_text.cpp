/*
 * Looks up home's own texts by row name and language. The shared table is read from its file at
 * the first lookup and then kept, with any read errors printed once.
 */
#include "home/home_text.h"

#include <iostream>

#include "base/side_text_table.h"
#include "base/text_manager.h"

namespace {

HomeText::Table FromRows(const SideTextRows& read) {
    HomeText::Table table;
    table.errors = read.errors;
    // emplace keeps the first row of a name; a later duplicate is dropped.
    for (const SideTextRow& row : read.rows)
        table.rows.emplace(row.name, row.cells);
    return table;
}

}  // namespace

HomeText::Table HomeText::Parse(std::string_view content, std::string_view source) {
    return FromRows(ReadSideTextRows(content, source));
}

std::string HomeText::DefaultPath() {
    return SideTextPath("home_texts.tsv");
}

const HomeText::Table& HomeText::Shared() {
    static const Table table = [] {
        Table t = FromRows(ReadSideTextFile(DefaultPath(), "home text table"));
        for (const std::string& e : t.errors)
            std::cerr << "home text table: " << e << '\n';
        return t;
    }();
    return table;
}

std::string HomeText::Get(std::string_view row, TextData_SCT::LANGUAGE lang) {
    const auto& rows = Shared().rows;
    const auto it = rows.find(row);
    // An unknown row gives an empty string, so a caller sees missing text, not a failure.
    return it == rows.end() ? std::string() : SideTextCell(it->second, lang);
}

std::string HomeText::Get(std::string_view row) {
    return Get(row, TextManager::CurrentLanguage());
}
