#include "home/home_text.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/text_manager.h"

HomeText::Table HomeText::Parse(std::string_view content, std::string_view source) {
    Table table;
    auto error = [&](std::size_t line_no, const std::string& what) {
        std::ostringstream s;
        s << source << ':' << line_no << ": " << what;
        table.errors.push_back(s.str());
    };
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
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
        std::vector<std::string_view> fields;
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        const std::string name(fields[0]);
        if (table.rows.count(name)) {
            error(line_no, name + " appears twice");
            continue;
        }
        if (fields.size() != 1 + static_cast<std::size_t>(TextData_SCT::kLanguageCount)) {
            error(line_no, name + " has " + std::to_string(fields.size() - 1) + " cells instead of 6");
            continue;
        }
        TextData_SCT::Row row;
        for (int lang = 0; lang < TextData_SCT::kLanguageCount; ++lang) {
            std::string why;
            const auto col = static_cast<std::size_t>(lang);
            if (!TextData_SCT::DecodeCell(fields[col + 1], row[col], why)) error(line_no, name + ": " + why);
        }
        table.rows.emplace(name, row);
    }
    if (!header_seen) error(line_no, "no header line and no rows");
    return table;
}

std::string HomeText::DefaultPath() {
    const char* env = std::getenv("QUILLORY_ASSETS");
    std::string dir = (env && *env) ? std::string(env) : std::string(QUILLORY_ASSET_DIR);
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir + "/text/home_texts.tsv";
}

const HomeText::Table& HomeText::Shared() {
    static const Table table = [] {
        const std::string path = DefaultPath();
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Table t;
            t.errors.push_back(path + ": cannot open the home text table");
            std::cerr << "home text table: " << t.errors.back() << '\n';
            return t;
        }
        std::ostringstream buffer;
        buffer << in.rdbuf();
        Table t = Parse(buffer.str(), path);
        for (const std::string& e : t.errors)
            std::cerr << "home text table: " << e << '\n';
        return t;
    }();
    return table;
}

std::string HomeText::Get(std::string_view row, TextData_SCT::LANGUAGE lang) {
    const auto& rows = Shared().rows;
    const auto it = rows.find(row);
    if (it == rows.end()) return "";
    const int col = static_cast<int>(lang);
    if (col >= 0 && col < TextData_SCT::kLanguageCount && it->second[static_cast<std::size_t>(col)])
        return *it->second[static_cast<std::size_t>(col)];
    const auto& ja = it->second[static_cast<std::size_t>(TextData_SCT::LANGUAGE::JAPANESE)];
    return ja ? *ja : "";
}

std::string HomeText::Get(std::string_view row) {
    return Get(row, TextManager::CurrentLanguage());
}
