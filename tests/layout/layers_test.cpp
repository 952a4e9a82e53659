// The floors of src/: the layer table of CONTRIBUTING.md, the libraries the build made of the
// folders, and the include lines of the code, held against each other. An include that runs up
// a floor or sideways fails here even where it would happen to compile, and an include of a folder
// a library may not use must not compile with that library's include folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
    int floor = 0;
    std::set<std::string> uses;  // as the table writes them; closure() adds what those may use
};
using LayerTable = std::map<std::string, Layer>;

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path repo_root() {
    return fs::path(QUILLORY_TEST_DIR).parent_path();
}

std::vector<std::string> split_cells(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '|') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return cells;
}

// The rows of the layer table whose folder is `src/NAME/`: floor, folder, what lives there, may use.
// A use is a folder name in backticks; other words of the cell (SDL2, "everything") are not.
LayerTable parse_layer_table(const std::string& markdown) {
    LayerTable table;
    std::istringstream lines(markdown);
    const std::regex folder(R"(^\s*`src/([a-z_]+)/`\s*$)");
    const std::regex floor(R"(^\s*(\d+)\s*$)");
    const std::regex use("`([a-z_]+)`");
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind('|', 0) != 0) continue;
        const auto cells = split_cells(line);
        std::smatch f, n;
        if (cells.size() != 4 || !std::regex_match(cells[1], f, folder) || !std::regex_match(cells[0], n, floor))
            continue;
        Layer layer;
        layer.floor = std::stoi(n[1]);
        for (auto it = std::sregex_iterator(cells[3].begin(), cells[3].end(), use); it != std::sregex_iterator(); ++it)
            layer.uses.insert((*it)[1]);
        table[f[1]] = layer;
    }
    return table;
}

// Everything `name` may use: its uses and, through them, theirs.
std::set<std::string> closure(const LayerTable& table, const std::string& name) {
    std::set<std::string> seen;
    std::vector<std::string> todo = {name};
    while (!todo.empty()) {
        const std::string next = todo.back();
        todo.pop_back();
        const auto it = table.find(next);
        if (it == table.end()) continue;
        for (const auto& u : it->second.uses) {
            if (seen.insert(u).second) todo.push_back(u);
        }
    }
    return seen;
}

struct SourceFile {
    std::string path;  // relative to src/, as "board/pnl_manager.cpp"
    std::string text;
};

// Libraries only the platform backends may include, by the include's first path component.
bool is_platform_library(const std::string& include) {
    return include.rfind("SDL", 0) == 0 || include.rfind("sqlite3", 0) == 0 || include.rfind("gio/", 0) == 0 ||
           include.rfind("glib", 0) == 0;
}

// The includes of `files` that the table does not allow, one line each; `exists` tells whether a
// path under src/ names a file.
template <class Exists>
std::vector<std::string> include_faults(const LayerTable& table, const std::vector<SourceFile>& files,
                                        Exists&& exists) {
    std::vector<std::string> faults;
    const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    for (const auto& file : files) {
        const std::string from = file.path.substr(0, file.path.find('/'));
        std::istringstream lines(file.text);
        std::string line;
        for (int n = 1; std::getline(lines, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            const std::string where = file.path + ":" + std::to_string(n) + ": ";
            const std::string target = m[2];
            if (m[1] == "<") {
                if (is_platform_library(target) && from != "platform")
                    faults.push_back(where + "<" + target + "> outside platform/");
                continue;
            }
            const auto slash = target.find('/');
            const std::string to = slash == std::string::npos ? std::string() : target.substr(0, slash);
            if (to.empty() || target.find("..") != std::string::npos || !table.count(to)) {
                faults.push_back(where + "\"" + target + "\" does not start with a folder of src/");
                continue;
            }
            if (!exists(target)) faults.push_back(where + "\"" + target + "\" names no file");
            if (to != from && !closure(table, from).count(to))
                faults.push_back(where + from + " may not use " + to + " (\"" + target + "\")");
        }
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

const LayerTable& documented_table() {
    static const LayerTable table = parse_layer_table(read_file(repo_root() / "CONTRIBUTING.md"));
    return table;
}

std::vector<SourceFile> source_files() {
    std::vector<SourceFile> files;
    const fs::path src = repo_root() / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        files.push_back({fs::relative(entry.path(), src).generic_string(), read_file(entry.path())});
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return files;
}

// What the build made of the layers (layers.txt in the build folder): each layer's uses, and for
// each library with code the include folders it compiles with.
struct BuildLayers {
    std::string compiler;
    std::map<std::string, std::set<std::string>> uses;
    std::map<std::string, std::vector<std::string>> includes;
};

const BuildLayers& build_layers() {
    static const BuildLayers build = [] {
        BuildLayers b;
        std::istringstream lines(read_file(QUILLORY_LAYERS_FILE));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string kind, name, word;
            words >> kind >> name;
            if (kind == "compiler") b.compiler = name;
            if (kind == "uses") {
                auto& uses = b.uses[name];
                while (words >> word)
                    uses.insert(word);
            }
            if (kind == "includes") {
                words >> word;
                std::istringstream dirs(word);
                std::string dir;
                while (std::getline(dirs, dir, '|'))
                    b.includes[name].push_back(dir);
            }
        }
        return b;
    }();
    return build;
}

// ---- the checker on small trees of its own ----

TEST(LayerChecks, IncludeFaultsOnASmallTree) {
    const LayerTable table = {{"low", {0, {}}}, {"mid", {1, {"low"}}}, {"side", {1, {"low"}}}, {"top", {2, {"mid"}}}};
    const auto exists = [](const std::string& path) { return path != "low/gone.h"; };
    struct Case {
        const char* file;
        const char* line;
        bool fault;
    } cases[] = {
        {"mid/a.cpp", "#include \"low/x.h\"", false},     // one floor down
        {"top/a.cpp", "#include \"low/x.h\"", false},     // two floors down, through mid
        {"mid/a.cpp", "#include \"mid/y.h\"", false},     // its own folder
        {"mid/a.h", "#include <vector>", false},          // the standard library
        {"low/a.h", "#include \"mid/y.h\"", true},        // up a floor
        {"mid/a.cpp", "#include \"side/z.h\"", true},     // sideways on one floor
        {"top/a.cpp", "#include \"side/z.h\"", true},     // not among what top may use
        {"mid/a.cpp", "#include \"../side/z.h\"", true},  // a relative path around the table
        {"mid/a.cpp", "#include \"z.h\"", true},          // no folder
        {"mid/a.cpp", "#include \"low/gone.h\"", true},   // no such file
        {"mid/a.cpp", "  #  include <SDL.h>", true},      // the platform's libraries
        {"mid/a.cpp", "#include <sqlite3.h>", true},     {"platform/a.cpp", "#include <SDL_ttf.h>", false},
        {"mid/a.cpp", "#include <gio/gio.h>", true},
    };
    for (const auto& c : cases) {
        const auto faults = include_faults(table, {{c.file, std::string("// x\n") + c.line + "\n"}}, exists);
        EXPECT_EQ(!faults.empty(), c.fault) << c.file << ": " << c.line << "\n" << joined(faults);
        if (!faults.empty()) {
            EXPECT_NE(faults[0].find(std::string(c.file) + ":2: "), std::string::npos) << faults[0];
        }
    }
}

TEST(LayerChecks, TableRowsAndUses) {
    const std::string markdown =
        "| floor | folder | what | may use |\n"
        "|---|---|---|---|\n"
        "| 3 | `app/` | the front ends | everything |\n"
        "| 2 | `src/top/` | top | `mid`, `low` and what they use |\n"
        "| 1 | `src/mid/` | uses `sdl/` inside | `low`, SDL2 |\n"
        "| 0 | `src/low/` | bottom | the standard library only |\n"
        "| `src/odd/` | a table of another shape |\n";
    const LayerTable table = parse_layer_table(markdown);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.at("top").floor, 2);
    EXPECT_EQ(table.at("top").uses, (std::set<std::string>{"mid", "low"}));
    EXPECT_EQ(table.at("mid").uses, (std::set<std::string>{"low"}));
    EXPECT_TRUE(table.at("low").uses.empty());
    const LayerTable chain = {{"a", {0, {}}}, {"b", {1, {"a"}}}, {"c", {2, {"b"}}}};
    EXPECT_EQ(closure(chain, "c"), (std::set<std::string>{"a", "b"}));
    EXPECT_TRUE(closure(chain, "a").empty());
}

// ---- the project's own floors ----

TEST(Layers, TableRunsDownAndCoversEveryFolder) {
    const LayerTable& table = documented_table();
    ASSERT_TRUE(table.count("runtime") && table.count("base") && table.count("board")) << "no layer table read";
    for (const auto& [name, layer] : table) {
        for (const auto& use : layer.uses) {
            ASSERT_TRUE(table.count(use)) << name << " uses " << use << ", which has no row";
            EXPECT_LT(table.at(use).floor, layer.floor)
                << name << " uses " << use << " on floor " << table.at(use).floor;
        }
    }
    for (const auto& entry : fs::directory_iterator(repo_root() / "src")) {
        if (entry.is_directory()) {
            EXPECT_TRUE(table.count(entry.path().filename().string())) << entry.path() << " has no row";
        }
    }
}

TEST(Layers, TheBuildLinksWhatTheTableSays) {
    const auto& build = build_layers();
    ASSERT_FALSE(build.uses.empty()) << QUILLORY_LAYERS_FILE;
    std::map<std::string, std::set<std::string>> documented;
    for (const auto& [name, layer] : documented_table())
        documented[name] = layer.uses;
    EXPECT_EQ(build.uses, documented);
}

TEST(Layers, EveryIncludeRunsDown) {
    const fs::path src = repo_root() / "src";
    const auto files = source_files();
    ASSERT_GT(files.size(), 100u);
    const auto faults =
        include_faults(documented_table(), files, [&](const std::string& path) { return fs::exists(src / path); });
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// ---- includes a library may not use do not compile ----

class LayerIncludes : public testing::TestWithParam<std::string> {};

// Preprocesses a file that includes `header` with the include folders of a library; the compiler's
// complaint, if any, goes to `errors`.
bool preprocesses(const std::string& header, const std::vector<std::string>& dirs, std::string& errors) {
    const fs::path dir = fs::path(testing::TempDir()) / ("layer_probe_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path probe = dir / "probe.cpp";
    const fs::path err = dir / "errors.txt";
    std::ofstream(probe) << "#include \"" << header << "\"\n";
    std::string cmd = "'" + build_layers().compiler + "' -std=c++20 -E -o /dev/null";
    for (const auto& d : dirs)
        cmd += " -I'" + d + "'";
    cmd += " '" + probe.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    errors = read_file(err);
    return status == 0;
}

TEST_P(LayerIncludes, OnlyWhatTheTableAllowsIsFound) {
    const std::string name = GetParam();
    const auto& dirs = build_layers().includes.at(name);
    const auto allowed = closure(documented_table(), name);
    // One header of every folder that has any.
    std::map<std::string, std::string> first_header;
    for (const auto& file : source_files()) {
        if (file.path.size() > 2 && file.path.substr(file.path.size() - 2) == ".h")
            first_header.emplace(file.path.substr(0, file.path.find('/')), file.path);
    }
    ASSERT_GT(first_header.size(), 5u);
    for (const auto& [folder, header] : first_header) {
        std::string errors;
        const bool found = preprocesses(header, dirs, errors);
        if (folder == name || allowed.count(folder)) {
            EXPECT_TRUE(found) << name << " may use " << header << "\n" << errors;
        } else if (found) {
            ADD_FAILURE() << name << " may not use " << folder << ", yet " << header << " is found";
        } else {
            // Not found, rather than failing for some other reason.
            EXPECT_NE(errors.find(header), std::string::npos) << errors;
        }
    }
}

std::vector<std::string> libraries_with_code() {
    std::vector<std::string> names;
    for (const auto& [name, dirs] : build_layers().includes)
        names.push_back(name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Libraries, LayerIncludes, testing::ValuesIn(libraries_with_code()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
