/*
 * Reads the save notice table through the side table helpers and answers lookups by identifier and
 * language. Parse and LoadFile both end in FromRows, which puts the rows in identifier order, so
 * an ID's value is its row index. Get reads from Shared(), which loads the file once.
 */
#include "base/save_notice_text.h"

#include <iostream>

#include "base/side_text_table.h"
#include "base/text_manager.h"

namespace {

constexpr std::string_view kNames[] = {
#define QUILLORY_SAVE_NOTICE_NAME(name) #name,
    QUILLORY_SAVE_NOTICE_IDS(QUILLORY_SAVE_NOTICE_NAME)
#undef QUILLORY_SAVE_NOTICE_NAME
};
// The enum and kNames expand the same macro list, so kNames[i] names the ID of value i.
static_assert(std::size(kNames) == SaveNoticeText::kIdCount);


SaveNoticeText::Table FromRows(const SideTextRows& read, std::string_view source) {
    SaveNoticeText::Table table;
    table.errors = read.errors;
    // RowsInOrder appends to the reading errors copied above, so a table lists both kinds.
    table.rows = RowsInOrder(read, source, {std::begin(kNames), std::end(kNames)}, table.errors);
    return table;
}

}  // namespace

SaveNoticeText::Table SaveNoticeText::Parse(std::string_view content, std::string_view source) {
    return FromRows(ReadSideTextRows(content, source), source);
}

SaveNoticeText::Table SaveNoticeText::LoadFile(const std::string& path) {
    return FromRows(ReadSideTextFile(path, "save notice table"), path);
}

std::string SaveNoticeText::DefaultPath() {
    return SideTextPath("save_notices.tsv");
}

const SaveNoticeText::Table& SaveNoticeText::Shared() {
    // A file that fails to load still gives kIdCount rows of empty cells, so Get() can index them
    // and returns "".
    static const Table table = [] {
        const std::string path = DefaultPath();
        Table t = LoadFile(path);
        for (const std::string& e : t.errors)
            std::cerr << "save notice table: " << e << '\n';
        return t;
    }();
    return table;
}

std::string SaveNoticeText::Get(ID id, LANGUAGE lang) {
    const int row = static_cast<int>(id);
    // UNKNOWN (-1) and MAX both end here.
    if (row < 0 || row >= kIdCount) return "";
    return SideTextCell(Shared().rows[static_cast<std::size_t>(row)], lang);
}

std::string SaveNoticeText::Get(ID id) {
    return Get(id, TextManager::CurrentLanguage());
}

std::string_view SaveNoticeText::NameOf(ID id) {
    const int i = static_cast<int>(id);
    return i >= 0 && i < kIdCount ? kNames[i] : std::string_view();
}

SaveNoticeText::ID SaveNoticeText::IdFromName(std::string_view name) {
    for (int i = 0; i < kIdCount; ++i) {
        if (kNames[i] == name) return static_cast<ID>(i);
    }
    return ID::UNKNOWN;
}
