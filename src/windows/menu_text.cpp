#include "windows/menu_text.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/text_manager.h"

namespace {

constexpr std::string_view kNames[] = {
#define QUILLORY_MENU_TEXT_NAME(name) #name,
    QUILLORY_MENU_TEXT_IDS(QUILLORY_MENU_TEXT_NAME)
#undef QUILLORY_MENU_TEXT_NAME
};
static_assert(std::size(kNames) == MenuText::kIdCount);

std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return fields;
}

}  // namespace

MenuText::Table MenuText::Parse(std::string_view content, std::string_view source) {
    Table table;
    auto error = [&](std::size_t line_no, const std::string& what) {
        std::ostringstream s;
        s << source << ':' << line_no << ": " << what;
        table.errors.push_back(s.str());
    };
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);

    std::vector<bool> seen(kIdCount, false);
    bool header_seen = false;
    std::size_t line_no = 0;
    for (std::size_t pos = 0; pos <= content.size();) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (!header_seen) {
            if (line != TextData_SCT::HeaderLine()) {
                error(line_no, "the first line must be the header of the text table");
                return table;
            }
            header_seen = true;
            continue;
        }
        const std::vector<std::string_view> fields = SplitTabs(line);
        const ID id = IdFromName(fields[0]);
        if (id == ID::UNKNOWN) {
            error(line_no, "unknown identifier \"" + std::string(fields[0]) + "\"");
            continue;
        }
        const auto row = static_cast<std::size_t>(id);
        if (seen[row]) {
            error(line_no, "identifier " + std::string(fields[0]) + " appears twice");
            continue;
        }
        if (fields.size() != 1 + static_cast<std::size_t>(TextData_SCT::kLanguageCount)) {
            error(line_no,
                  std::string(fields[0]) + " has " + std::to_string(fields.size() - 1) + " cells instead of 6");
            continue;
        }
        seen[row] = true;
        for (int lang = 0; lang < TextData_SCT::kLanguageCount; ++lang) {
            std::string why;
            const auto col = static_cast<std::size_t>(lang);
            if (!TextData_SCT::DecodeCell(fields[col + 1], table.rows[row][col], why))
                error(line_no, std::string(fields[0]) + " (" +
                                   std::string(TextData_SCT::LanguageCode(static_cast<LANGUAGE>(lang))) + "): " + why);
        }
    }
    if (!header_seen) error(line_no, "no header line and no rows");
    for (int i = 0; header_seen && i < kIdCount; ++i) {
        if (!seen[static_cast<std::size_t>(i)]) error(line_no, std::string(kNames[i]) + " has no row");
    }
    return table;
}

std::string MenuText::AssetPath(std::string_view file) {
    const char* env = std::getenv("QUILLORY_ASSETS");
    std::string dir = (env && *env) ? std::string(env) : std::string(QUILLORY_ASSET_DIR);
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir + "/text/" + std::string(file);
}

const MenuText::Table& MenuText::Shared() {
    static const Table table = [] {
        const std::string path = AssetPath("menu_texts.tsv");
        std::ifstream in(path, std::ios::binary);
        Table t;
        if (!in) {
            t.errors.push_back(path + ": cannot open the menu text table");
        } else {
            std::ostringstream buffer;
            buffer << in.rdbuf();
            t = Parse(buffer.str(), path);
        }
        for (const std::string& e : t.errors)
            std::cerr << "menu text table: " << e << '\n';
        return t;
    }();
    return table;
}

std::string MenuText::Get(ID id, LANGUAGE lang) {
    const int row = static_cast<int>(id);
    const int col = static_cast<int>(lang);
    if (row < 0 || row >= kIdCount) return "";
    const TextData_SCT::Row& cells = Shared().rows[static_cast<std::size_t>(row)];
    if (col >= 0 && col < TextData_SCT::kLanguageCount && cells[static_cast<std::size_t>(col)])
        return *cells[static_cast<std::size_t>(col)];
    const auto& ja = cells[static_cast<std::size_t>(LANGUAGE::JAPANESE)];
    return ja ? *ja : "";
}

std::string MenuText::Get(ID id) {
    return Get(id, TextManager::CurrentLanguage());
}

std::string_view MenuText::NameOf(ID id) {
    const int i = static_cast<int>(id);
    return i >= 0 && i < kIdCount ? kNames[i] : std::string_view();
}

MenuText::ID MenuText::IdFromName(std::string_view name) {
    for (int i = 0; i < kIdCount; ++i) {
        if (kNames[i] == name) return static_cast<ID>(i);
    }
    return ID::UNKNOWN;
}
