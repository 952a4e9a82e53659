/*
 * Tests the game's texts from the table file up to the labels and notices that show them.
 * TextData_SCT parses the file into rows of optional cells, and TextManager picks a language and
 * looks the cells up, using the Japanese cell where the chosen one is absent. Tests that need a
 * device language, labels or a replacement table first create an rt::World. The override is set
 * before the texts that depend on it are read, because the manager and the notices keep what they
 * first found.
 */
#include "runtime/ui/text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/notice_text.h"
#include "base/text_data.h"
#include "base/text_manager.h"
#include "runtime/world.h"

namespace {

using ID = TextData_SCT::ID;
using LANGUAGE = TextData_SCT::LANGUAGE;

const std::string kTablePath = std::string(QUILLORY_ASSET_DIR) + "/text/texts.tsv";

// Relies on the language values running from 0 without gaps, as the cast from the loop counter
// does throughout these tests.
std::vector<LANGUAGE> all_languages() {
    std::vector<LANGUAGE> out;
    for (int i = 0; i < TextData_SCT::kLanguageCount; ++i)
        out.push_back(static_cast<LANGUAGE>(i));
    return out;
}

// ---- the data file ----

TEST(TextTable, FileMatchesTheIdentifiersInOrder) {
    const TextData_SCT::Table table = TextData_SCT::LoadFile(kTablePath);
    // Lists every error of the shipped file instead of only saying that there are some.
    for (const std::string& e : table.errors)
        ADD_FAILURE() << e;

    for (int v = 0; v < TextData_SCT::kIdCount; ++v) {
        const ID id = TextData_SCT::IdFromValue(v);
        // The round trip from identifier to name and back fails if two identifiers share a name or
        // a name is unknown to the lookup.
        EXPECT_EQ(TextData_SCT::IdFromName(TextData_SCT::NameOf(id)), id) << v;
    }
    // Fixed pairs of name and number. The round trip above would still pass if an identifier were
    // inserted and the later ones shifted; these numbers would not.
    const std::vector<std::pair<const char*, int>> spots = {
        {"AWAKE_00", 0},      {"AWAKE_GDPR02", 51}, {"SELSTAGE_12", 65}, {"SELSTAGE_57", 110}, {"STAGE_17", 150},
        {"DAILYQUE_26", 312}, {"HAVNUM", 340},      {"OK", 342},         {"ADV_XMAS_11", 365},
    };
    for (const auto& [name, value] : spots)
        EXPECT_EQ(static_cast<int>(TextData_SCT::IdFromName(name)), value) << name;
    // An unknown name gives UNKNOWN, and so does "ok", because names are matched with their case.
    EXPECT_EQ(TextData_SCT::IdFromName("SELSTAGE_99"), ID::UNKNOWN);
    EXPECT_EQ(TextData_SCT::IdFromName("ok"), ID::UNKNOWN);
    EXPECT_EQ(TextData_SCT::NameOf(ID::UNKNOWN), "");
    // Offset moves by position in the list of identifiers: 12 on from GALLERY_08 is GALLERY_20. A
    // step past the last identifier, number 365, gives UNKNOWN.
    EXPECT_EQ(TextData_SCT::Offset(ID::GALLERY_08, 12), ID::GALLERY_20);
    EXPECT_EQ(TextData_SCT::Offset(ID::ADV_XMAS_11, 1), ID::UNKNOWN);
}

// Japanese is what other languages fall back to, so a hole in this column would leave nothing to
// show for them either.
TEST(TextTable, EveryRowHasItsJapaneseCell) {
    // Rows that hold no text at all. None: SELSTAGE_35 is a present empty text.
    const std::set<ID> rows_without_text = {};
    const TextData_SCT::Table table = TextData_SCT::LoadFile(kTablePath);
    for (int v = 0; v < TextData_SCT::kIdCount; ++v) {
        const ID id = static_cast<ID>(v);
        if (rows_without_text.count(id)) continue;
        const TextData_SCT::Cell* ja = table.cell(id, LANGUAGE::JAPANESE);
        ASSERT_NE(ja, nullptr);
        EXPECT_TRUE(ja->has_value()) << TextData_SCT::NameOf(id) << " has no Japanese text";
        // SELSTAGE_35 must have its cell like the others but is excused from holding any
        // characters.
        if (id != ID::SELSTAGE_35 && ja->has_value()) {
            EXPECT_FALSE((*ja)->empty()) << TextData_SCT::NameOf(id);
        }
    }
}

// Compares the absent cells of the shipped table with a full list of the intended ones, in both
// directions. A new text that lacks a translation fails, and so does a listed cell that has since
// been given a text. Whoever changes the table on purpose must change this list as well.
TEST(TextTable, OnlyTheIntendedCellsFallBackToJapanese) {
    std::set<std::pair<ID, LANGUAGE>> intended;
    // Adds the five languages other than Japanese for one identifier.
    auto every_language = [&](ID id) {
        for (LANGUAGE l : all_languages())
            if (l != LANGUAGE::JAPANESE) intended.emplace(id, l);
    };
    // The same text in every language: symbols, labels written in capitals, level and movie labels.
    for (ID id :
         {ID::SELSTAGE_33, ID::SELSTAGE_34, ID::SELSTAGE_35, ID::SELSTAGE_42, ID::SELSTAGE_55, ID::REWARD_00,
          ID::STAGE_16, ID::OKAWARI_02, ID::HAVNUMEND, ID::OK, ID::ADV_XMAS_04, ID::ADV_XMAS_10, ID::ADV_XMAS_11})
        every_language(id);
    // Covers the whole run of 21 gallery labels, both ends included, by counting through the
    // identifier numbers.
    for (int v = static_cast<int>(ID::GALLERY_08); v <= static_cast<int>(ID::GALLERY_28); ++v)
        every_language(static_cast<ID>(v));
    // English shows the Japanese cell; the other languages have their own.
    intended.emplace(ID::AWAKE_11, LANGUAGE::ENGLISH);
    intended.emplace(ID::CANCEL, LANGUAGE::ENGLISH);
    // "!" in English and Japanese alike; the rest fall back to it.
    for (LANGUAGE l : {LANGUAGE::SPANISH, LANGUAGE::HANGUL, LANGUAGE::CHINESE_KAN, LANGUAGE::CHINESE_HAN})
        intended.emplace(ID::DAILYQUE_08, l);

    const TextData_SCT::Table table = TextData_SCT::LoadFile(kTablePath);
    for (int v = 0; v < TextData_SCT::kIdCount; ++v) {
        const ID id = static_cast<ID>(v);
        for (LANGUAGE l : all_languages()) {
            if (l == LANGUAGE::JAPANESE) continue;
            const bool absent = !table.cell(id, l)->has_value();
            // A text that is present but empty does not count as absent, so such a cell must not
            // be on the list.
            const bool meant = intended.count({id, l}) > 0;
            EXPECT_EQ(absent, meant) << TextData_SCT::NameOf(id) << " in " << TextData_SCT::LanguageCode(l)
                                     << (absent ? " has no text of its own" : " should fall back to Japanese");
        }
    }
}

// ---- lookups ----

TEST(TextLookup, FallsBackToJapaneseOnlyWhereACellIsAbsent) {
    // Covers the three ways a lookup can end. A cell of its own is used as it is, an absent one
    // gives the Japanese text (English CANCEL), and an identifier outside the table gives an empty
    // string. A language outside the range still finds "OK", whose only cell is the Japanese one.
    struct Case {
        LANGUAGE lang;
        ID id;
        const char* expect;
    } cases[] = {
        {LANGUAGE::ENGLISH, ID::OK, "OK"},
        {LANGUAGE::ENGLISH, ID::CANCEL, "CANCEL"},
        {LANGUAGE::ENGLISH, ID::HAVNUMEND, ")"},
        {LANGUAGE::ENGLISH, ID::AWAKE_11, "RETRY"},
        {LANGUAGE::SPANISH, ID::CANCEL, "CANCELAR"},
        {LANGUAGE::HANGUL, ID::OK, "OK"},
        {LANGUAGE::CHINESE_HAN, ID::REWARD_00, "！"},
        {LANGUAGE::ENGLISH, ID::SELSTAGE_35, ""},
        {LANGUAGE::CHINESE_KAN, ID::SELSTAGE_35, ""},
        {LANGUAGE::ENGLISH, ID::SKILL_00, "Broom"},
        {LANGUAGE::JAPANESE, ID::SKILL_00, "ほうき"},
        {LANGUAGE::ENGLISH, ID::AWAKE_00, "Sound ON gameplay is recommended. "},
        {LANGUAGE::ENGLISH, ID::DAILYQUE_12, "Return to the home screen.\nDaily quests cannot be saved in progress."},
        {LANGUAGE::ENGLISH, ID::UNKNOWN, ""},
        {LANGUAGE::ENGLISH, ID::MAX, ""},
        {LANGUAGE::MAX, ID::OK, "OK"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextManager::GetTextIn(c.id, c.lang), c.expect)
            << TextData_SCT::NameOf(c.id) << " in " << static_cast<int>(c.lang);
}

TEST(TextLookup, PresentEmptyTextIsShownAsEmpty) {
    // A comment line may stand before the header, and the last row ends with a carriage return
    // that must not become part of its final cell. Here \\e marks an empty text, \\t a tab, \\n a
    // line break and a doubled backslash a single one.
    const char* file =
        "# a two-row table\n"
        "ID\tja\ten\tes\tko\tzh-Hans\tzh-Hant\n"
        "AWAKE_00\tはい\t\\e\t\t a b \tx\\ty\tline\\nnext\\\\\n"
        "AWAKE_01\t\\e\tOnly English\t\t\t\t\r\n";
    const TextData_SCT::Table table = TextData_SCT::Parse(file, "fixture");
    // All missing rows are gathered into one error: 366 identifiers less the two given here leave
    // 364.
    ASSERT_EQ(table.errors.size(), 1u);  // the other 364 rows are missing
    EXPECT_NE(table.errors[0].find("364 identifiers have no row"), std::string::npos) << table.errors[0];

    rt::World world;  // a world with the fixture for its table
    // GetTextIn takes no table argument, so the fixture has to become the shared table before the
    // lookups can see it.
    TextData_SCT::ReplaceShared(table);
    EXPECT_EQ(TextManager::GetTextIn(ID::AWAKE_00, LANGUAGE::ENGLISH), "");      // present and empty: no fallback
    EXPECT_EQ(TextManager::GetTextIn(ID::AWAKE_00, LANGUAGE::SPANISH), "はい");  // absent: Japanese
    // The spaces at both ends belong to the text, so the parser must not trim cells.
    EXPECT_EQ(TextManager::GetTextIn(ID::AWAKE_00, LANGUAGE::HANGUL), " a b ");
    EXPECT_EQ(TextManager::GetTextIn(ID::AWAKE_00, LANGUAGE::CHINESE_KAN), "x\ty");
    EXPECT_EQ(TextManager::GetTextIn(ID::AWAKE_00, LANGUAGE::CHINESE_HAN), "line\nnext\\");
    EXPECT_EQ(TextManager::GetTextIn(ID::AWAKE_01, LANGUAGE::ENGLISH), "Only English");
    EXPECT_EQ(TextManager::GetTextIn(ID::AWAKE_01, LANGUAGE::SPANISH), "");  // its Japanese text is empty
    EXPECT_EQ(TextManager::GetTextIn(ID::AWAKE_03, LANGUAGE::ENGLISH), "");  // no row at all
}

// Each case holds one fault and the piece of the message that names it. Faults spoil only their
// own place: the table keeps its full number of rows, and cells read correctly stay usable.
TEST(TextLookup, BrokenFilesAreReportedAndTheGoodRowsKept) {
    const std::string header = "ID\tja\ten\tes\tko\tzh-Hans\tzh-Hant\n";
    struct Case {
        const char* what;
        std::string content;
        const char* message;
    } cases[] = {
        {"empty", "", "no header"},
        {"wrong header", "ID\tja\ten\n" + header, "first line must be the header"},
        {"unknown identifier", header + "AWAKE_00\ta\t\t\t\t\t\nNOPE\tb\t\t\t\t\t\n", "unknown identifier \"NOPE\""},
        {"too few cells", header + "AWAKE_00\ta\t\t\t\t\t\nAWAKE_01\tb\tc\n", "AWAKE_01 has 2 cells instead of 6"},
        {"out of order", header + "AWAKE_00\ta\t\t\t\t\t\nAWAKE_02\tb\t\t\t\t\t\n",
         "AWAKE_02 is out of order (expected AWAKE_01)"},
        {"twice", header + "AWAKE_00\ta\t\t\t\t\t\nAWAKE_00\tb\t\t\t\t\t\n", "AWAKE_00 appears twice"},
        {"bad escape", header + "AWAKE_00\ta\tc:\\q\t\t\t\t\n", "AWAKE_00 (en): unknown escape \\q"},
        {"dangling backslash", header + "AWAKE_00\ta\tx\\\t\t\t\t\n", "backslash ends the cell"},
    };
    for (const Case& c : cases) {
        const TextData_SCT::Table table = TextData_SCT::Parse(c.content, "bad.tsv");
        EXPECT_FALSE(table.ok()) << c.what;
        bool found = false;
        // Searches all the errors, because a short fixture is also reported for the rows it lacks.
        for (const std::string& e : table.errors)
            found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": no error mentions \"" << c.message << "\"";
        // The row count is fixed whatever the input, which lets callers index by identifier even
        // after a failed parse.
        EXPECT_EQ(table.rows.size(), static_cast<std::size_t>(TextData_SCT::kIdCount)) << c.what;
        // A row read before the fault is still there.
        if (c.content.find("AWAKE_00\ta") != std::string::npos) {
            // In the repeated-row case this shows that the first row wins: the text is "a", not
            // the "b" of the second. In the two backslash cases the Japanese cell survives a fault
            // in the English cell of the same row.
            EXPECT_EQ(table.cell(ID::AWAKE_00, LANGUAGE::JAPANESE)->value_or("?"), "a") << c.what;
        }
    }

    // A file that cannot be opened gives this single error, without a further one for the missing
    // rows.
    const TextData_SCT::Table missing = TextData_SCT::LoadFile("/nonexistent/texts.tsv");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("cannot open"), std::string::npos);
    rt::World world;
    TextData_SCT::ReplaceShared(missing);
    // With no cells at all even the Japanese fallback finds nothing, and the lookup answers with
    // an empty string instead of failing.
    EXPECT_EQ(TextManager::GetTextIn(ID::OK, LANGUAGE::ENGLISH), "");
}

// ---- the language ----

TEST(TextLanguage, DeviceTagsMapToLanguages) {
    // Hyphen and underscore both separate the parts, and case is ignored. For Chinese a written
    // script outranks the region, so zh-Hans-HK is CHINESE_KAN although zh_HK alone is
    // CHINESE_HAN. Whole words are compared, which is why "jav" is not taken for "ja"; anything
    // unknown becomes English.
    const std::vector<std::pair<const char*, LANGUAGE>> cases = {
        {"ja", LANGUAGE::JAPANESE},
        {"ja-JP", LANGUAGE::JAPANESE},
        {"ja_JP.UTF-8", LANGUAGE::JAPANESE},
        {"en", LANGUAGE::ENGLISH},
        {"en_US", LANGUAGE::ENGLISH},
        {"es", LANGUAGE::SPANISH},
        {"es-MX", LANGUAGE::SPANISH},
        {"ES_es", LANGUAGE::SPANISH},
        {"ko-KR", LANGUAGE::HANGUL},
        {"ko", LANGUAGE::HANGUL},
        {"zh", LANGUAGE::CHINESE_KAN},
        {"zh-CN", LANGUAGE::CHINESE_KAN},
        {"zh-Hans", LANGUAGE::CHINESE_KAN},
        {"zh_SG", LANGUAGE::CHINESE_KAN},
        {"zh-Hans-HK", LANGUAGE::CHINESE_KAN},
        {"zh-TW", LANGUAGE::CHINESE_HAN},
        {"zh-Hant", LANGUAGE::CHINESE_HAN},
        {"zh-Hant-HK", LANGUAGE::CHINESE_HAN},
        {"zh_HK", LANGUAGE::CHINESE_HAN},
        {"zh-MO", LANGUAGE::CHINESE_HAN},
        {"Japanese", LANGUAGE::JAPANESE},
        {"ChineseTraditional", LANGUAGE::CHINESE_HAN},
        {"fr", LANGUAGE::ENGLISH},
        {"fr-FR", LANGUAGE::ENGLISH},
        {"pt-BR", LANGUAGE::ENGLISH},
        {"jav", LANGUAGE::ENGLISH},
        {"C", LANGUAGE::ENGLISH},
        {"", LANGUAGE::ENGLISH},
    };
    for (const auto& [tag, lang] : cases)
        EXPECT_EQ(TextManager::LanguageFromTag(tag), lang) << '"' << tag << '"';
}

TEST(TextLanguage, ManagerChoosesOnceFromTheDeviceOrTheOverride) {
    {
        // This world ends with its block, so its manager is gone before the override is tried in a
        // world of its own.
        rt::World world;
        // The device language has to be set before the manager is added, since the manager answers
        // from it straight away, without a step.
        world.device().set_language("ko-KR");
        TextManager* m = world.create("text")->add<TextManager>();
        EXPECT_EQ(m->GetLanguage(), LANGUAGE::HANGUL);
        EXPECT_EQ(m->GetFontFace(), rt::FontFace::Korean);
        EXPECT_EQ(m->GetText(ID::CANCEL), "취소");
        world.device().set_language("ja");  // decided once: a later change is not followed
        world.step(1.0f / 30);
        EXPECT_EQ(m->GetLanguage(), LANGUAGE::HANGUL);
        EXPECT_EQ(TextManager::Text(ID::CANCEL), "취소");
    }

    rt::World world;
    EXPECT_TRUE(TextManager::SetLanguageOverride("zh-Hant"));
    // The override takes only the codes of the table, unlike LanguageFromTag. "ja-JP.UTF-8" is a
    // valid device tag but is refused here.
    EXPECT_FALSE(TextManager::SetLanguageOverride("fr"));
    EXPECT_FALSE(TextManager::SetLanguageOverride("ja-JP.UTF-8"));
    EXPECT_EQ(TextManager::LanguageOverride(), LANGUAGE::CHINESE_HAN);  // a refused code changes nothing
    // Without a manager the override already answers.
    EXPECT_EQ(TextManager::CurrentLanguage(), LANGUAGE::CHINESE_HAN);
    // Set to a language other than the override, so the checks below prove that the override wins
    // over the device.
    world.device().set_language("ja");
    TextManager* m = world.create("text")->add<TextManager>();
    EXPECT_EQ(m->GetLanguage(), LANGUAGE::CHINESE_HAN);
    EXPECT_EQ(m->GetFontFace(), rt::FontFace::TraditionalChinese);

    // Case and the choice of hyphen or underscore do not matter, so "zh-hant" and "ZH_HANS" are
    // accepted.
    const std::vector<std::pair<const char*, LANGUAGE>> codes = {
        {"ja", LANGUAGE::JAPANESE},         {"en", LANGUAGE::ENGLISH},          {"es", LANGUAGE::SPANISH},
        {"ko", LANGUAGE::HANGUL},           {"zh-Hans", LANGUAGE::CHINESE_KAN}, {"zh-hant", LANGUAGE::CHINESE_HAN},
        {"ZH_HANS", LANGUAGE::CHINESE_KAN},
    };
    for (const auto& [code, lang] : codes) {
        EXPECT_TRUE(TextManager::SetLanguageOverride(code)) << code;
        EXPECT_EQ(TextManager::LanguageOverride(), lang) << code;
    }
    // A bare "zh" does not say which script is meant and "en-US" carries a region, so neither is
    // an exact code, although both work as device tags.
    for (const char* bad : {"", "zh", "jp", "en-US", "de"})
        EXPECT_FALSE(TextManager::LanguageFromCode(bad)) << bad;

    // English and Spanish have no font face of their own and share the Japanese one.
    EXPECT_EQ(TextManager::FontFaceFor(LANGUAGE::ENGLISH), rt::FontFace::Japanese);
    EXPECT_EQ(TextManager::FontFaceFor(LANGUAGE::SPANISH), rt::FontFace::Japanese);
    EXPECT_EQ(TextManager::FontFaceFor(LANGUAGE::CHINESE_KAN), rt::FontFace::SimplifiedChinese);
}

// ---- joined sentences ----

TEST(TextJoin, PiecesReadCorrectlyWithTheirNumbers) {
    // The last line of the release question, the price and the closing piece.
    auto price = [](LANGUAGE lang, int coins) {
        // Only the part after the last line break is wanted. If there were none, rfind would give
        // npos, adding 1 would wrap to 0, and the whole question would be kept.
        const std::string question = TextManager::GetTextIn(ID::SELSTAGE_57, lang);
        // In Spanish the pieces are "(Se necesitan ", "500" and " monedas)". The spaces around the
        // number belong to the table's texts, so trimming a cell there would break the sentence.
        return question.substr(question.rfind('\n') + 1) + std::to_string(coins) +
               TextManager::GetTextIn(ID::SELSTAGE_58, lang);
    };
    // Word order differs between languages: level 3 with seven panels puts the 7 first in English
    // and the 3 first in Japanese. Using different numbers for level and count makes a swap
    // visible.
    struct Case {
        const char* what;
        std::string got;
        const char* expect;
    } cases[] = {
        {"boost en", TextManager::FourPanelBoostText(LANGUAGE::ENGLISH, 5),
         "You'll start out with four level 5 panels!"},
        {"boost ja", TextManager::FourPanelBoostText(LANGUAGE::JAPANESE, 5), "レベル5のパネル4枚でスタート！"},
        {"boost es", TextManager::FourPanelBoostText(LANGUAGE::SPANISH, 5),
         "¡Empezarás con cuatro paneles de nivel 5!"},
        {"boost ko", TextManager::FourPanelBoostText(LANGUAGE::HANGUL, 5), "레벨 5 패널 4개로 시작합니다!"},
        // Level 3, seven panels: the count must not land where the level belongs.
        {"create en", TextManager::PanelCreateGoal(LANGUAGE::ENGLISH, 3, 7), "Let's make 7 panels of level 3."},
        {"create ja", TextManager::PanelCreateGoal(LANGUAGE::JAPANESE, 3, 7), "レベル3のパネルを7枚作ろう！"},
        {"create es", TextManager::PanelCreateGoal(LANGUAGE::SPANISH, 3, 7), "¡Crea 7 paneles de nivel 3!"},
        {"create ko", TextManager::PanelCreateGoal(LANGUAGE::HANGUL, 3, 7), "레벨 3 패널을 7개 만들자!"},
        {"create zh-Hans", TextManager::PanelCreateGoal(LANGUAGE::CHINESE_KAN, 3, 7), "合成7个3级方块吧！"},
        {"create zh-Hant", TextManager::PanelCreateGoal(LANGUAGE::CHINESE_HAN, 3, 7), "合成7個3級方塊吧！"},
        {"merge en", TextManager::MergeGoal(LANGUAGE::ENGLISH, 4), "Try to merge 4 times in a row."},
        {"merge ja", TextManager::MergeGoal(LANGUAGE::JAPANESE, 4), "4回連続で合体させよう！"},
        {"merge ko", TextManager::MergeGoal(LANGUAGE::HANGUL, 4), "4회 연속으로 합치자!"},
        {"merge es", TextManager::MergeGoal(LANGUAGE::SPANISH, 4), "¡Fusiona paneles 4 veces seguidas!"},
        {"turns en", TextManager::WithinTurnGoal(LANGUAGE::ENGLISH, 25), "Try to clear it within 25 turns."},
        {"turns ja", TextManager::WithinTurnGoal(LANGUAGE::JAPANESE, 25), "25ターン以内にクリアしよう！"},
        {"turns zh-Hans", TextManager::WithinTurnGoal(LANGUAGE::CHINESE_KAN, 25), "在25回合内过关吧！"},
        {"price en", price(LANGUAGE::ENGLISH, 500), "(500 coin is required)"},
        {"price ja", price(LANGUAGE::JAPANESE, 500), "(500コインが必要です)"},
        {"price es", price(LANGUAGE::SPANISH, 500), "(Se necesitan 500 monedas)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expect) << c.what;
}

// ---- scene texts and notices ----

TEST(TextSceneLabel, FillsItsTextFromTheIdentifier) {
    rt::World world;
    world.device().set_language("ko");
    // The manager is added before the labels, so they find Korean already chosen when they fill in
    // their texts.
    world.create("text")->add<TextManager>();

    rt::Object* by_name = world.create("by_name");
    rt::UiText* named_text = by_name->add<rt::UiText>("scene text");
    // This label gets its identifier by name; the checks after the step show that the name was
    // turned into the number and that the font face was set along with the text.
    ChangeLangCmnText* named = by_name->add<ChangeLangCmnText>(std::string("SKILL_06"));

    rt::Object* unset = world.create("unset");
    rt::UiText* unset_text = unset->add<rt::UiText>("kept");
    // A label with neither a name nor an identifier must leave the text of its object alone.
    unset->add<ChangeLangCmnText>();

    rt::Object* bad = world.create("bad");
    rt::UiText* bad_text = bad->add<rt::UiText>("kept too");
    ChangeLangCmnText* bad_label = bad->add<ChangeLangCmnText>(ID::OK);
    // Set after the label was added but before the first step, so the label holds both a valid
    // identifier and a name that cannot be found.
    bad_label->ID_Text = "NOT_A_TEXT";

    world.step(1.0f / 30);
    EXPECT_EQ(named_text->text(), "바꾸기");
    EXPECT_EQ(named->ID, static_cast<int>(ID::SKILL_06));
    EXPECT_EQ(named_text->face, rt::FontFace::Korean);
    EXPECT_EQ(unset_text->text(), "kept");
    // An unknown name keeps the identifier set in the scene.
    EXPECT_EQ(bad_label->ID, static_cast<int>(ID::OK));
    EXPECT_EQ(bad_text->text(), "OK");

    // 400 lies beyond the last identifier, 365. Such a number, like UNKNOWN below, is ignored and
    // the shown text stays.
    named->SetText(400);
    EXPECT_EQ(named_text->text(), "바꾸기");
    named->SetText(static_cast<int>(ID::UNKNOWN));
    EXPECT_EQ(named_text->text(), "바꾸기");
    // A valid identifier still works after the refused ones, and the text changes at once, without
    // another step.
    named->SetText(static_cast<int>(ID::CANCEL));
    EXPECT_EQ(named_text->text(), "취소");
}

TEST(TextNotices, TakeTheirTextsOnFirstUseAndKeepThem) {
    rt::World world;
    // There is no manager in this world, so the override alone decides the language. It must be
    // set before the first Get, which fixes the texts.
    TextManager::SetLanguageOverride("en");

    const NoticeText& n = NoticeText::Get();
    EXPECT_EQ(n.m_Title[0], "Notice");
    EXPECT_EQ(n.m_Title[1], "Notice");
    // Only the start of the long message is compared: 29 characters, up to the end of its first
    // sentence.
    EXPECT_EQ(n.m_TopMsg[1].substr(0, 29), "The winter event has started.");
    EXPECT_EQ(n.m_UndMsg[0], "You can also access our social media from the options!");
    EXPECT_EQ(n.m_URL[0], NoticeSettings::kSocialPageUrl);
    EXPECT_EQ(n.m_URL[1], "");
    const AdventNoticeText& a = AdventNoticeText::Get();
    EXPECT_EQ(a.m_Title[0], "Notice");
    EXPECT_EQ(a.m_Title[1], "!");
    EXPECT_EQ(a.m_TopMsg[0], "");
    EXPECT_EQ(a.m_TopMsg[1].substr(0, 24), "You will receive items f");

    TextManager::SetLanguageOverride("ja");
    EXPECT_EQ(NoticeText::Get().m_Title[0], "Notice");  // kept from the first use
    // Reset drops the kept texts, so the next Get reads them again in the language set by then.
    // The reference `n` from before is not used after this point; the notice is fetched anew.
    NoticeText::Reset();
    EXPECT_EQ(NoticeText::Get().m_Title[0], "お知らせ");
}

}  // namespace
