// The menu windows' own text table: every row there, in all six languages, and a broken table
// told rather than read.
#include "windows/menu_text.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuTextTable, EveryTextIsThereInEveryLanguage) {
    const MenuText::Table& table = MenuText::Shared();
    EXPECT_TRUE(table.ok()) << (table.errors.empty() ? "" : table.errors.front());
    for (int i = 0; i < MenuText::kIdCount; ++i) {
        const auto id = static_cast<MenuText::ID>(i);
        for (int l = 0; l < TextData_SCT::kLanguageCount; ++l)
            EXPECT_FALSE(MenuText::Get(id, static_cast<MenuText::LANGUAGE>(l)).empty())
                << MenuText::NameOf(id) << " in language " << l;
        EXPECT_EQ(MenuText::IdFromName(MenuText::NameOf(id)), id);
    }
    EXPECT_EQ(MenuText::IdFromName("NO_SUCH_TEXT"), MenuText::ID::UNKNOWN);
}

TEST(MenuTextTable, ABrokenTableIsTold) {
    const char* const broken[] = {
        "ID\tja\ten\tes\tko\tzh-Hans\tzh-Hant\nMOVIE_SKIP\ta\tb\tc\td\te\tf\n",  // rows missing
        "ID\tja\ten\tes\tko\tzh-Hans\tzh-Hant\nNOT_A_ROW\ta\tb\tc\td\te\tf\n",
    };
    for (const char* text : broken)
        EXPECT_FALSE(MenuText::Parse(text, "test").ok()) << text;
}

}  // namespace
