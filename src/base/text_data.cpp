/*
 * Loads the game's text table and looks up its cells by identifier and language. Parse turns the
 * file into rows indexed by identifier value and gathers problems in the table's errors, so a
 * faulty file still yields the rows that could be read. Shared() picks the table that GetCell
 * reads: the current world's replacement if one was set, else the file's table, which is loaded
 * once for the whole process. The name, value and offset conversions answer UNKNOWN or an empty
 * view for input outside the table.
 */
#include "base/text_data.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unordered_map>

#include "runtime/world.h"

namespace {

// A name's position here is its identifier's value: NameOf indexes by it and IdFromName casts it
// back, so the two orders must agree.
constexpr std::string_view kNames[] = {
#define QUILLORY_TEXT_ID_NAME(name) #name,
    QUILLORY_TEXT_IDS(QUILLORY_TEXT_ID_NAME)
#undef QUILLORY_TEXT_ID_NAME
};
static_assert(std::size(kNames) == 366, "the text table has 366 identifiers");

// Indexed by the value of LANGUAGE, so the order must follow that enum.
constexpr std::string_view kLanguageCodes[] = {"ja", "en", "es", "ko", "zh-Hans", "zh-Hant"};
static_assert(std::size(kLanguageCodes) == TextData_SCT::kLanguageCount);

// Parse compares the whole line with this and then stores column lang + 1 as language lang, so the
// columns must keep the order of LANGUAGE too.
constexpr std::string_view kHeader = "ID\tja\ten\tes\tko\tzh-Hans\tzh-Hant";

// How many problems a bad file reports on stderr before it only counts the rest.
constexpr std::size_t kReportedErrors = 12;

// Built on first use. The keys are views of the literals in kNames, which live as long as the
// program.
const std::unordered_map<std::string_view, int>& name_index() {
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        for (int i = 0; i < TextData_SCT::kIdCount; ++i)
            m.emplace(kNames[i], i);
        return m;
    }();
    return index;
}

// Keeps empty fields, since each one stands for an absent cell; a line without tabs gives one
// field.
std::vector<std::string_view> split_tabs(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            out.push_back(line.substr(start));
            return out;
        }
        out.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// Decodes one cell. An empty field is an absent cell; "\e" alone is a present empty
// string; inside a text "\n" is a line break, "\t" a tab and "\\" a backslash.
// Returns false (with why) on an escape it does not know.
bool decode_cell(std::string_view field, TextData_SCT::Cell& out, std::string& why) {
    // Cleared first, so a cell that fails to decode ends up absent and holds no half-read text.
    out.reset();
    if (field.empty()) return true;
    if (field == "\\e") {
        out.emplace();
        return true;
    }
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\') {
            text.push_back(c);
            continue;
        }
        if (i + 1 == field.size()) {
            why = "a backslash ends the cell";
            return false;
        }
        // Takes the character after the backslash along with it, so an escaped backslash cannot
        // start another escape: two backslashes and an n give one backslash and an n, not a line
        // break.
        const char e = field[++i];
        switch (e) {
            case 'n':
                text.push_back('\n');
                break;
            case 't':
                text.push_back('\t');
                break;
            case '\\':
                text.push_back('\\');
                break;
            // \e lands here as well when it is part of a longer text, because it is only accepted
            // as the whole cell.
            default:
                why = std::string("unknown escape \\") + e;
                return false;
        }
    }
    out = std::move(text);
    return true;
}

void report(const TextData_SCT::Table& table, const std::string& path) {
    if (table.ok()) return;
    std::size_t shown = 0;
    for (const std::string& e : table.errors) {
        // Stops at the thirteenth error: with 15 errors, 12 are printed and the line below counts
        // 3 more.
        if (shown++ == kReportedErrors) break;
        std::cerr << "text table: " << e << '\n';
    }
    if (table.errors.size() > kReportedErrors)
        std::cerr << "text table: " << (table.errors.size() - kReportedErrors) << " more problems in " << path << '\n';
}

// The file's table, read once and never changed: every world reads the same asset.
const TextData_SCT::Table& shared_storage() {
    static const TextData_SCT::Table table = [] {
        const std::string path = TextData_SCT::DefaultPath();
        TextData_SCT::Table t = TextData_SCT::LoadFile(path);
        report(t, path);
        return t;
    }();
    return table;
}

}  // namespace

// Null means the identifier or language is out of range. An absent cell still gives a pointer, to
// an empty Cell, so callers must check both. The pointer leads into this table's rows and must not
// outlive them.
const TextData_SCT::Cell* TextData_SCT::Table::cell(ID id, LANGUAGE lang) const {
    const int row = static_cast<int>(id);
    const int col = static_cast<int>(lang);
    if (row < 0 || row >= static_cast<int>(rows.size()) || col < 0 || col >= kLanguageCount) return nullptr;
    return &rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

TextData_SCT::Table TextData_SCT::Parse(std::string_view content, std::string_view source) {
    Table table;
    auto error = [&](std::size_t line_no, const std::string& what) {
        std::ostringstream s;
        s << source << ':' << line_no << ": " << what;
        table.errors.push_back(s.str());
    };

    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);

    std::vector<bool> seen(kIdCount, false);
    bool header_seen = false;
    int expected = 0;  // the value the next row should have
    std::size_t line_no = 0;
    std::size_t pos = 0;
    while (pos <= content.size()) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        if (!header_seen) {
            if (line != kHeader) {
                error(line_no,
                      "the first line must be the header \"ID<TAB>ja<TAB>en<TAB>es<TAB>ko<TAB>zh-Hans<TAB>"
                      "zh-Hant\"");
                // A wrong header may mean other columns, so nothing below it is read and no
                // missing rows are reported.
                return table;
            }
            header_seen = true;
            continue;
        }

        const std::vector<std::string_view> fields = split_tabs(line);
        const auto found = name_index().find(fields[0]);
        if (found == name_index().end()) {
            error(line_no, "unknown identifier \"" + std::string(fields[0]) + "\"");
            continue;
        }
        const int value = found->second;
        if (seen[static_cast<std::size_t>(value)]) {
            error(line_no, "identifier " + std::string(fields[0]) + " appears twice");
            continue;
        }
        // A row dropped here changes neither seen nor expected. The next good row is then also
        // reported as out of order, and this identifier is counted among the missing ones unless a
        // later row supplies it.
        if (fields.size() != 1 + static_cast<std::size_t>(kLanguageCount)) {
            error(line_no,
                  std::string(fields[0]) + " has " + std::to_string(fields.size() - 1) + " cells instead of 6");
            continue;
        }
        // The order is only checked; the row is still stored under its own identifier. Setting
        // expected from this row keeps one gap from flagging all that follow: for values 0, 1, 3,
        // 4 only 3 is reported, and 2 is counted as missing at the end.
        if (value != expected) {
            // After the last identifier no further row is expected, and kNames has no entry to
            // show.
            const std::string_view wanted = expected < kIdCount ? kNames[expected] : std::string_view("nothing");
            error(line_no,
                  "identifier " + std::string(fields[0]) + " is out of order (expected " + std::string(wanted) + ")");
        }
        expected = value + 1;
        seen[static_cast<std::size_t>(value)] = true;

        Row& row = table.rows[static_cast<std::size_t>(value)];
        for (int lang = 0; lang < kLanguageCount; ++lang) {
            std::string why;
            // A bad cell costs only itself; the row's other languages are still decoded.
            if (!decode_cell(fields[static_cast<std::size_t>(lang) + 1], row[static_cast<std::size_t>(lang)], why))
                error(line_no, std::string(fields[0]) + " (" + std::string(kLanguageCodes[lang]) + "): " + why);
        }
    }

    if (!header_seen) {
        error(line_no, "no header line and no rows");
        return table;
    }
    // Missing rows are folded into one error with their count and the first name, so a short file
    // does not flood the list.
    int missing = 0;
    std::string first_missing;
    for (int i = 0; i < kIdCount; ++i) {
        if (seen[static_cast<std::size_t>(i)]) continue;
        if (missing++ == 0) first_missing = std::string(kNames[i]);
    }
    if (missing > 0)
        error(line_no, std::to_string(missing) + " identifiers have no row (the first is " + first_missing + ")");
    return table;
}

TextData_SCT::Table TextData_SCT::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Table table;
        table.errors.push_back(path + ": cannot open the text table");
        return table;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str(), path);
}

std::string TextData_SCT::DefaultPath() {
    const char* env = std::getenv("QUILLORY_ASSETS");
    // An empty variable is treated like an unset one, and a single trailing slash is removed
    // before the path is joined.
    std::string dir = (env && *env) ? std::string(env) : std::string(QUILLORY_ASSET_DIR);
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir + "/text/texts.tsv";
}

namespace {

// A world's own table in place of the file's.
struct TableReplacement {
    std::optional<TextData_SCT::Table> table;
};

}  // namespace

// The replacement is looked up on each call, so a ReplaceShared() shows from the next call on. The
// returned reference may lead into the world's own table, so it must not be kept across a
// replacement or beyond that world.
const TextData_SCT::Table& TextData_SCT::Shared() {
    if (const rt::World* world = rt::World::current()) {
        if (const auto* own = world->services().find<TableReplacement>(); own && own->table) return *own->table;
    }
    return shared_storage();
}

void TextData_SCT::ReplaceShared(Table table) {
    // Without a current world the given table is dropped, and Shared() goes on answering with the
    // file's.
    if (rt::World* world = rt::World::current()) world->services().get<TableReplacement>().table = std::move(table);
}

TextData_SCT::Cell TextData_SCT::GetCell(ID id, LANGUAGE lang) {
    const Cell* c = Shared().cell(id, lang);
    // An identifier or language out of range looks the same to the caller as an absent cell.
    return c ? *c : Cell{};
}

std::string_view TextData_SCT::NameOf(ID id) {
    return IsValid(id) ? kNames[static_cast<int>(id)] : std::string_view();
}

TextData_SCT::ID TextData_SCT::IdFromName(std::string_view name) {
    const auto found = name_index().find(name);
    return found == name_index().end() ? ID::UNKNOWN : static_cast<ID>(found->second);
}

TextData_SCT::ID TextData_SCT::IdFromValue(int value) {
    return (value >= 0 && value < kIdCount) ? static_cast<ID>(value) : ID::UNKNOWN;
}

TextData_SCT::ID TextData_SCT::Offset(ID base, int offset) {
    // Checked before adding, since an invalid base plus an offset could land on a real identifier.
    // A sum past either end of the table becomes UNKNOWN in IdFromValue.
    if (!IsValid(base)) return ID::UNKNOWN;
    return IdFromValue(static_cast<int>(base) + offset);
}

std::string_view TextData_SCT::HeaderLine() {
    return kHeader;
}

bool TextData_SCT::DecodeCell(std::string_view field, Cell& out, std::string& why) {
    return decode_cell(field, out, why);
}

std::string_view TextData_SCT::LanguageCode(LANGUAGE lang) {
    const int i = static_cast<int>(lang);
    return (i >= 0 && i < kLanguageCount) ? kLanguageCodes[i] : std::string_view();
}
