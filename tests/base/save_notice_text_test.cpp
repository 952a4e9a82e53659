/*
 * Checks the table of save notices from two sides: the shared table must be complete and distinct
 * in each language, and the parser must describe faults while keeping what it could read. A row is
 * found by the number of its identifier and a cell by the number of its language. Cells are
 * optional values, so a missing text and an empty text stay different things.
 */
#include "base/save_notice_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ID = SaveNoticeText::ID;
using LANGUAGE = TextData_SCT::LANGUAGE;

// The shipped table: every notice in all six languages, plain words only (no paths, no error codes,
// no SQLite terms; those go to the error output).
TEST(SaveNoticeTable, EveryNoticeHasItsOwnTextInEveryLanguage) {
    const SaveNoticeText::Table& table = SaveNoticeText::Shared();
    for (const std::string& e : table.errors)
        ADD_FAILURE() << e;
    for (int i = 0; i < SaveNoticeText::kIdCount; ++i) {
        for (int lang = 0; lang < TextData_SCT::kLanguageCount; ++lang) {
            const auto& cell = table.rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(lang)];
            SCOPED_TRACE(std::string(SaveNoticeText::NameOf(static_cast<ID>(i))) + " " +
                         std::string(TextData_SCT::LanguageCode(static_cast<LANGUAGE>(lang))));
            // An assertion, because the lines below dereference the cell; a missing one ends the
            // test here.
            ASSERT_TRUE(cell.has_value());
            EXPECT_FALSE(cell->empty());
            for (const char* technical : {"/", "SQLite", "sqlite", "integrity", "code", "errno", ".db"})
                EXPECT_EQ(cell->find(technical), std::string::npos) << *cell;
        }
    }
    // Each cause reads differently.
    for (int lang = 0; lang < TextData_SCT::kLanguageCount; ++lang) {
        for (int a = 0; a < SaveNoticeText::kIdCount; ++a) {
            // Starting after `a` compares each pair of notices once and skips comparing a notice
            // with itself.
            for (int b = a + 1; b < SaveNoticeText::kIdCount; ++b)
                EXPECT_NE(SaveNoticeText::Get(static_cast<ID>(a), static_cast<LANGUAGE>(lang)),
                          SaveNoticeText::Get(static_cast<ID>(b), static_cast<LANGUAGE>(lang)));
        }
    }
}

// Each faulty input must put its own error first, ahead of those for missing rows, since only
// errors[0] is examined. The count in "2 cells" leaves out the identifier.
TEST(SaveNoticeTable, ParseReportsWhatIsWrongAndKeepsTheRest) {
    const std::string header = "ID\tja\ten\tes\tko\tzh-Hans\tzh-Hant\n";
    const struct {
        const char* name;
        std::string content;
        const char* error;  // a piece of the first error, "" for none beyond the missing rows
    } cases[] = {
        {"no header", "SAVE_FULL\ta\tb\tc\td\te\tf\n", "header"},
        {"unknown row", header + "SAVE_NOPE\ta\tb\tc\td\te\tf\n", "unknown identifier"},
        {"twice", header + "SAVE_FULL\ta\tb\tc\td\te\tf\nSAVE_FULL\ta\tb\tc\td\te\tf\n", "twice"},
        {"short row", header + "SAVE_FULL\ta\tb\n", "2 cells"},
        {"bad escape", header + "SAVE_FULL\ta\\q\tb\tc\td\te\tf\n", "unknown escape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveNoticeText::Table t = SaveNoticeText::Parse(c.content, "t.tsv");
        ASSERT_FALSE(t.errors.empty());
        EXPECT_NE(t.errors[0].find(c.error), std::string::npos) << t.errors[0];
        // rfind with position 0 can match only at the very start, so this tests that the message
        // begins with the file name passed to Parse.
        EXPECT_EQ(t.errors[0].rfind("t.tsv:", 0), 0u) << t.errors[0];
    }
    // In the file's text, backslash-n stands for a line break and backslash-e for a text that is
    // present but empty. The Spanish cell between two tabs has nothing in it and must come out as
    // absent.
    const SaveNoticeText::Table t =
        SaveNoticeText::Parse(header + "SAVE_FULL\tいっぱい\tfull\\nnow\t\t\\e\tx\ty\n", "t");
    const auto& row = t.rows[static_cast<std::size_t>(ID::SAVE_FULL)];
    EXPECT_EQ(row[1], std::optional<std::string>("full\nnow"));
    EXPECT_FALSE(row[2].has_value());
    EXPECT_EQ(row[3], std::optional<std::string>(""));
}

}  // namespace
