/*
 * Settles on one language per world and turns text identifiers into strings for it.
 * OnSingletonAwake makes the choice, taking the override kept in the world's services or else
 * parsing the device tag, and leaves it in m_e_refLang. The static lookups ask CurrentLanguage,
 * which prefers the manager over the override, and end in GetTextIn, where the Japanese fallback
 * is applied. The goal sentences are built on GetTextIn too, while ChangeLangCmnText carries a
 * text and its matching font face into a UI label.
 */
#include "base/text_manager.h"

#include <iostream>
#include <vector>

#include "runtime/object.h"
#include "runtime/ui/text.h"
#include "runtime/world.h"

namespace {

using ID = TextData_SCT::ID;
using LANGUAGE = TextData_SCT::LANGUAGE;

// The --lang choice of a world, kept among its services.
struct LanguageOverrideSlot {
    std::optional<LANGUAGE> lang;
};

// A null world, a world without the slot and a slot whose lang is empty give the same nullopt, so
// callers need not tell them apart.
std::optional<LANGUAGE> override_of(const rt::World* world) {
    const auto* slot = world ? world->services().find<LanguageOverrideSlot>() : nullptr;
    return slot ? slot->lang : std::nullopt;
}

// Lower case, '_' as '-', and without a POSIX encoding or modifier ("ja_JP.UTF-8@x").
std::string normalise_tag(std::string_view tag) {
    std::string out;
    for (char c : tag) {
        // Stopping here is the one way the result gets shorter than the input, which
        // LanguageFromCode relies on. "ja_JP.UTF-8" becomes "ja-jp".
        if (c == '.' || c == '@') break;
        if (c == '_') c = '-';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        out.push_back(c);
    }
    return out;
}

// Keeps empty pieces, so even "" gives one (empty) part. The result therefore has at least one
// element, which LanguageFromTag needs for parts.front().
std::vector<std::string> subtags(const std::string& tag) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dash = tag.find('-', start);
        out.push_back(tag.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos) return out;
        start = dash + 1;
    }
}

// Expects parts already in lower case and skips the primary subtag at index 0. Script and region
// are searched in separate passes so that a script wins wherever it stands: "zh-hans-hk" is
// simplified, "zh-hk" traditional, and plain "zh" simplified.
LANGUAGE chinese_variant(const std::vector<std::string>& parts) {
    // The script subtag decides when present; otherwise the region.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "hant") return LANGUAGE::CHINESE_HAN;
        if (parts[i] == "hans") return LANGUAGE::CHINESE_KAN;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo") return LANGUAGE::CHINESE_HAN;
    }
    return LANGUAGE::CHINESE_KAN;
}

std::string join(ID a, const std::string& n1, ID b, LANGUAGE lang) {
    return TextManager::GetTextIn(a, lang) + n1 + TextManager::GetTextIn(b, lang);
}

}  // namespace

// ---- lookups ----

std::string TextManager::GetTextIn(ID id, LANGUAGE lang) {
    const TextData_SCT::Table& table = TextData_SCT::Shared();
    // The pointer is null for an identifier or language out of range, the optional empty for an
    // absent cell; both lead to the Japanese cell. A cell that is present but empty is returned as
    // "" without falling back.
    if (const TextData_SCT::Cell* cell = table.cell(id, lang); cell && cell->has_value()) return **cell;
    if (const TextData_SCT::Cell* ja = table.cell(id, LANGUAGE::JAPANESE); ja && ja->has_value()) return **ja;
    return {};
}

std::string TextManager::GetText(ID id) const {
    return GetTextIn(id, GetLanguage());
}

void TextManager::SetLanguage(LANGUAGE lang) {
    const int v = static_cast<int>(lang);
    // A value outside the table, such as LANGUAGE::MAX, is ignored and the previous language
    // stays.
    if (v >= 0 && v < TextData_SCT::kLanguageCount) m_e_refLang = v;
}

TextManager::LANGUAGE TextManager::GetLanguage() const {
    // m_e_refLang is a public int and can be written without SetLanguage, so the range is checked
    // again before the cast.
    if (m_e_refLang < 0 || m_e_refLang >= TextData_SCT::kLanguageCount) return LANGUAGE::ENGLISH;
    return static_cast<LANGUAGE>(m_e_refLang);
}

std::string TextManager::Text(ID id) {
    return GetTextIn(id, CurrentLanguage());
}

TextManager::LANGUAGE TextManager::CurrentLanguage() {
    if (const TextManager* m = Instance()) return m->GetLanguage();
    return override_of(rt::World::current()).value_or(LANGUAGE::ENGLISH);
}

// ---- choosing the language ----

TextManager::LANGUAGE TextManager::LanguageFromTag(std::string_view tag) {
    const std::string norm = normalise_tag(tag);
    const std::vector<std::string> parts = subtags(norm);
    const std::string& primary = parts.front();
    // Two-letter codes as devices report them, three-letter codes, and the plain
    // English names some systems give instead of a tag.
    if (primary == "ja" || primary == "jpn" || primary == "japanese") return LANGUAGE::JAPANESE;
    if (primary == "ko" || primary == "kor" || primary == "korean") return LANGUAGE::HANGUL;
    if (primary == "es" || primary == "spa" || primary == "spanish") return LANGUAGE::SPANISH;
    // Chinese is the one language where the later subtags matter; "es-MX" is decided by "es"
    // alone.
    if (primary == "zh" || primary == "zho" || primary == "chi") return chinese_variant(parts);
    if (primary == "chinese" || primary == "chinesesimplified") return LANGUAGE::CHINESE_KAN;
    if (primary == "chinesetraditional") return LANGUAGE::CHINESE_HAN;
    return LANGUAGE::ENGLISH;
}

rt::FontFace TextManager::FontFaceFor(LANGUAGE lang) {
    switch (lang) {
        case LANGUAGE::HANGUL:
            return rt::FontFace::Korean;
        case LANGUAGE::CHINESE_KAN:
            return rt::FontFace::SimplifiedChinese;
        case LANGUAGE::CHINESE_HAN:
            return rt::FontFace::TraditionalChinese;
        default:
            return rt::FontFace::Japanese;  // Japanese, and the Latin languages
    }
}

std::optional<TextManager::LANGUAGE> TextManager::LanguageFromCode(std::string_view code) {
    const std::string norm = normalise_tag(code);
    // Normalising otherwise keeps the length, so a shorter result means a '.' or '@' was cut off:
    // "ja.UTF-8" shrinks from 8 characters to 2 and is refused.
    if (norm.size() != code.size()) return std::nullopt;  // no encodings or modifiers in a code
    for (int i = 0; i < TextData_SCT::kLanguageCount; ++i) {
        const auto lang = static_cast<LANGUAGE>(i);
        // The table's codes contain capitals ("zh-Hans"), so both sides are normalised. The whole
        // code must match: "ja-JP" is refused here although LanguageFromTag accepts it.
        if (norm == normalise_tag(TextData_SCT::LanguageCode(lang))) return lang;
    }
    return std::nullopt;
}

bool TextManager::SetLanguageOverride(const std::string& code) {
    const std::optional<LANGUAGE> lang = LanguageFromCode(code);
    rt::World* w = rt::World::current();
    if (!lang || !w) return false;
    // Only the slot changes. A manager that is already awake keeps its m_e_refLang, so the
    // override has to be set before the manager starts.
    w->services().get<LanguageOverrideSlot>().lang = lang;
    return true;
}

void TextManager::ClearLanguageOverride() {
    if (rt::World* w = rt::World::current()) w->services().get<LanguageOverrideSlot>().lang.reset();
}

std::optional<TextManager::LANGUAGE> TextManager::LanguageOverride() {
    return override_of(rt::World::current());
}

void TextManager::OnSingletonAwake() {
    // An override ends the method early, so the device is not asked at all.
    if (const std::optional<LANGUAGE> lang = override_of(world())) {
        SetLanguage(*lang);
        return;
    }
    rt::World* w = world();
    SetLanguage(w ? LanguageFromTag(w->device().system_language()) : LANGUAGE::ENGLISH);
}

void TextManager::expose(rt::Exposed& out) const {
    out.add("language", std::string(TextData_SCT::LanguageCode(GetLanguage())));
}

// ---- joined sentences ----

std::string TextManager::PanelCreateGoal(LANGUAGE lang, int level, int count) {
    // The pieces read "make <count> panels of level <level>" in English, Spanish
    // and Chinese, and "level <level> ... <count> pieces" in Japanese and Korean.
    const std::string first = std::to_string(IsNumberFirst(lang) ? level : count);
    // The two numbers trade places while the three text pieces keep their order. For level 3 and
    // count 7, English gets "7" then "3", Japanese "3" then "7".
    const std::string second = std::to_string(IsNumberFirst(lang) ? count : level);
    return GetTextIn(ID::DAILYQUE_26, lang) + first + GetTextIn(ID::DAILYQUE_27, lang) + second +
           GetTextIn(ID::DAILYQUE_28, lang);
}

std::string TextManager::MergeGoal(LANGUAGE lang, int count) {
    const std::string n = std::to_string(count);
    // Only the number moves: for 4, Japanese gives "4" + DAILYQUE_31 + DAILYQUE_29, English
    // DAILYQUE_31 + "4" + DAILYQUE_29. WithinTurnGoal follows the same pattern.
    if (IsNumberFirst(lang)) return n + GetTextIn(ID::DAILYQUE_31, lang) + GetTextIn(ID::DAILYQUE_29, lang);
    return join(ID::DAILYQUE_31, n, ID::DAILYQUE_29, lang);
}

std::string TextManager::WithinTurnGoal(LANGUAGE lang, int turns) {
    const std::string n = std::to_string(turns);
    if (IsNumberFirst(lang)) return n + GetTextIn(ID::DAILYQUE_32, lang) + GetTextIn(ID::DAILYQUE_30, lang);
    return join(ID::DAILYQUE_32, n, ID::DAILYQUE_30, lang);
}

std::string TextManager::FourPanelBoostText(LANGUAGE lang, int level) {
    // No IsNumberFirst case here: the level stands between the two pieces in every language.
    return join(ID::STAGE_13, std::to_string(level), ID::STAGE_17, lang);
}

// ---- scene texts ----

void ChangeLangCmnText::SetText() {
    // A name that is not found is reported and leaves ID as it was, so the text of the old ID is
    // still shown below.
    if (!ID_Text.empty()) {
        const TextData_SCT::ID id = TextData_SCT::IdFromName(ID_Text);
        if (id == TextData_SCT::ID::UNKNOWN) {
            std::cerr << "ChangeLangCmnText: no text identifier is named \"" << ID_Text << "\"\n";
        } else {
            ID = static_cast<int>(id);
        }
    }
    SetText(ID);
}

void ChangeLangCmnText::SetText(int id) {
    ID = id;
    // UNKNOWN means no text was assigned, so it returns silently; other values outside the table
    // are reported below. ID is already stored in both cases.
    if (id == static_cast<int>(TextData_SCT::ID::UNKNOWN)) return;
    const TextData_SCT::ID text_id = TextData_SCT::IdFromValue(id);
    if (text_id == TextData_SCT::ID::UNKNOWN) {
        std::cerr << "ChangeLangCmnText: text identifier " << id << " is outside the table\n";
        return;
    }
    rt::Object* obj = object();
    rt::UiText* label = obj ? obj->get<rt::UiText>() : nullptr;
    if (!label) return;
    label->set_text(TextManager::Text(text_id));
    // Text and face both follow CurrentLanguage, so they must be set together. Nothing here reacts
    // to a later language change; SetText has to run again for that.
    label->face = TextManager::FontFaceFor(TextManager::CurrentLanguage());
}

void ChangeLangCmnText::expose(rt::Exposed& out) const {
    // An ID outside the table maps to UNKNOWN first and so appears as an empty name.
    out.add("id", std::string(TextData_SCT::NameOf(TextData_SCT::IdFromValue(ID))));
}
