// The game's text table: 366 rows of texts in six languages, addressed by a text
// identifier and read once from assets/text/texts.tsv.
//
// A cell is either absent (the row has no text of its own in that language; the
// text manager then shows the Japanese cell) or present, possibly as an empty
// string. The identifiers are in the order of the data file; several screens
// compute identifiers by offset (GALLERY_08 + level), so the order matters.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every text identifier, in table order (value 0 first).
// clang-format off
#define QUILLORY_TEXT_IDS(X) \
    X(AWAKE_00) X(AWAKE_01) X(AWAKE_02) X(AWAKE_03) X(AWAKE_04) X(AWAKE_05) X(AWAKE_06) X(AWAKE_07) X(AWAKE_10) \
    X(AWAKE_11) X(AWAKE_12) X(AWAKE_13) X(AWAKE_14) X(AWAKE_15) X(AWAKE_INPUTAGE) X(AWAKE_INPUTCOUNTRY) X(AWAKE_ETC) \
    X(AWAKE_USA) X(AWAKE_BRAZIL) X(AWAKE_BELGIUM) X(AWAKE_DENMARK) X(AWAKE_ESTONIA) X(AWAKE_FINLAND) \
    X(AWAKE_IRELAND) X(AWAKE_LATVIA) X(AWAKE_POLAND) X(AWAKE_PORTUAL) X(AWAKE_SPAIN) X(AWAKE_SWEDEN) X(AWAKE_UK) \
    X(AWAKE_ICELAND) X(AWAKE_NORWAY) X(AWAKE_AUSTRIA) X(AWAKE_BULGARIA) X(AWAKE_CYPRUS) X(AWAKE_ITALY) \
    X(AWAKE_CZECH) X(AWAKE_GREECE) X(AWAKE_SLOVENIA) X(AWAKE_CROATIA) X(AWAKE_GERMANY) X(AWAKE_HUNGARY) \
    X(AWAKE_LITHUANIA) X(AWAKE_FRANCE) X(AWAKE_LUXEMBOURG) X(AWAKE_NETHERLANDS) X(AWAKE_MALTA) X(AWAKE_ROMANIA) \
    X(AWAKE_SLOVAKIA) X(AWAKE_LIECHTENSTEIN) X(AWAKE_SWITZERLAND) X(AWAKE_GDPR02) X(AWAKE_IOS_ATT) X(SELSTAGE_00) \
    X(SELSTAGE_01) X(SELSTAGE_02) X(SELSTAGE_03) X(SELSTAGE_04) X(SELSTAGE_05) X(SELSTAGE_06) X(SELSTAGE_07) \
    X(SELSTAGE_08) X(SELSTAGE_09) X(SELSTAGE_10) X(SELSTAGE_11) X(SELSTAGE_12) X(SELSTAGE_13) X(SELSTAGE_14) \
    X(SELSTAGE_15) X(SELSTAGE_16) X(SELSTAGE_17) X(SELSTAGE_18) X(SELSTAGE_19) X(SELSTAGE_20) X(SELSTAGE_21) \
    X(SELSTAGE_22) X(SELSTAGE_23) X(SELSTAGE_24) X(SELSTAGE_25) X(SELSTAGE_26) X(SELSTAGE_27) X(SELSTAGE_28) \
    X(SELSTAGE_29) X(SELSTAGE_30) X(SELSTAGE_31) X(SELSTAGE_32) X(SELSTAGE_33) X(SELSTAGE_34) X(SELSTAGE_35) \
    X(SELSTAGE_36) X(SELSTAGE_37) X(SELSTAGE_38) X(SELSTAGE_39) X(SELSTAGE_40) X(SELSTAGE_41) X(SELSTAGE_42) \
    X(SELSTAGE_43) X(SELSTAGE_44) X(SELSTAGE_45) X(SELSTAGE_46) X(SELSTAGE_47) X(SELSTAGE_48) X(SELSTAGE_49) \
    X(SELSTAGE_50) X(SELSTAGE_51) X(SELSTAGE_52) X(SELSTAGE_53) X(SELSTAGE_54) X(SELSTAGE_55) X(SELSTAGE_56) \
    X(SELSTAGE_57) X(SELSTAGE_58) X(REWARD_00) X(REWARD_01) X(REWARD_02) X(REWARD_03) X(REWARD_06) X(REWARD_07) \
    X(REWARD_08) X(REWARD_09) X(REWARD_10) X(REWARD_11) X(SKILL_00) X(SKILL_01) X(SKILL_02) X(SKILL_03) X(SKILL_04) \
    X(SKILL_05) X(SKILL_06) X(SKILL_07) X(SKILL_08) X(SKILL_09) X(SKILL_10) X(STAGE_00) X(STAGE_01) X(STAGE_02) \
    X(STAGE_03) X(STAGE_04) X(STAGE_05) X(STAGE_06) X(STAGE_07) X(STAGE_08) X(STAGE_09) X(STAGE_10) X(STAGE_11) \
    X(STAGE_12) X(STAGE_13) X(STAGE_14) X(STAGE_15) X(STAGE_16) X(STAGE_17) X(GIVEUP_00) X(GIVEUP_01) X(GIVEUP_02) \
    X(GIVEUP_03) X(GIVEUP_04) X(GIVEUP_05) X(TUTORIAL_00) X(TUTORIAL_01) X(TUTORIAL_02) X(TUTORIAL_03) \
    X(TUTORIAL_04) X(TUTORIAL_05) X(TUTORIAL_06) X(TUTORIAL_07) X(TUTORIAL_08) X(TUTORIAL_09) X(TUTORIAL_10) \
    X(TUTORIAL_11) X(TUTORIAL_12) X(TUTORIAL_13) X(TUTORIAL_14) X(TUTORIAL_15) X(TUTORIAL_16) X(TUTORIAL_17) \
    X(OPTION_00) X(OPTION_01) X(OPTION_02) X(OPTION_03) X(OPTION_04) X(OPTION_05) X(OPTION_06) X(OPTION_07) \
    X(OPTION_08) X(OPTION_09) X(OPTION_10) X(OPTION_11) X(OPTION_12) X(OPTION_13) X(OPTION_14) X(OPTION_15) \
    X(OPTION_16) X(OPTION_17) X(OPTION_18) X(OPTION_20) X(OPTION_21) X(OPTION_22) X(OPTION_23) X(OPTION_24) \
    X(OPTION_25) X(OPTION_26) X(OPTION_27) X(OPTION_28) X(OPTION_29) X(OPTION_30) X(OPTION_31) X(OPTION_32) \
    X(OPTION_33) X(OPTION_34) X(SHOP_00) X(SHOP_01) X(SHOP_02) X(SHOP_03) X(SHOP_04) X(SHOP_05) X(SHOP_06) \
    X(SHOP_07) X(SHOP_08) X(SHOP_09) X(SHOP_10) X(SHOP_11) X(SHOP_12) X(SHOP_13) X(SHOP_14) X(SHOP_15) X(SHOP_16) \
    X(SHOP_17) X(SHOP_18) X(SHOP_19) X(SHOP_20) X(SHOP_21) X(SHOP_22) X(SHOP_23) X(SHOP_24) X(SHOP_25) X(SHOP_26) \
    X(SHOP_27) X(SHOP_28) X(SHOP_29) X(SHOP_RESTOREEND) X(GALLERY_00) X(GALLERY_01) X(GALLERY_02) X(GALLERY_03) \
    X(GALLERY_04) X(GALLERY_05) X(GALLERY_06) X(GALLERY_07) X(GALLERY_08) X(GALLERY_09) X(GALLERY_10) X(GALLERY_11) \
    X(GALLERY_12) X(GALLERY_13) X(GALLERY_14) X(GALLERY_15) X(GALLERY_16) X(GALLERY_17) X(GALLERY_18) X(GALLERY_19) \
    X(GALLERY_20) X(GALLERY_21) X(GALLERY_22) X(GALLERY_23) X(GALLERY_24) X(GALLERY_25) X(GALLERY_26) X(GALLERY_27) \
    X(GALLERY_28) X(GALLERY_29) X(GALLERY_30) X(GALLERY_31) X(GALLERY_32) X(GALLERY_33) X(GALLERY_34) X(GALLERY_35) \
    X(GALLERY_36) X(GALLERY_37) X(GALLERY_38) X(LOGINBNS_00) X(LOGINBNS_01) X(LOGINBNS_04) X(LOGINBNS_05) \
    X(LOGINBNS_06) X(LOGINBNS_07) X(LOGINBNS_08) X(DAILYQUE_00) X(DAILYQUE_01) X(DAILYQUE_02) X(DAILYQUE_03) \
    X(DAILYQUE_04) X(DAILYQUE_05) X(DAILYQUE_06) X(DAILYQUE_07) X(DAILYQUE_08) X(DAILYQUE_09) X(DAILYQUE_10) \
    X(DAILYQUE_11) X(DAILYQUE_12) X(DAILYQUE_13) X(DAILYQUE_14) X(DAILYQUE_15) X(DAILYQUE_16) X(DAILYQUE_17) \
    X(DAILYQUE_18) X(DAILYQUE_19) X(DAILYQUE_20) X(DAILYQUE_21) X(DAILYQUE_22) X(DAILYQUE_23) X(DAILYQUE_24) \
    X(DAILYQUE_25) X(DAILYQUE_26) X(DAILYQUE_27) X(DAILYQUE_28) X(DAILYQUE_29) X(DAILYQUE_30) X(DAILYQUE_31) \
    X(DAILYQUE_32) X(OKAWARI_00) X(OKAWARI_01) X(OKAWARI_02) X(OKAWARI_03) X(HOME_00) X(HOME_01) X(HOME_02) \
    X(HOME_03) X(HOME_04) X(HOME_05) X(HOME_06) X(HOME_07) X(HOME_08) X(HOME_09) X(HOME_10) X(HOME_11) X(HOME_12) \
    X(HOME_13) X(HOME_14) X(HOME_15) X(HOME_16) X(HAVNUM) X(HAVNUMEND) X(OK) X(CANCEL) X(NOTICE_00) X(NOTICE_01) \
    X(NOTICE_02) X(NOTICE_03) X(NOTICE_04) X(NOTICE_05) X(NOTICE_06) X(NOTICE_07) X(NOTICE_08) X(NOTICE_09) \
    X(ADV_XMAS_00) X(ADV_XMAS_01) X(ADV_XMAS_02) X(ADV_XMAS_03) X(ADV_XMAS_04) X(ADV_XMAS_05) X(ADV_XMAS_06) \
    X(ADV_XMAS_07) X(ADV_XMAS_08) X(ADV_XMAS_09) X(ADV_XMAS_10) X(ADV_XMAS_11)
// clang-format on

class TextData_SCT {
public:
    enum class ID : int {
        UNKNOWN = -1,
#define QUILLORY_TEXT_ID_ENUM(name) name,
        QUILLORY_TEXT_IDS(QUILLORY_TEXT_ID_ENUM)
#undef QUILLORY_TEXT_ID_ENUM
            MAX
    };

    // Column index of the table.
    enum class LANGUAGE : int { JAPANESE = 0, ENGLISH, SPANISH, HANGUL, CHINESE_KAN, CHINESE_HAN, MAX };

    static constexpr int kIdCount = static_cast<int>(ID::MAX);
    static constexpr int kLanguageCount = static_cast<int>(LANGUAGE::MAX);

    using Cell = std::optional<std::string>;
    using Row = std::array<Cell, kLanguageCount>;

    // A loaded table. Rows are indexed by identifier value; a row the file did not
    // provide has every cell absent. Problems found while reading are listed in
    // errors (file name and line first); the rows that were read are kept.
    struct Table {
        std::vector<Row> rows = std::vector<Row>(kIdCount);
        std::vector<std::string> errors;
        bool ok() const { return errors.empty(); }
        // The cell, or nullptr when the identifier or language is out of range.
        const Cell* cell(ID id, LANGUAGE lang) const;
    };

    // Reads a table from text in the data file's format. source names it in messages.
    static Table Parse(std::string_view content, std::string_view source);
    // Reads a table from a file; a missing file gives an empty table and one error.
    static Table LoadFile(const std::string& path);
    // Where the game's table lives: $QUILLORY_ASSETS/text/texts.tsv when that variable
    // is set, else the asset folder the game was built with.
    static std::string DefaultPath();

    // The game's table, read from DefaultPath() the first time it is asked for (and
    // the same for every world), unless the current world was given one of its own.
    // Read errors are reported on stderr once; the table is then partly or wholly
    // empty and texts fall back as absent cells do.
    static const Table& Shared();
    // Gives the current world a table of its own (tests that need one); nothing
    // without a world.
    static void ReplaceShared(Table table);

    // A cell of the shared table, or nullopt when it is absent or out of range.
    static Cell GetCell(ID id, LANGUAGE lang);

    // Identifier names, exactly as in the enumeration.
    static std::string_view NameOf(ID id);        // "" for UNKNOWN, MAX and out-of-range values
    static ID IdFromName(std::string_view name);  // UNKNOWN when no identifier has that name
    // The identifier with the given value, UNKNOWN when out of 0..365.
    static ID IdFromValue(int value);
    // base + offset, for identifiers that screens compute (GALLERY_08 + i); UNKNOWN when
    // the result leaves the table.
    static ID Offset(ID base, int offset);
    static bool IsValid(ID id) {
        return static_cast<int>(id) >= 0 && static_cast<int>(id) < kIdCount;
    }

    // Column headers of the data file: ja, en, es, ko, zh-Hans, zh-Hant.
    static std::string_view LanguageCode(LANGUAGE lang);
    // The header line of the data file.
    static std::string_view HeaderLine();
    // Decodes one cell of the data file (empty: absent, \e: present and empty, \n \t \\ escapes);
    // false with why on an escape it does not know. Other tables in the same format use it too.
    static bool DecodeCell(std::string_view field, Cell& out, std::string& why);
};
