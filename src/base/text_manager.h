// The text manager: picks the language of its world once, from the device's
// system language (or the --lang option), and answers text requests from the
// text table, falling back to the Japanese cell where a language has none.
//
// ChangeLangCmnText fills a UI text of a scene from the table by identifier.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/scene_singleton.h"
#include "base/text_data.h"
#include "runtime/draw.h"

class TextManager : public SceneSingleton<TextManager> {
public:
    using ID = TextData_SCT::ID;
    using LANGUAGE = TextData_SCT::LANGUAGE;

    // The language of its world (a LANGUAGE value), set when the manager starts.
    int m_e_refLang = static_cast<int>(LANGUAGE::ENGLISH);

    // The text of row id in m_e_refLang, or its Japanese cell when that cell is
    // absent; "" for UNKNOWN or an identifier outside the table.
    std::string GetText(ID id) const;
    void SetLanguage(LANGUAGE lang);
    LANGUAGE GetLanguage() const;
    // The font face that has the glyphs of the language.
    rt::FontFace GetFontFace() const { return FontFaceFor(GetLanguage()); }

    // The same lookups without an instance: in the manager's language when one
    // exists, else in the language of the override, else in English.
    static std::string Text(ID id);
    static LANGUAGE CurrentLanguage();

    // The lookup rule itself: the cell of lang, else the Japanese cell, else "".
    static std::string GetTextIn(ID id, LANGUAGE lang);

    // Device language tag -> language: "ja*" Japanese, "ko*" Korean, "es*" Spanish,
    // "zh*" simplified Chinese unless the tag names the traditional script (Hant) or
    // a region that writes it (TW, HK, MO); anything else English.
    static LANGUAGE LanguageFromTag(std::string_view tag);
    static rt::FontFace FontFaceFor(LANGUAGE lang);

    // The --lang option: "ja", "en", "es", "ko", "zh-Hans" or "zh-Hant" (letter case
    // ignored, '_' taken as '-'). It decides the language of every manager that
    // starts afterwards in the current world, in place of the device. Unknown codes
    // are refused (false) and leave the override as it was; without a world there
    // is nothing to set (false).
    static bool SetLanguageOverride(const std::string& code);
    static void ClearLanguageOverride();
    static std::optional<LANGUAGE> LanguageOverride();
    static std::optional<LANGUAGE> LanguageFromCode(std::string_view code);

    // Languages that put the number before the words in the daily goal sentences.
    static bool IsNumberFirst(LANGUAGE lang) { return lang == LANGUAGE::JAPANESE || lang == LANGUAGE::HANGUL; }

    // Daily goal sentences, joined from their pieces with the numbers in the places
    // each language needs.
    //   panel creation: "Let's make 7 panels of level 3." / "レベル3のパネルを7枚作ろう！"
    //   merges in a row: "Try to merge 4 times in a row." / "4回連続で合体させよう！"
    //   clear within:    "Try to clear it within 25 turns." / "25ターン以内にクリアしよう！"
    static std::string PanelCreateGoal(LANGUAGE lang, int level, int count);
    static std::string MergeGoal(LANGUAGE lang, int count);
    static std::string WithinTurnGoal(LANGUAGE lang, int turns);
    std::string PanelCreateGoal(int level, int count) const { return PanelCreateGoal(GetLanguage(), level, count); }
    std::string MergeGoal(int count) const { return MergeGoal(GetLanguage(), count); }
    std::string WithinTurnGoal(int turns) const { return WithinTurnGoal(GetLanguage(), turns); }

    // The start-boost message "You'll start out with four level 5 panels!".
    static std::string FourPanelBoostText(LANGUAGE lang, int level);

    void expose(rt::Exposed& out) const override;

protected:
    void OnSingletonAwake() override;
};

// A component on a UI text of a scene: shows the text of its identifier in the
// language of its world, with the font face of that language.
class ChangeLangCmnText : public rt::Component {
public:
    int ID = static_cast<int>(TextData_SCT::ID::UNKNOWN);
    // The name of an identifier; when not empty it replaces ID at start.
    std::string ID_Text;

    ChangeLangCmnText() = default;
    explicit ChangeLangCmnText(TextData_SCT::ID id) : ID(static_cast<int>(id)) {}
    explicit ChangeLangCmnText(std::string id_text) : ID_Text(std::move(id_text)) {}

    // Resolve ID_Text (if any) and show the text of ID.
    void SetText();
    // Store id; unless it is UNKNOWN, show its text. An id outside the table is
    // reported and leaves the text element as it is.
    void SetText(int id);

    void on_start() override { SetText(); }
    void expose(rt::Exposed& out) const override;
};
