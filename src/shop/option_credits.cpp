/*
 * Parses the credits file into entries and turns them into a column of text objects. SharedCredits
 * supplies the entries, BuildCreditTexts makes one text object for each heading, name and licence
 * paragraph, and CreditColumn stacks them. Building gives the texts a provisional height; their
 * final heights and vertical places come from Arrange.
 */
#include "shop/option_credits.h"

#include <fstream>
#include <sstream>

#include "runtime/object.h"
#include "runtime/ui/text.h"
#include "windows/menu_text.h"
#include "windows/window_kit.h"

using MT = MenuText::ID;

// As an example, "@font A\none\n\ntwo\n" gives one Font entry named "A" with the text
// "one\n\ntwo".
std::vector<CreditEntry> ParseCredits(std::string_view content) {
    std::vector<CreditEntry> out;
    for (std::size_t pos = 0; pos < content.size();) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(pos, end - pos);
        // For a last line without a newline this is one past the size, which ends the loop.
        pos = end + 1;
        // The file is read in binary mode, so a CRLF ending still has its '\r' here.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // This applies inside an entry's text too, so a licence line that must be shown cannot
        // begin with '#'.
        if (!line.empty() && line.front() == '#') continue;
        auto starts = [&](std::string_view head) { return line.substr(0, head.size()) == head; };
        if (starts("@library ") || starts("@font ")) {
            CreditEntry e;
            e.kind = starts("@font ") ? CreditEntry::Kind::Font : CreditEntry::Kind::Library;
            e.name = std::string(line.substr(line.find(' ') + 1));
            out.push_back(std::move(e));
            continue;
        }
        if (out.empty()) continue;
        std::string& text = out.back().text;
        // Empty lines before the first text line are dropped; later ones stay, as Paragraphs
        // splits on them.
        if (!text.empty() || !line.empty()) text += std::string(line) + "\n";
    }
    for (CreditEntry& e : out) {
        while (!e.text.empty() && (e.text.back() == '\n' || e.text.back() == ' '))
            e.text.pop_back();
    }
    return out;
}

const std::vector<CreditEntry>& SharedCredits() {
    // The static is initialised on the first call, so a failed read is also kept, as an empty
    // list, until the process ends.
    static const std::vector<CreditEntry> entries = [] {
        std::ifstream in(MenuText::AssetPath("credits.txt"), std::ios::binary);
        if (!in) return std::vector<CreditEntry>{};
        std::ostringstream buffer;
        buffer << in.rdbuf();
        return ParseCredits(buffer.str());
    }();
    return entries;
}

void CreditColumn::on_late_step(float /*dt*/) {
    Arrange();
}

// `y` is the distance used so far from the top, and each child is placed by its centre. Heights 40
// and 60 with spacing 18 give centres at -20 and -88 and a column height of 136, which includes
// the spacing after the last child.
void CreditColumn::Arrange() const {
    float y = 0.0f;
    for (rt::Object* c : object()->children()) {
        // Hidden children and those being destroyed take up no room.
        if (!c->active_self() || c->destroying()) continue;
        auto* rect = c->get<rt::UiRect>();
        if (!rect) continue;
        // A child without text keeps the height it has.
        if (auto* t = c->get<rt::UiText>()) rect->size.y = t->preferred_size().y + 8.0f;
        c->set_local_position({c->local_position().x, -(y + rect->size.y * 0.5f), 0});
        y += rect->size.y + spacing;
    }
    if (auto* own = object()->get<rt::UiRect>()) own->size.y = y;
}

namespace {

void Add(rt::Object& column, const std::string& text, float px, float width, bool bold,
         rt::HAlign align = rt::HAlign::Left) {
    rt::UiText* t = window_kit::MakeText(&column, "Text", text, px, {width, px * 1.5f}, {0, 0}, bold, true, align);
    // Top alignment leaves the spare height from Arrange below the text.
    t->valign = rt::VAlign::Top;
}

// Single line breaks stay within a paragraph and runs of empty lines add none: "a\nb\n\n\nc" gives
// "a\nb" and "c".
std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
            continue;
        }
        cur += (cur.empty() ? "" : "\n") + line;
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace

void BuildCreditTexts(rt::Object& column, float width) {
    Add(column, "Quillory", 52.0f, width, true, rt::HAlign::Center);
    Add(column, MenuText::Get(MT::CREDITS_MADE_BY), 32.0f, width, false, rt::HAlign::Center);
    Add(column, MenuText::Get(MT::CREDITS_MADE_BY_TEXT), 30.0f, width, false, rt::HAlign::Center);
    const std::vector<CreditEntry>& entries = SharedCredits();
    if (entries.empty()) {
        Add(column, MenuText::Get(MT::CREDITS_MISSING), 30.0f, width, false, rt::HAlign::Center);
        return;
    }
    Add(column, MenuText::Get(MT::CREDITS_LICENCES_TEXT), 26.0f, width, false, rt::HAlign::Center);
    // Libraries come before fonts, each kind in file order, and a heading is added even when its
    // kind has no entries.
    for (const CreditEntry::Kind kind : {CreditEntry::Kind::Library, CreditEntry::Kind::Font}) {
        Add(column, MenuText::Get(kind == CreditEntry::Kind::Library ? MT::CREDITS_LIBRARIES : MT::CREDITS_FONTS),
            44.0f, width, true, rt::HAlign::Center);
        for (const CreditEntry& e : entries) {
            if (e.kind != kind) continue;
            Add(column, e.name, 36.0f, width, true);
            for (const std::string& p : Paragraphs(e.text))
                Add(column, p, 20.0f, width, false);
        }
    }
}
