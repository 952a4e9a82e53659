/*
 * Reads small tab-separated text tables and hands out their cells. ReadSideTextRows splits the
 * content into named rows and collects problems as messages instead of stopping at the first bad
 * row; ReadSideTextFile feeds it from disk. RowsInOrder then matches the rows to a fixed list of
 * names, and SideTextCell picks a language with a fallback to Japanese.
 */
#include "base/side_text_table.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string Where(std::string_view source, std::size_t line_no, const std::string& what) {
    std::ostringstream s;
    s << source << ':' << line_no << ": " << what;
    return s.str();
}

// Empty fields are kept, so a line with n tabs gives n + 1 fields: "a", tab, tab, "b" gives "a",
// "" and "b". The views point into the line and live no longer than its text.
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

SideTextRows ReadSideTextRows(std::string_view content, std::string_view source) {
    SideTextRows out;
    // Skips a UTF-8 byte order mark, which would otherwise make the header comparison fail.
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    std::size_t line_no = 0;
    // The <= gives the text after the last line break its own turn. Content that ends in a line
    // break thus yields one more empty line, which is counted and skipped.
    for (std::size_t pos = 0; pos <= content.size();) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines and # lines may also stand before the header; they were counted above, so
        // line numbers in errors match the file.
        if (line.empty() || line.front() == '#') continue;
        if (!out.header_seen) {
            if (line != TextData_SCT::HeaderLine()) {
                out.errors.push_back(Where(source, line_no, "the first line must be the header of the text table"));
                return out;
            }
            out.header_seen = true;
            continue;
        }
        const std::vector<std::string_view> fields = SplitTabs(line);
        const std::string name(fields[0]);
        if (fields.size() != 1 + static_cast<std::size_t>(TextData_SCT::kLanguageCount)) {
            out.errors.push_back(Where(source, line_no,
                                       name + " has " + std::to_string(fields.size() - 1) + " cells instead of 6"));
            continue;
        }
        // Looks only at rows already kept. A row dropped for its cell count does not block a later
        // row of the same name.
        bool twice = false;
        for (const SideTextRow& r : out.rows)
            twice = twice || r.name == name;
        if (twice) {
            out.errors.push_back(Where(source, line_no, name + " appears twice"));
            continue;
        }
        SideTextRow row{name, line_no, {}};
        for (int lang = 0; lang < TextData_SCT::kLanguageCount; ++lang) {
            std::string why;
            const auto col = static_cast<std::size_t>(lang);
            // A bad cell adds an error and stays empty, but the row is still kept with its other
            // cells.
            if (!TextData_SCT::DecodeCell(fields[col + 1], row.cells[col], why)) {
                const std::string code(TextData_SCT::LanguageCode(static_cast<TextData_SCT::LANGUAGE>(lang)));
                out.errors.push_back(Where(source, line_no, name + " (" + code + "): " + why));
            }
        }
        out.rows.push_back(std::move(row));
    }
    if (!out.header_seen) out.errors.push_back(Where(source, line_no, "no header line and no rows"));
    return out;
}

SideTextRows ReadSideTextFile(const std::string& path, std::string_view what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SideTextRows out;
        out.errors.push_back(path + ": cannot open the " + std::string(what));
        return out;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return ReadSideTextRows(buffer.str(), path);
}

std::string SideTextPath(std::string_view file) {
    const char* env = std::getenv("QUILLORY_ASSETS");
    // An empty variable counts as unset. One trailing slash is dropped, so "data/" and "data" both
    // give "data/text/...".
    std::string dir = (env && *env) ? std::string(env) : std::string(QUILLORY_ASSET_DIR);
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir + "/text/" + std::string(file);
}

std::string SideTextCell(const TextData_SCT::Row& cells, TextData_SCT::LANGUAGE lang) {
    const int col = static_cast<int>(lang);
    // A cell that is present but empty counts as found and gives "", without the Japanese
    // fallback. A language out of range goes on to the Japanese cell.
    if (col >= 0 && col < TextData_SCT::kLanguageCount && cells[static_cast<std::size_t>(col)])
        return *cells[static_cast<std::size_t>(col)];
    const auto& ja = cells[static_cast<std::size_t>(TextData_SCT::LANGUAGE::JAPANESE)];
    return ja ? *ja : "";
}

std::vector<TextData_SCT::Row> RowsInOrder(const SideTextRows& read, std::string_view source,
                                           const std::vector<std::string_view>& names,
                                           std::vector<std::string>& errors) {
    std::vector<TextData_SCT::Row> rows(names.size());
    std::vector<bool> seen(names.size(), false);
    // Missing names belong to no line, so they are reported at the line of the last row read, or
    // at 0 when there were no rows.
    std::size_t last_line = 0;
    for (const SideTextRow& r : read.rows) {
        last_line = r.line;
        std::size_t i = 0;
        while (i < names.size() && names[i] != r.name)
            ++i;
        if (i == names.size()) {
            errors.push_back(Where(source, r.line, "unknown identifier \"" + r.name + "\""));
            continue;
        }
        seen[i] = true;
        rows[i] = r.cells;
    }
    // Without a valid header the reader has already reported the cause, so an error for each
    // missing name is held back.
    for (std::size_t i = 0; read.header_seen && i < names.size(); ++i) {
        if (!seen[i]) errors.push_back(Where(source, last_line, std::string(names[i]) + " has no row"));
    }
    return rows;
}
