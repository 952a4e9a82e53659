// The home screen's own small text table: every row in all six languages, read as the game reads it.
#include "home/home_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using LANGUAGE = TextData_SCT::LANGUAGE;

TEST(HomeText, TheShippedTableHasEveryRowInEveryLanguage) {
    const HomeText::Table& table = HomeText::Shared();
    EXPECT_TRUE(table.ok()) << (table.errors.empty() ? "" : table.errors.front());
    // Without a known row, an empty table would pass the loop below without checking anything.
    ASSERT_TRUE(table.rows.count(HomeText::kQuitQuestion));
    for (const auto& [name, row] : table.rows) {
        for (int lang = 0; lang < TextData_SCT::kLanguageCount; ++lang) {
            // A cell can be absent or present but empty; both count as a missing translation.
            const auto& cell = row[static_cast<std::size_t>(lang)];
            EXPECT_TRUE(cell && !cell->empty()) << name << " " << lang;
        }
    }
    EXPECT_EQ(HomeText::Get(HomeText::kQuitQuestion, LANGUAGE::ENGLISH), "Do you want to quit the game?");
    // An unknown row name reads as an empty string.
    EXPECT_EQ(HomeText::Get("NO_SUCH_ROW", LANGUAGE::ENGLISH), "");
}

TEST(HomeText, ABrokenTableIsReportedWithItsLine) {
    // The header comes from the game's text table, so the cases below follow its columns.
    const std::string header(TextData_SCT::HeaderLine());
    const struct {
        std::string content;
        const char* error;  // part of the first error, "" for none
    } cases[] = {
        {header + "\nA\tja\ten\tes\tko\tzh\ttw\n", ""},
        {"ID\tja\n", "header"},
        {header + "\nA\tja\ten\n", "cells instead of 6"},
        {header + "\nA\t1\t2\t3\t4\t5\t6\nA\t1\t2\t3\t4\t5\t6\n", "twice"},
        {"", "no header"},
    };
    for (const auto& c : cases) {
        const HomeText::Table t = HomeText::Parse(c.content, "t.tsv");
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(t.ok()) << c.content;
        } else {
            // This must stop the test, since front() on an empty error list is undefined.
            ASSERT_FALSE(t.ok()) << c.content;
            EXPECT_NE(t.errors.front().find(c.error), std::string::npos) << t.errors.front();
        }
    }
}

}  // namespace
