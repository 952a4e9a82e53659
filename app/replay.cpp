#include "app/replay.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "app/app.h"
#include "app/driver.h"
#include "app/game_setup.h"
#include "app/save_notices.h"
#include "base/text_manager.h"
#include "base/utils_control.h"
#include "board/ornament_control.h"
#include "board/pnl_manager.h"
#include "daily/daily_scenes.h"
#include "daily/field_tuto_daily_control.h"
#include "daily/pnl_tuto_daily_manager.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "event/event_scenes.h"
#include "event/ex_base_control.h"
#include "event/ex_pnl_manager.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sqlite_prefs.h"
#include "runtime/clip_library.h"
#include "runtime/world.h"
#include "shell/fade_control.h"
#include "shell/scene_control.h"
#include "shell/system_base_control.h"
#include "stage/field_base_control.h"
#include "stage/stage_scenes.h"

namespace app {

namespace {

constexpr const char* kMagic = "quillory-replay 1";

std::string Hex(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

double FromHex(const std::string& s) {
    return std::strtod(s.c_str(), nullptr);
}

std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', at);
        out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) return out;
        at = tab + 1;
    }
}

std::string Join(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += '\t';
        out += fields[i];
    }
    return out;
}

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        add(&v, sizeof v);
    }
    void add(const std::string& s) {
        add(s.data(), s.size());
        add<char>('\0');
    }
};

// The build: the version and a hash of the program file itself.
std::string BuildId() {
    static const std::string id = [] {
        std::ifstream exe("/proc/self/exe", std::ios::binary);
        std::uint64_t h = 1469598103934665603ull;
        std::vector<char> buf(1 << 20);
        while (exe) {
            exe.read(buf.data(), static_cast<std::streamsize>(buf.size()));
            const std::size_t n = static_cast<std::size_t>(exe.gcount());
            std::size_t i = 0;
            for (; i + 8 <= n; i += 8) {
                std::uint64_t w;
                std::memcpy(&w, buf.data() + i, 8);
                h = (h ^ w) * 0x100000001b3ull;
                h ^= h >> 29;
            }
            for (; i < n; ++i)
                h = (h ^ static_cast<unsigned char>(buf[i])) * 0x100000001b3ull;
        }
        char out[32];
        std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
        return std::string(out);
    }();
    return std::string(QUILLORY_VERSION) + "\t" + id;
}

std::string BuildText() {
    std::string b = BuildId();
    b[b.find('\t')] = ' ';
    return b;
}

// The board's 16 levels and the score of the stage now loaded (empty without one): a normal
// stage's, an event stage's, or a daily or tutorial stage's (which has no score).
void TakeBoard(const rt::World& world, std::vector<int>& cells, int& score) {
    cells.clear();
    score = 0;
    const scr_02_00_PnlManager* board = nullptr;
    if (const scr_02_10_ExBaseControl* ex = FindEventControl(world)) {
        board = ex->ExBoard();
        if (board) score = board->GetScore();
    } else if (const scr_02_11_FieldTutoDailyControl* daily = FindTutoDailyControl(world)) {
        board = daily->m_PnlTutoDailyMng.get();
    } else if (const scr_02_00_FieldBaseControl* control = FindStageControl(world)) {
        score = control->GetScore();
        board = control->Board();
    }
    if (!board) return;
    for (const auto& cell : board->m_PnlCtrls)
        cells.push_back(cell ? ToInt(cell.get()->GetObjType()) : 0);
}

std::uint64_t StateHash(const std::vector<int>& cells, int score) {
    Fnv f;
    for (auto w : UtilsControl::RandomState())
        f.add(w);
    for (int c : cells)
        f.add(c);
    f.add(score);
    return f.h;
}

std::string CellsText(const std::vector<int>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i)
        out += (i ? " " : "") + std::to_string(cells[i]);
    return out;
}

// Which scene builds a kept play: a normal stage's, a daily scene, the first-play tutorial or an
// event stage. Other scenes are not kept.
PlayOf PlayOfScene(const std::string& name) {
    for (int s = 0; s < 5; ++s) {
        if (name == StageSceneName(s)) return {PlayOf::Kind::Normal, s};
    }
    const std::optional<eSCENE_TYPE> type = SceneTypeOf(name);
    if (!type) return {};
    switch (*type) {
        case eSCENE_TYPE::StageEX:
            return {PlayOf::Kind::Refill, 0};
        case eSCENE_TYPE::StageEX_Xmas:
            return {PlayOf::Kind::Winter, 0};
        case eSCENE_TYPE::StageTuto:
            return {PlayOf::Kind::Tutorial, 0};
        case eSCENE_TYPE::Stage1Daily:
        case eSCENE_TYPE::Stage2Daily:
        case eSCENE_TYPE::Stage3Daily:
        case eSCENE_TYPE::Stage4Daily:
        case eSCENE_TYPE::Stage5Daily:
            return {PlayOf::Kind::Daily, ToInt(*type) - ToInt(eSCENE_TYPE::Stage1Daily)};
        default:
            return {};
    }
}

std::string SceneOfPlay(const PlayOf& play) {
    switch (play.kind) {
        case PlayOf::Kind::Normal:
            return StageSceneName(play.index);
        case PlayOf::Kind::Daily:
            return SceneNameOf(static_cast<eSCENE_TYPE>(ToInt(eSCENE_TYPE::Stage1Daily) + play.index));
        case PlayOf::Kind::Tutorial:
            return SceneNameOf(eSCENE_TYPE::StageTuto);
        case PlayOf::Kind::Refill:
            return SceneNameOf(eSCENE_TYPE::StageEX);
        case PlayOf::Kind::Winter:
            return SceneNameOf(eSCENE_TYPE::StageEX_Xmas);
        case PlayOf::Kind::None:
            break;
    }
    return "";
}

// How a stage's scene came: behind the system root's wipe or fade (the screen before it asked
// for it, and the screen is uncovered over it), or loaded straight away (opened from the command line).
const char* EntryOf(const std::string& scene) {
    const auto* root = scr_00_00_SystemBaseControl::Instance();
    const FadeControl* fade = FadeControl::Instance();
    if (!root || !fade || !root->m_IsFade || SceneNameOf(root->m_ReqScene) != scene) return "direct";
    return fade->m_WipeState != FadeControl::eWIPE_STATE::None ? "wipe" : "fade";
}

std::string EventFields(const rt::InputEvent& e) {
    using K = rt::InputEvent::Kind;
    auto v = [](rt::Vec2 p) { return Hex(p.x) + "\t" + Hex(p.y); };
    switch (e.kind) {
        case K::TouchDown:
            return "td\t" + std::to_string(e.id) + "\t" + v(e.pos);
        case K::TouchMove:
            return "tm\t" + std::to_string(e.id) + "\t" + v(e.pos);
        case K::TouchUp:
            return "tu\t" + std::to_string(e.id) + "\t" + v(e.pos);
        case K::TouchCancel:
            return "tc\t" + std::to_string(e.id);
        case K::MouseMove:
            return "mm\t" + v(e.pos);
        case K::MouseButton:
            return std::string("mb\t") + (e.down ? "1" : "0") + "\t" + v(e.pos);
        case K::KeyDown:
            return std::string("k\t") + rt::to_string(e.key);
        case K::KeyUp:
            return std::string("ku\t") + rt::to_string(e.key);
        case K::Text:
            return "t\t" + Escape(e.text);
        case K::Swipe:
            return "sw\t" + v(e.pos) + "\t" + Hex(e.deg) + "\t" + Hex(e.length) + "\t" + std::to_string(e.frames);
        case K::Pause:
            return std::string("pa\t") + (e.down ? "1" : "0") + "\t" + Hex(e.seconds);
        case K::TimeAway:
            return "aw\t" + Hex(e.seconds);
    }
    return "?";
}

// The driver's commands a replay plays again: they reach into the game (or script the stand-in
// services) without going through the input. Commands that only read, and those made of input,
// are not kept.
bool KeptCommand(const std::string& cmd) {
    static const char* const kKept[] = {"visitor", "event",  "ads",   "consent", "review", "reward",
                                        "slide",   "window", "scene", "movie",   "board"};
    return std::any_of(std::begin(kKept), std::end(kKept), [&](const char* k) { return cmd == k; });
}

}  // namespace

// ---- save rows ----

std::vector<SaveRow> ReadSaveRows(const rt::PreferenceStore& store) {
    std::vector<SaveRow> rows;
    for (const std::string& key : store.keys()) {
        SaveRow row{key, static_cast<int>(store.kind_of(key)), {}};
        switch (store.kind_of(key)) {
            case rt::PrefKind::Int:
                row.value = std::to_string(store.get_int(key));
                break;
            case rt::PrefKind::Float:
                row.value = Hex(store.get_float(key));
                break;
            case rt::PrefKind::String:
                row.value = store.get_string(key);
                break;
            case rt::PrefKind::None:
                continue;
        }
        rows.push_back(std::move(row));
    }
    std::sort(rows.begin(), rows.end(), [](const SaveRow& a, const SaveRow& b) { return a.key < b.key; });
    return rows;
}

std::uint64_t HashSaveRows(const std::vector<SaveRow>& rows) {
    Fnv f;
    for (const SaveRow& r : rows) {
        f.add(r.key);
        f.add(r.kind);
        f.add(r.value);
    }
    return f.h;
}

void WriteSaveRows(rt::PreferenceStore& store, const std::vector<SaveRow>& rows) {
    for (const SaveRow& r : rows) {
        switch (static_cast<rt::PrefKind>(r.kind)) {
            case rt::PrefKind::Int:
                store.set_int(r.key, std::atoi(r.value.c_str()));
                break;
            case rt::PrefKind::Float:
                store.set_float(r.key, static_cast<float>(FromHex(r.value)));
                break;
            case rt::PrefKind::String:
                store.set_string(r.key, r.value);
                break;
            case rt::PrefKind::None:
                break;
        }
    }
    store.save();
}

namespace {

// The save as a start would find it in the file at `path`: what the last save() made durable,
// read beside the store that holds the file (pending changes left out).
std::vector<SaveRow> DurableRows(const std::string& path) {
    std::vector<SaveRow> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                SaveRow row{key ? key : "", static_cast<int>(sqlite3_column_int64(stmt, 1)), {}};
                // As the store reads them back (an int, a float, a text; rows of another shape are
                // not values).
                const int type = sqlite3_column_type(stmt, 2);
                if (row.kind == static_cast<int>(rt::PrefKind::Int) && type == SQLITE_INTEGER) {
                    const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
                    row.value = std::to_string(static_cast<int>(std::clamp<sqlite3_int64>(v, INT_MIN, INT_MAX)));
                } else if (row.kind == static_cast<int>(rt::PrefKind::Float) && type == SQLITE_FLOAT) {
                    double v = sqlite3_column_double(stmt, 2);
                    if (std::isfinite(v)) v = std::clamp<double>(v, -FLT_MAX, FLT_MAX);
                    row.value = Hex(static_cast<float>(v));
                } else if (row.kind == static_cast<int>(rt::PrefKind::String) && type == SQLITE_TEXT) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
                    row.value.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
                } else {
                    continue;
                }
                rows.push_back(std::move(row));
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    std::sort(rows.begin(), rows.end(), [](const SaveRow& a, const SaveRow& b) { return a.key < b.key; });
    return rows;
}

// The records of the hub that differ from `rows` (the save as the store holds it): what a full
// save would write now. It is written into a store of its own, made current by a world of its own,
// so that neither the game's store nor the hub's note of what it stored is touched.
std::vector<SaveRow> HubView(const std::vector<SaveRow>& rows, scr_GameDataControl& hub) {
    rt::MemoryPrefs scratch;  // keeps no revision: the hub writes every record
    WriteSaveRows(scratch, rows);
    {
        rt::World world;
        SaveDataControl::SetStore(world, &scratch);
        rt::WorldScope scope(world);
        hub.AllSave();
        SaveDataControl::SetStore(world, nullptr);
    }
    std::map<std::string, const SaveRow*> stored;
    for (const SaveRow& row : rows)
        stored[row.key] = &row;
    std::vector<SaveRow> held;
    for (SaveRow& row : ReadSaveRows(scratch)) {
        auto it = stored.find(row.key);
        if (it == stored.end() || !(*it->second == row)) held.push_back(std::move(row));
    }
    return held;
}

}  // namespace

std::string ReplayFolder(const std::string& save_path) {
    return save_path + ".replays";
}

// ---- the recorder ----

PlayRecorder::PlayRecorder(rt::World& world, std::string save_path)
    : world_(world), save_path_(std::move(save_path)), boot_hash_(HashSaveRows(ReadSaveRows(world.prefs()))) {
    world_.input().set_recorder(
        [this](const rt::InputEvent& e) { add(std::string(after_frame_ ? "p\t" : "n\t") + EventFields(e)); });
    world_.scenes().set_build_observer([this](const std::string& scene) { on_build(scene); });
}

PlayRecorder::~PlayRecorder() = default;

void PlayRecorder::watch(AutomationDriver& driver) {
    // replay: the file the play now running is kept in (a soak run prints it when it fails).
    driver.add_command("replay", [this](const std::vector<std::string>&) {
        return Json{{"file", path_}, {"recording", active_}, {"frame", frame_}};
    });
    driver.set_command_observer([this](const std::vector<std::string>& words) {
        if (words.empty() || !KeptCommand(words[0])) return;
        std::vector<std::string> escaped;
        for (const auto& w : words)
            escaped.push_back(Escape(w));
        add(std::string(after_frame_ ? "p\t" : "n\t") + "x\t" + Join(escaped));
    });
}

void PlayRecorder::add(std::string line) {
    pending_.push_back(std::move(line));
}

void PlayRecorder::write(const std::string& line) {
    if (!out_ || too_long_) return;
    if (bytes_ + line.size() + 1 > kMaxReplayBytes) {
        // Honest about the bound: the file says where it stopped, and the playback checks up to there.
        const std::string stop = "toolong\t" + std::to_string(frame_) + "\n";
        out_ << stop;
        out_.flush();
        too_long_ = true;
        return;
    }
    out_ << line << '\n';
    bytes_ += line.size() + 1;
}

void PlayRecorder::before_input() {
    after_frame_ = true;
}

void PlayRecorder::before_step(float dt) {
    after_frame_ = false;
    const rt::IntSize size = world_.screen_size();
    if (size.w != size_.w || size.h != size_.h) {
        size_ = size;
        add("n\tsz\t" + std::to_string(size.w) + "\t" + std::to_string(size.h));
    }
    const rt::DeviceClock::State c = world_.clock().state();
    if (c.overridden) {
        // A time set (by the driver): kept whenever it was set again.
        if (!clock_overridden_ || c.base != clock_base_ || c.elapsed < clock_elapsed_) {
            add("n\tcl\t" + std::to_string(c.base) + "\t" + Hex(c.elapsed));
        }
    } else {
        // The system's clock: each second it shows, on the frame it first showed it.
        const std::int64_t now = world_.clock().now().to_seconds();
        if (now != system_seconds_) {
            system_seconds_ = now;
            add("n\tcs\t" + std::to_string(now));
        }
    }
    clock_overridden_ = c.overridden;
    clock_base_ = c.base;
    clock_elapsed_ = c.elapsed;
    if (dt != rt::kFrameSeconds) add("n\tdt\t" + Hex(dt));
}

void PlayRecorder::after_step() {
    const rt::DeviceClock::State c = world_.clock().state();
    clock_elapsed_ = c.elapsed;
    if (!active_) {
        pending_.clear();
        return;
    }
    const std::string f = std::to_string(frame_);
    const bool had_input = !pending_.empty();
    for (const std::string& line : pending_)
        write("e\t" + f + "\t" + line);
    pending_.clear();
    take_board();
    if (had_input || frame_ % rt::kFramesPerSecond == 0)
        write("c\t" + f + "\t" + std::to_string(StateHash(board_, score_)));
    // The save checked whenever it changed, and noted when its changes were made durable: a start
    // after a kill finds what the last save left.
    const bool pending = world_.prefs().has_pending_changes();
    const bool changed = world_.prefs().revision() != revision_;
    if (changed || (pending_save_ && !pending)) {
        revision_ = world_.prefs().revision();
        const std::uint64_t hash = HashSaveRows(ReadSaveRows(world_.prefs()));
        write("s\t" + f + "\t" + std::to_string(hash));
        if (!pending && durable_revision_ != revision_) {
            durable_revision_ = revision_;
            write("d\t" + f + "\t" + std::to_string(hash));
        }
    }
    pending_save_ = pending;
    out_.flush();
    ++frame_;
}

void PlayRecorder::take_board() {
    TakeBoard(world_, board_, score_);
}

void PlayRecorder::on_build(const std::string& scene) {
    if (active_) end_play("leave");
    const PlayOf play = PlayOfScene(scene);
    if (play.kind != PlayOf::Kind::None) start_play(play);
}

void PlayRecorder::start_play(const PlayOf& play) {
    scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return;
    const int stage = play.index;
    int u = 0;
    // The file of the play (the last play of each is kept) and the line that says what it is of.
    std::string name;
    std::string stage_line = "stage\t";
    switch (play.kind) {
        case PlayOf::Kind::Normal: {
            u = hub->GetLastPlaySubStage();
            const int d = hub->GetLastStageDif(stage);
            const std::string sud = std::to_string(stage + 1) + "-" + std::to_string(u + 1) + "-" + std::to_string(d);
            name = "stage-" + sud;
            stage_line += std::to_string(stage + 1) + "\t" + std::to_string(u + 1) + "\t" + std::to_string(d);
            break;
        }
        case PlayOf::Kind::Daily:
            name = "daily-" + std::to_string(play.index + 1);
            stage_line += "daily\t" + std::to_string(play.index + 1);
            break;
        case PlayOf::Kind::Tutorial:
            name = "tutorial";
            stage_line += name;
            break;
        case PlayOf::Kind::Refill:
            name = "refill";
            stage_line += name;
            break;
        case PlayOf::Kind::Winter:
            name = "winter";
            stage_line += name;
            break;
        case PlayOf::Kind::None:
            return;
    }
    std::error_code ec;
    std::filesystem::create_directories(ReplayFolder(save_path_), ec);
    path_ = ReplayFolder(save_path_) + "/" + name + ".qrep";

    // A play this start takes up again: the file of the same substage whose last play never ended
    // (the game was killed during it) goes on with a new part, when this start found the save as
    // that play left it (no other run has played on it since).
    int part = 0;
    {
        std::ifstream in(path_);
        std::string line, last, durable;
        bool same = false;
        int parts = 0;
        for (int n = 0; std::getline(in, line); ++n) {
            if (n == 2) same = line == stage_line;
            if (line.rfind("part\t", 0) == 0) ++parts;
            if (line.rfind("d\t", 0) == 0) durable = line.substr(line.rfind('\t') + 1);
            if (!line.empty()) last = line;
        }
        if (same && parts > 0 && last != "done" && last.rfind("toolong", 0) != 0 &&
            durable == std::to_string(boot_hash_)) {
            part = parts;
        }
    }
    out_.close();
    out_.clear();
    out_.open(path_, part > 0 ? std::ios::app : std::ios::trunc);
    if (!out_) return;
    active_ = true;
    too_long_ = false;
    bytes_ = part > 0 ? static_cast<std::size_t>(std::filesystem::file_size(path_, ec)) : 0;
    frame_ = 0;
    if (part == 0) {
        write(kMagic);
        write("build\t" + BuildId());
        write(stage_line);
    }
    write("part\t" + std::to_string(part));
    write("boot\t" + std::to_string(boot_hash_));
    write("screen\t" + std::to_string(world_.screen_size().w) + "\t" + std::to_string(world_.screen_size().h));
    write(std::string("enter\t") + EntryOf(SceneOfPlay(play)));
    std::string code = "en";
    if (const TextManager* texts = TextManager::Instance())
        code = std::string(TextData_SCT::LanguageCode(texts->GetLanguage()));
    write("lang\t" + Escape(world_.device().system_language()) + "\t" + code);
    if (play.kind == PlayOf::Kind::Normal)
        write(std::string("tuto\t") + (hub->GetSkillTutoClear(stage, u) ? "1" : "0"));
    const auto r = UtilsControl::RandomState();
    write("random\t" + std::to_string(r[0]) + "\t" + std::to_string(r[1]) + "\t" + std::to_string(r[2]) + "\t" +
          std::to_string(r[3]));
    const rt::DeviceClock::State c = world_.clock().state();
    write(std::string("clock\t") + (c.overridden ? "1" : "0") + "\t" + (c.held ? "1" : "0") + "\t" +
          std::to_string(c.base) + "\t" + Hex(c.elapsed) + "\t" + std::to_string(world_.clock().now().to_seconds()));
    const rt::Time& t = world_.time();
    write("time\t" + Hex(t.delta) + "\t" + Hex(t.game_time) + "\t" + Hex(t.real_time) + "\t" + std::to_string(t.frame) +
          "\t" + Hex(world_.time_away()));
    start_rows_ = ReadSaveRows(world_.prefs());
    write("save\t" + std::to_string(start_rows_.size()));
    for (const SaveRow& row : start_rows_)
        write(Join({"r", std::to_string(row.kind), Escape(row.key), Escape(row.value)}));
    write("go");
    // What the hub holds beside the save: the screens before the stage change some of its records
    // without saving them (a notice seen, a kept play dropped), and the stage starts from them.
    const std::vector<SaveRow> held = HubView(start_rows_, *hub);
    write("hub\t" + std::to_string(held.size()));
    for (const SaveRow& row : held)
        write(Join({"r", std::to_string(row.kind), Escape(row.key), Escape(row.value)}));
    write("go");
    revision_ = world_.prefs().revision();
    pending_save_ = world_.prefs().has_pending_changes();
    durable_revision_ = revision_;
    // The save as the file holds it now (what a start would find).
    write("d\t0\t" + std::to_string(HashSaveRows(pending_save_ ? DurableRows(save_path_) : start_rows_)));
    size_ = world_.screen_size();
    system_seconds_ = c.overridden ? -1 : world_.clock().now().to_seconds();
    // What arrived for this frame before the scene was built belongs to the play's first frame.
    for (const std::string& line : pending_)
        write("e\t0\t" + line);
    pending_.clear();
    out_.flush();
}

void PlayRecorder::end_play(const char* how) {
    end_play(how, world_.prefs());
}

void PlayRecorder::end_play(const char* how, const rt::PreferenceStore& store) {
    active_ = false;
    write(std::string("end\t") + how + "\t" + std::to_string(frame_));
    write("board\t" + CellsText(board_));
    write("score\t" + std::to_string(score_));
    // The save as it ended, as the values that differ from the start (and the keys gone).
    const auto rows = ReadSaveRows(store);
    std::map<std::string, const SaveRow*> start;
    for (const SaveRow& row : start_rows_)
        start[row.key] = &row;
    std::vector<std::string> lines;
    for (const SaveRow& row : rows) {
        auto it = start.find(row.key);
        if (it == start.end() || !(*it->second == row))
            lines.push_back(Join({"r", std::to_string(row.kind), Escape(row.key), Escape(row.value)}));
        if (it != start.end()) start.erase(it);
    }
    for (const auto& [key, row] : start)
        lines.push_back("gone\t" + Escape(key));
    write("delta\t" + std::to_string(lines.size()));
    for (const std::string& line : lines)
        write(line);
    write("done");
    start_rows_.clear();
    out_.flush();
    out_.close();
}

void PlayRecorder::at_quit() {
    if (active_) take_board();
    world_.input().set_recorder({});
    world_.scenes().set_build_observer({});
}

void PlayRecorder::after_close(const rt::PreferenceStore& store) {
    if (active_) end_play("exit", store);
}

// ---- playback ----

namespace {

struct Event {
    bool pre = false;
    std::vector<std::string> f;  // the event's fields from its kind on
};

struct Part {
    std::uint64_t boot = 0;
    rt::IntSize screen{828, 1792};
    std::string device_lang = "en";
    std::string lang = "en";
    bool tuto = true;
    std::string enter = "direct";  // how the scene came: "direct", or behind the root's "wipe" or "fade"
    std::array<std::int64_t, 4> random{};
    rt::DeviceClock::State clock{};
    rt::Time time{};
    double away = 0.0;
    std::vector<SaveRow> save;
    std::vector<SaveRow> hub;  // the hub's records that differed from the save
    std::map<std::uint64_t, std::vector<Event>> events;
    std::map<std::uint64_t, std::uint64_t> state_checks;
    std::map<std::uint64_t, std::uint64_t> save_checks;
    std::uint64_t last_frame = 0;
    bool ended = false;
    std::string end_how;
    std::uint64_t end_frame = 0;
    std::string end_board;
    int end_score = 0;
    std::vector<SaveRow> end_save;
    bool too_long = false;
};

struct ReplayFile {
    std::string build;
    PlayOf what{PlayOf::Kind::Normal, 0};
    int stage = 1, substage = 1, difficulty = 1;  // a normal play's, from 1 (difficulty from 0)
    std::vector<Part> parts;
};

bool ParseReplay(const std::string& path, ReplayFile& file, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read '" + path + "'";
        return false;
    }
    std::string line;
    if (!std::getline(in, line) || line != kMagic) {
        error = "'" + path + "' is not a replay";
        return false;
    }
    Part* part = nullptr;
    std::vector<SaveRow>* rows = nullptr;
    while (std::getline(in, line)) {
        const auto f = Fields(line);
        const std::string& k = f[0];
        auto num = [&](std::size_t i) { return i < f.size() ? std::strtoll(f[i].c_str(), nullptr, 10) : 0ll; };
        auto unum = [&](std::size_t i) -> std::uint64_t {
            return i < f.size() ? std::strtoull(f[i].c_str(), nullptr, 10) : 0ull;
        };
        if (k == "build") {
            file.build = f.size() > 2 ? f[1] + " " + f[2] : "";
        } else if (k == "stage") {
            // "stage S U D" for a normal stage; "stage daily N", "stage tutorial", "stage refill",
            // "stage winter" for the others.
            const std::string what = f.size() > 1 ? f[1] : "";
            if (what == "daily") {
                file.what = {PlayOf::Kind::Daily, std::clamp(static_cast<int>(num(2)), 1, 5) - 1};
            } else if (what == "tutorial") {
                file.what = {PlayOf::Kind::Tutorial, 0};
            } else if (what == "refill") {
                file.what = {PlayOf::Kind::Refill, 0};
            } else if (what == "winter") {
                file.what = {PlayOf::Kind::Winter, 0};
            } else if (!what.empty() && what.find_first_not_of("0123456789") == std::string::npos) {
                file.stage = std::clamp(static_cast<int>(num(1)), 1, 5);
                file.substage = std::clamp(static_cast<int>(num(2)), 1, 5);
                file.difficulty = std::clamp(static_cast<int>(num(3)), 0, 2);
                file.what = {PlayOf::Kind::Normal, file.stage - 1};
            } else {
                error = "'" + path + "' is of a stage this build does not know ('" + Escape(what) + "')";
                return false;
            }
        } else if (k == "part") {
            file.parts.emplace_back();
            part = &file.parts.back();
        } else if (!part) {
            continue;
        } else if (k == "boot") {
            part->boot = unum(1);
        } else if (k == "screen") {
            part->screen = {static_cast<int>(num(1)), static_cast<int>(num(2))};
        } else if (k == "lang" && f.size() > 2) {
            part->device_lang = Unescape(f[1]);
            part->lang = f[2];
        } else if (k == "enter" && f.size() > 1) {
            part->enter = f[1] == "wipe" || f[1] == "fade" ? f[1] : "direct";
        } else if (k == "tuto") {
            part->tuto = num(1) != 0;
        } else if (k == "random") {
            for (std::size_t i = 0; i < 4; ++i)
                part->random[i] = num(i + 1);
        } else if (k == "clock" && f.size() > 4) {
            part->clock = {num(1) != 0, num(2) != 0, num(3), FromHex(f[4])};
            if (!part->clock.overridden && f.size() > 5) part->clock = {true, true, num(5), 0.0};
        } else if (k == "time" && f.size() > 5) {
            part->time = {static_cast<float>(FromHex(f[1])), FromHex(f[2]), FromHex(f[3]), unum(4)};
            part->away = FromHex(f[5]);
        } else if (k == "save") {
            rows = &part->save;
        } else if (k == "hub") {
            rows = &part->hub;
        } else if (k == "delta") {
            part->end_save = part->save;
            rows = &part->end_save;
        } else if (k == "gone" && rows && f.size() > 1) {
            const std::string key = Unescape(f[1]);
            std::erase_if(*rows, [&](const SaveRow& r) { return r.key == key; });
        } else if (k == "r" && rows && f.size() > 3) {
            SaveRow row{Unescape(f[2]), static_cast<int>(num(1)), Unescape(f[3])};
            auto same = std::find_if(rows->begin(), rows->end(), [&](const SaveRow& r) { return r.key == row.key; });
            if (rows == &part->end_save && same != rows->end()) {
                *same = std::move(row);
            } else {
                rows->push_back(std::move(row));
            }
        } else if (k == "go" || k == "done") {
            rows = nullptr;
        } else if (k == "e" && f.size() > 3) {
            const std::uint64_t frame = unum(1);
            part->events[frame].push_back({f[2] == "p", std::vector<std::string>(f.begin() + 3, f.end())});
            part->last_frame = std::max(part->last_frame, frame);
        } else if (k == "c") {
            part->state_checks[unum(1)] = unum(2);
            part->last_frame = std::max(part->last_frame, unum(1));
        } else if (k == "s") {
            part->save_checks[unum(1)] = unum(2);
            part->last_frame = std::max(part->last_frame, unum(1));
        } else if (k == "end") {
            part->ended = true;
            part->end_how = f.size() > 1 ? f[1] : "";
            part->end_frame = unum(2);
        } else if (k == "board") {
            part->end_board = f.size() > 1 ? f[1] : "";
        } else if (k == "score") {
            part->end_score = static_cast<int>(num(1));
        } else if (k == "toolong") {
            part->too_long = true;
        }
    }
    for (Part& p : file.parts) {
        std::sort(p.end_save.begin(), p.end_save.end(),
                  [](const SaveRow& a, const SaveRow& b) { return a.key < b.key; });
    }
    if (file.parts.empty()) {
        error = "'" + path + "' holds no play";
        return false;
    }
    return true;
}

struct Divergence {
    bool found = false;
    Json report;
};

void CompareRows(const std::vector<SaveRow>& want, const std::vector<SaveRow>& got, Json& out) {
    std::map<std::string, const SaveRow*> a, b;
    for (const auto& r : want)
        a[r.key] = &r;
    for (const auto& r : got)
        b[r.key] = &r;
    for (const auto& [key, row] : a) {
        auto it = b.find(key);
        if (it == b.end() || !(*it->second == *row)) {
            out["key"] = key;
            out["expected"] = row->value;
            out["got"] = it == b.end() ? Json() : Json(it->second->value);
            return;
        }
    }
    for (const auto& [key, row] : b) {
        if (!a.count(key)) {
            out["key"] = key;
            out["expected"] = Json();
            out["got"] = row->value;
            return;
        }
    }
}

rt::InputEvent ToEvent(const std::vector<std::string>& f, bool& ok) {
    using K = rt::InputEvent::Kind;
    ok = true;
    auto at = [&](std::size_t i) -> const std::string& {
        static const std::string none;
        if (i >= f.size()) ok = false;
        return i < f.size() ? f[i] : none;
    };
    auto vec = [&](std::size_t i) {
        return rt::Vec2{static_cast<float>(FromHex(at(i))), static_cast<float>(FromHex(at(i + 1)))};
    };
    rt::InputEvent e;
    const std::string& k = at(0);
    if (k == "td" || k == "tm" || k == "tu") {
        e.kind = k == "td" ? K::TouchDown : k == "tm" ? K::TouchMove : K::TouchUp;
        e.id = std::atoi(at(1).c_str());
        e.pos = vec(2);
    } else if (k == "tc") {
        e.kind = K::TouchCancel;
        e.id = std::atoi(at(1).c_str());
    } else if (k == "mm") {
        e.kind = K::MouseMove;
        e.pos = vec(1);
    } else if (k == "mb") {
        e.kind = K::MouseButton;
        e.down = at(1) == "1";
        e.pos = vec(2);
    } else if (k == "k" || k == "ku") {
        e.kind = k == "k" ? K::KeyDown : K::KeyUp;
        e.key = at(1) == "other" ? rt::Key::Other : rt::key_from_name(at(1));
    } else if (k == "t") {
        e.kind = K::Text;
        e.text = Unescape(at(1));
    } else if (k == "sw") {
        e.kind = K::Swipe;
        e.pos = vec(1);
        e.deg = static_cast<float>(FromHex(at(3)));
        e.length = static_cast<float>(FromHex(at(4)));
        e.frames = std::atoi(at(5).c_str());
    } else if (k == "pa") {
        e.kind = K::Pause;
        e.down = at(1) == "1";
        e.seconds = FromHex(at(2));
    } else if (k == "aw") {
        e.kind = K::TimeAway;
        e.seconds = FromHex(at(1));
    } else {
        ok = false;
    }
    return e;
}

void RemoveSave(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".notices"})
        std::filesystem::remove(path + suffix, ec);
}

constexpr std::uint64_t kLeaveSlack = rt::kFramesPerSecond;
// Frames a covering wipe or fade may take before the stage's scene is asked for.
constexpr std::uint64_t kLeadFrames = 10 * rt::kFramesPerSecond;

// A playback watched in a window: the window and the sound outlive the parts' worlds. The window
// draws no scene of its own (each frame arrives as a finished picture), and what it hears from the
// user goes to an input of its own that nothing reads.
struct Watch {
    using Clock = std::chrono::steady_clock;
    rt::ImageRegistry images;
    std::unique_ptr<rt::SdlWindow> window;
    std::unique_ptr<rt::SdlAudioDevice> audio;
    rt::Input ignored;
    Clock::time_point next_frame = Clock::now();
    bool closed = false;

    // Shows the frame just stepped and waits for its turn; false once the window was closed.
    bool show(rt::World& world, rt::OffscreenRenderer& offscreen, rt::DrawList& list) {
        ignored.begin_frame();
        if (!window->pump(ignored)) {
            closed = true;
            return false;
        }
        rt::build_draw_list(world, list);
        std::string error;
        if (const SDL_Surface* picture = offscreen.render(list, error)) window->present_picture(picture);
        constexpr auto kFrame = std::chrono::microseconds(1000000 / rt::kFramesPerSecond);
        next_frame += kFrame;
        const auto now = Clock::now();
        if (next_frame > now) {
            std::this_thread::sleep_for(next_frame - now);
        } else if (now - next_frame > kFrame * 4) {
            next_frame = now;  // behind (a slow frame): go on at the pace from here
        }
        return true;
    }
};

// Plays one part; false with `div` filled when it went another way. `next_boot` is the save hash
// the next part's start found (0 for the last part): a part cut short by a kill must end on it.
bool PlayPart(const ReplayFile& file, std::size_t index, const std::string& save_path, Watch* watch, Json& div,
              Json& result) {
    const Part& part = file.parts[index];
    const bool last = index + 1 == file.parts.size();
    auto diverged = [&](std::uint64_t frame, const std::string& what) {
        div = Json{{"ok", false}, {"part", index}, {"frame", frame}, {"what", what}};
    };

    RemoveSave(save_path);
    {
        rt::PrefsOpenReport report;
        auto store = rt::SqlitePrefs::open(save_path, report);
        if (!store) {
            div = Json{{"ok", false}, {"error", "cannot make the playback's save at " + save_path}};
            return false;
        }
        WriteSaveRows(*store, part.save);
        // The hub starts from its records as the play's hub held them (put back below).
        WriteSaveRows(*store, part.hub);
    }

    Options o;
    o.headless = true;
    o.size = part.screen;
    o.save_path = save_path;
    o.lang = part.lang;
    // The stage's scene entered as the game would have entered it, on the kept save.
    StageChoice choice;
    switch (file.what.kind) {
        case PlayOf::Kind::Daily:
            choice.daily = file.what.index + 1;
            break;
        case PlayOf::Kind::Tutorial:
            choice.tutorial = true;
            break;
        case PlayOf::Kind::Refill:
        case PlayOf::Kind::Winter:
            choice.event = file.what.kind == PlayOf::Kind::Winter ? 2 : 1;
            break;
        default:
            choice = StageChoice{file.stage, file.substage, file.difficulty, !part.tuto};
            break;
    }
    choice.load = part.enter == "direct";
    o.stage = choice;
    const std::string scene_of_play = SceneOfPlay(file.what);

    StoreStatus store_status;
    std::unique_ptr<rt::PreferenceStore> store = OpenSaveStore(o, store_status);
    rt::SdlTextMetrics metrics;
    rt::Device device;
    device.set_screen_size(part.screen);
    device.set_language(part.device_lang);
    auto world_owner = std::make_unique<rt::World>();
    rt::World& world = *world_owner;
    SaveDataControl::SetStore(world, store.get(), store_status.state);
    world.set_text_metrics(&metrics);
    world.set_device(&device);
    if (watch) world.set_audio(watch->audio.get());
    MapSwipeKeys(world.input());
    // Drawn offscreen at the play's own screen size (the layout and the inputs' places are in it).
    std::unique_ptr<rt::OffscreenRenderer> offscreen;
    if (watch) offscreen = std::make_unique<rt::OffscreenRenderer>(world.images());
    rt::DrawList list;

    // The stage's scene is built with the random source, the clock and the frame counters as the
    // play had them; a second build means the play left the stage.
    bool started = false;
    bool left = false;
    std::vector<SaveRow> left_rows;
    std::vector<int> cells;
    int score = 0;
    std::uint64_t frame = 0;
    world.scenes().set_build_observer([&](const std::string& scene) {
        if (!started && scene == scene_of_play) {
            started = true;
            UtilsControl::SetRandomState(part.random[0], part.random[1], part.random[2], part.random[3]);
            world.clock().restore(part.clock);
            world.restore_time(part.time, part.away);
            return;
        }
        if (started && !left) {
            left = true;
            left_rows = ReadSaveRows(world.prefs());
        }
    });
    GameSetup setup{o, store_status};
    setup_game(world, setup);
    std::istringstream no_script;
    std::ostringstream answers;
    auto driver = std::make_unique<AutomationDriver>(world, no_script, answers, [](const std::string&, std::string& e) {
        e = "no screenshots in a replay";
        return false;
    });
    add_game_commands(world, *driver);
    // The hub has loaded: the store holds the play's save again.
    if (!part.hub.empty()) {
        std::map<std::string, const SaveRow*> stored;
        for (const SaveRow& row : part.save)
            stored[row.key] = &row;
        for (const SaveRow& row : part.hub) {
            if (auto it = stored.find(row.key); it != stored.end()) {
                WriteSaveRows(world.prefs(), {*it->second});
            } else {
                world.prefs().delete_key(row.key);
            }
        }
        world.prefs().save();
    }

    // A scene that came behind the system root's wipe or fade is asked for the same way: it is built
    // under the covered screen and uncovered as in the play. The frames before its build are not the
    // play's (they have no input); the play's first frame is the one that builds the scene.
    bool ok = true;
    if (watch) watch->next_frame = Watch::Clock::now();  // the pace counts from the part's first frame
    if (!choice.load) {
        const std::optional<eSCENE_TYPE> type = SceneTypeOf(scene_of_play);
        bool asked = false;
        for (std::uint64_t lead = 0; ok && !world.scenes().loading(); ++lead) {
            if (lead > kLeadFrames || !type) {
                diverged(0, "enter");
                div["expected"] = "the stage's scene asked for behind the " + part.enter;
                ok = false;
                break;
            }
            world.input().begin_frame();
            world.step(rt::kFrameSeconds);
            driver->frame_done();
            if (watch && !watch->show(world, *offscreen, list)) {
                div = Json{{"ok", false}, {"part", index}, {"frame", 0}, {"stopped", "the window was closed"}};
                ok = false;
                break;
            }
            // Once the managers have started, as the screen before the stage would have asked.
            auto* root = scr_00_00_SystemBaseControl::Instance();
            if (!asked && root) {
                asked = part.enter == "wipe" ? root->ReqestSceneWipe(*type, false)
                                             : root->ReqestScene(*type, true, 0.0f, false);
            }
        }
    }

    const std::uint64_t frames = part.ended ? part.end_frame : part.last_frame + 1;
    for (frame = 0; ok && !left && frame < frames + (part.ended && part.end_how == "leave" ? 1 + kLeaveSlack : 0);
         ++frame) {
        auto it = part.events.find(frame);
        static const std::vector<Event> none;
        const std::vector<Event>& events = it == part.events.end() ? none : it->second;
        float dt = rt::kFrameSeconds;
        auto deliver = [&](bool pre) {
            for (const Event& e : events) {
                if (e.pre != pre) continue;
                const auto& f = e.f;
                if (f[0] == "x") {
                    std::vector<std::string> words;
                    std::string line;
                    for (std::size_t i = 1; i < f.size(); ++i) {
                        std::string w = Unescape(f[i]);
                        std::string q = "\"";
                        for (char c : w)
                            q += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
                        line += (i > 1 ? " " : "") + q + "\"";
                    }
                    driver->run_line(line);
                } else if (f[0] == "sz" && f.size() > 2) {
                    device.set_screen_size({std::atoi(f[1].c_str()), std::atoi(f[2].c_str())});
                } else if (f[0] == "cl" && f.size() > 2) {
                    world.clock().restore({true, false, std::strtoll(f[1].c_str(), nullptr, 10), FromHex(f[2])});
                } else if (f[0] == "cs" && f.size() > 1) {
                    world.clock().restore({true, true, std::strtoll(f[1].c_str(), nullptr, 10), 0.0});
                } else if (f[0] == "dt" && f.size() > 1) {
                    dt = static_cast<float>(FromHex(f[1]));
                } else {
                    bool good = false;
                    const rt::InputEvent ev = ToEvent(f, good);
                    if (good) world.deliver(ev);
                }
            }
        };
        deliver(true);
        world.input().begin_frame();
        deliver(false);
        world.step(dt);
        driver->frame_done();
        if (watch && !watch->show(world, *offscreen, list)) {
            ok = false;
            div = Json{{"ok", false}, {"part", index}, {"frame", frame}, {"stopped", "the window was closed"}};
            break;
        }
        if (left) break;
        TakeBoard(world, cells, score);
        if (auto c = part.state_checks.find(frame);
            c != part.state_checks.end() && c->second != StateHash(cells, score)) {
            diverged(frame, "state hash");
            div["board"] = CellsText(cells);
            div["score"] = score;
            ok = false;
        } else if (auto s = part.save_checks.find(frame);
                   s != part.save_checks.end() && s->second != HashSaveRows(ReadSaveRows(world.prefs()))) {
            diverged(frame, "save");
            div["board"] = CellsText(cells);
            div["score"] = score;
            ok = false;
        }
    }

    std::vector<SaveRow> end_rows;
    if (ok) {
        if (part.ended && part.end_how == "leave") {
            if (!left) {
                diverged(frame, "end");
                div["expected"] = "the play left the stage at frame " + std::to_string(part.end_frame);
                ok = false;
            } else if (frame != part.end_frame) {
                // The way out (the fade to the next scene) runs on the managers of the whole game, which
                // a play started from home made in another order than the playback makes them: the frame
                // it leaves on may differ a little. What the stage left behind must not.
                if (frame + kLeaveSlack < part.end_frame || frame > part.end_frame + kLeaveSlack) {
                    diverged(frame, "end");
                    div["expected"] = "the play left the stage at frame " + std::to_string(part.end_frame);
                    ok = false;
                }
                result["leftAt"] = frame;
                result["playLeftAt"] = part.end_frame;
            }
            end_rows = left_rows;
        } else if (left) {
            diverged(frame, "end");
            div["expected"] = "the play stayed on the stage";
            ok = false;
        }
    }
    if (ok && !(part.ended && part.end_how == "leave")) TakeBoard(world, cells, score);
    // Quitting as the game quits (a play cut short by a kill stops without it).
    const bool quits = part.ended && part.end_how == "exit";
    if (quits) world.prefs().save();
    // Killed: what the next start found is what the last save made durable, not what was pending.
    if (!quits && !part.ended && ok) end_rows = DurableRows(save_path);
    world.scenes().set_build_observer({});
    driver.reset();
    offscreen.reset();
    world_owner.reset();
    if (quits) {
        CloseSaveStore(*store, store_status);
        end_rows = ReadSaveRows(*store);
    }
    if (!ok) return false;

    if (part.ended) {
        if (CellsText(cells) != part.end_board) {
            diverged(frame, "board");
            div["expected"] = part.end_board;
            div["got"] = CellsText(cells);
            return false;
        }
        if (score != part.end_score) {
            diverged(frame, "score");
            div["expected"] = part.end_score;
            div["got"] = score;
            return false;
        }
        if (end_rows != part.end_save) {
            diverged(frame, "save");
            CompareRows(part.end_save, end_rows, div);
            return false;
        }
    } else if (!last && HashSaveRows(end_rows) != file.parts[index + 1].boot) {
        // Killed: the next start must have found the save this part ends on.
        diverged(frame, "save at the restart");
        return false;
    }
    result["frames"] = result.value("frames", 0) + static_cast<int>(frame);
    result["board"] = CellsText(cells);
    result["score"] = score;
    if (!part.ended && last) result["unfinished"] = true;
    if (part.too_long) result["tooLong"] = true;
    return true;
}

}  // namespace

int RunReplay(const Options& options) {
    // Sounds are made as the game makes them, by the clip library's thread.
    struct SoundMaking {
        SoundMaking() { rt::ClipLibrary::shared().set_background(true); }
        ~SoundMaking() { rt::ClipLibrary::shared().stop_background(); }
    } sound_making;
    ReplayFile file;
    std::string error;
    if (!ParseReplay(options.replay, file, error)) {
        std::cerr << "quillory: " << error << "\n";
        return 2;
    }
    std::string save = options.save_path;
    std::filesystem::path temp;
    std::error_code ec;
    if (save.empty()) {
        char pattern[] = "/tmp/quillory-replay-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::cerr << "quillory: cannot make a folder for the playback's save\n";
            return 2;
        }
        temp = pattern;
        save = (temp / "save.db").string();
    } else if (std::filesystem::exists(save, ec)) {
        std::cerr << "quillory: " << save << " exists: a replay plays on a save of its own\n";
        return 2;
    }
    // Watched: a window of the play's shape (at most 896 points tall) and the sound device.
    std::unique_ptr<Watch> watch;
    if (options.watch) {
        watch = std::make_unique<Watch>();
        const rt::IntSize screen = file.parts.front().screen;
        const int h = std::min(896, std::max(1, screen.h));
        const int w = std::max(1, static_cast<int>(static_cast<long long>(screen.w) * h / std::max(1, screen.h)));
        try {
            watch->window = std::make_unique<rt::SdlWindow>(watch->images, rt::IntSize{w, h});
        } catch (const std::exception& e) {
            std::cerr << "quillory: --watch cannot open a window: " << e.what()
                      << "\n(without a display, play the replay back without --watch)\n";
            if (!temp.empty()) std::filesystem::remove_all(temp, ec);
            return 2;
        }
        watch->audio = std::make_unique<rt::SdlAudioDevice>();
    }
    Json result{{"ok", true}, {"parts", file.parts.size()}};
    if (file.build != BuildText()) result["otherBuild"] = file.build;
    Json div;
    bool ok = true;
    for (std::size_t i = 0; i < file.parts.size() && ok; ++i)
        ok = PlayPart(file, i, save, watch.get(), div, result);
    const bool closed = watch && watch->closed;
    watch.reset();
    if (!temp.empty()) std::filesystem::remove_all(temp, ec);
    if (!ok) {
        if (result.contains("otherBuild")) div["otherBuild"] = result["otherBuild"];
        std::cout << div.dump() << std::endl;
        return closed ? 3 : 1;
    }
    std::cout << result.dump() << std::endl;
    return 0;
}

}  // namespace app
