/*
 * Runs a script of one command per line against the world and writes one JSON answer per command,
 * in step with the frame loop. Before each world step, prepare_frame reads and runs commands until
 * one has to wait; after the step, frame_done counts the wait down and gives the late answer. At
 * most one command waits at a time, its state held in the pending_ members and actions_, and no
 * further line is read until it is answered. Commands that are not built in are looked up in
 * handlers_ and then in deferred_handlers_.
 */
#include "app/driver.h"

#include <charconv>
#include <cmath>

#include "platform/sdl/png_file.h"
#include "runtime/colour_vision.h"
#include "runtime/ui/focus.h"
#include "runtime/ui/scroll_view.h"

namespace app {

namespace {
// Words separated by blanks. A word in double quotes may hold blanks; inside the quotes
// \" is a quote and \\ a backslash.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < line.size()) {
        if (blank(line[i])) {
            ++i;
            continue;
        }
        std::string w;
        if (line[i] != '"') {
            // A quote counts only at the start of a word: the text a"b stays one word with the
            // quote in it.
            while (i < line.size() && !blank(line[i]))
                w += line[i++];
            words.push_back(std::move(w));
            continue;
        }
        bool closed = false;
        for (++i; i < line.size(); ++i) {
            if (line[i] == '"') {
                closed = true;
                ++i;
                break;
            }
            // Skips the backslash so that the next line adds the character after it. Before any
            // other character the backslash is kept: "a\b" gives a\b.
            if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
            w += line[i];
        }
        if (!closed) throw AutomationDriver::CommandError("a quote is not closed");
        if (i < line.size() && !blank(line[i])) {
            throw AutomationDriver::CommandError("a blank must follow a closing quote");
        }
        // Pushed even when empty, so "" is a way to pass an empty argument.
        words.push_back(std::move(w));
    }
    return words;
}

double number(const std::vector<std::string>& args, std::size_t i, const char* what) {
    if (i >= args.size()) throw AutomationDriver::CommandError(std::string("missing ") + what);
    const std::string& s = args[i];
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end check refuses 12px, and the isfinite check is needed because from_chars reads inf
    // and nan as numbers.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) {
        throw AutomationDriver::CommandError(std::string("bad ") + what + " '" + s + "'");
    }
    return v;
}

// A screen coordinate: any number a float holds well, far off the screen included.
float coordinate(const std::vector<std::string>& args, std::size_t i, const char* what) {
    const double v = number(args, i, what);
    // A float holds whole numbers exactly up to 16777216, so within this limit a pixel position
    // survives the cast.
    if (std::fabs(v) > 1e7) throw AutomationDriver::CommandError(std::string(what) + " is too far off the screen");
    return static_cast<float>(v);
}

// The object at a path of names joined by single slashes ("Canvas/Panel/OkBtn").
rt::Object* object_at(rt::World& world, const std::string& path) {
    const bool well_formed =
        !path.empty() && path.front() != '/' && path.back() != '/' && path.find("//") == std::string::npos;
    if (!well_formed) {
        throw AutomationDriver::CommandError("bad object path '" + path + "': names joined by single slashes");
    }
    rt::Object* obj = world.find(path);
    if (!obj) throw AutomationDriver::CommandError("no object at '" + path + "'");
    return obj;
}

Json exposed_to_json(const rt::Exposed& e) {
    Json j = Json::object();
    for (const auto& field : e.fields()) {
        const std::string& key = field.first;
        std::visit([&j, &key](const auto& x) { j[key] = x; }, field.second);
    }
    return j;
}
}  // namespace

// The streams are used in place, not copied, so both must outlive the driver, as must the world.
AutomationDriver::AutomationDriver(rt::World& world, std::istream& in, std::ostream& out, ScreenshotFn screenshot)
    : world_(world), in_(in), out_(out), screenshot_(std::move(screenshot)) {}

// The indent of -1 keeps an answer on one line, with line breaks inside texts escaped, so a reader
// can take the output line by line. The flush lets it wait for an answer before it sends the next
// command.
void AutomationDriver::emit(const Json& j) {
    // Every answer leaves through here. Names, paths and texts may hold bytes that are not
    // UTF-8 (from the script, the file system or the game); they go out as U+FFFD.
    out_ << j.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
}

rt::Vec2 AutomationDriver::screen_point_of(rt::World& world, const rt::Object& obj) {
    return rt::screen_point_of(world, obj);
}

// Calls itself for the children. Rotation, scale, enabled, components and children are written
// only when they differ from the usual case, so a missing rotation means 0 and a missing enabled
// means true. Objects and components already being destroyed are left out.
Json AutomationDriver::dump(const rt::Object& obj) {
    Json j;
    j["name"] = obj.name();
    j["active"] = obj.active_self();
    const rt::Vec3 p = obj.local_position();
    j["position"] = {p.x, p.y, p.z};
    if (obj.local_rotation() != 0.0f) j["rotation"] = obj.local_rotation();
    const rt::Vec3 s = obj.local_scale();
    if (s.x != 1.0f || s.y != 1.0f) j["scale"] = {s.x, s.y};
    Json comps = Json::array();
    for (std::size_t i = 0; i < obj.component_count(); ++i) {
        const rt::Component* c = obj.component(i);
        if (c->destroying()) continue;
        rt::Exposed e;
        c->expose(e);
        Json cj = exposed_to_json(e);
        // Written after the exposed fields, so the component's type name wins over an exposed
        // field called type.
        cj["type"] = c->type_name();
        if (!c->enabled()) cj["enabled"] = false;
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    Json kids = Json::array();
    for (std::size_t i = 0; i < obj.child_count(); ++i) {
        if (!obj.child(i)->destroying()) kids.push_back(dump(*obj.child(i)));
    }
    if (!kids.empty()) j["children"] = std::move(kids);
    return j;
}

// Runs one command. When waits comes back true the returned object is not used: the answer is put
// together in frame_done, and extra fields must travel in pending_reply_.
Json AutomationDriver::execute(const std::string& cmd, const std::vector<std::string>& args, bool& waits) {
    waits = false;
    Json r = Json::object();
    rt::Input& input = world_.input();
    const rt::IntSize screen = world_.screen_size();
    auto wait_frames = [&](int n, std::function<Json()> reply = {}) {
        waits = true;
        pending_frames_ = n;
        pending_reply_ = std::move(reply);
    };

    if (cmd == "frames") {
        const double n = number(args, 0, "frame count");
        if (n < 0 || n > 1e7 || n != std::floor(n)) throw CommandError("frames wants a whole number");
        // Answered at once. A wait of 0 frames would never be answered, because frame_done ignores
        // a count that is not above zero.
        if (n == 0) return r;
        wait_frames(static_cast<int>(n));
    } else if (cmd == "touch") {
        if (args.empty()) throw CommandError("touch wants down, move or up");
        const std::string& what = args[0];
        if (what == "down" || what == "move") {
            const rt::Vec2 pos{coordinate(args, 1, "x"), coordinate(args, 2, "y")};
            if (what == "down") {
                input.mouse_button(true, pos);
            } else {
                input.mouse_move(pos);
            }
        } else if (what == "up") {
            input.mouse_button(false, input.pointer_position());
        } else {
            throw CommandError("touch wants down, move or up");
        }
        wait_frames(1);
    } else if (cmd == "swipe") {
        // Whole turns come off before the angle becomes a float: 1e300 degrees is a direction too.
        const double deg = std::fmod(number(args, 0, "direction"), 360.0);
        const double px = args.size() > 1 ? number(args, 1, "length") : 200.0;
        if (px < 1 || px > 100000) throw CommandError("swipe length must be from 1 to 100000 pixels");
        constexpr int kMoveFrames = 4;
        const rt::Vec2 centre{screen.w * 0.5f, screen.h * 0.5f};
        input.queue_swipe(centre, static_cast<float>(deg), static_cast<float>(px), kMoveFrames);
        // Down, the moves and the release each take a frame, and the frame of this command.
        wait_frames(kMoveFrames + 3);
    } else if (cmd == "tap") {
        if (args.empty()) throw CommandError("tap wants an object path");
        rt::Object* obj = object_at(world_, args[0]);
        if (!obj->active_in_hierarchy()) throw CommandError("'" + args[0] + "' is not active");
        // Must come before the point is worked out, since scrolling can move the object on the
        // screen.
        rt::scroll_into_view(*obj);
        const rt::Vec2 p = screen_point_of(world_, *obj);
        input.mouse_button(true, p);
        // Runs at the start of the second frame, so the game sees the press for one whole step
        // before the release. The release uses the same point even if the object has moved by
        // then.
        actions_.push_back([&input, p] { input.mouse_button(false, p); });
        wait_frames(2);
        r["x"] = p.x;
        r["y"] = p.y;
        // Has to follow wait_frames, which overwrites pending_reply_ with an empty function.
        pending_reply_ = [where = r] { return where; };
    } else if (cmd == "key") {
        if (args.empty()) throw CommandError("key wants a key name");
        const rt::Key k = rt::key_from_name(args[0]);
        if (k == rt::Key::None) throw CommandError("unknown key '" + args[0] + "'");
        // Pressed and let go (down and up before the next frame), or held down and let go apart.
        const std::string how = args.size() > 1 ? args[1] : "";
        if (!how.empty() && how != "down" && how != "up")
            throw CommandError("key " + args[0] + " wants down, up or nothing, not '" + how + "'");
        if (how != "up") input.key_down(k);
        if (how != "down") input.key_up(k);
        // The key is read in the next frame; a key that swipes starts its move there.
        wait_frames(1);
    } else if (cmd == "clock") {
        if (args.empty()) throw CommandError("clock wants YYYY-MM-DDTHH:MM:SS");
        const auto t = rt::DateTime::parse_iso(args[0]);
        if (!t) throw CommandError("bad time '" + args[0] + "'");
        world_.clock().set(*t);
        r["now"] = world_.clock().now().iso();
    } else if (cmd == "dump") {
        if (args.empty()) {
            Json roots = Json::array();
            for (rt::Object* o : world_.roots()) {
                if (!o->destroying()) roots.push_back(dump(*o));
            }
            r["tree"] = std::move(roots);
        } else {
            r["tree"] = dump(*object_at(world_, args[0]));
        }
    } else if (cmd == "screenshot") {
        if (args.empty()) throw CommandError("screenshot wants a file name");
        // The picture as a player with a colour vision deficiency would see it, if asked.
        const auto vision = args.size() > 1 ? rt::colour_vision_from_name(args[1]) : rt::ColourVision::normal;
        if (!vision) throw CommandError("screenshot sees normal, protan, deutan or tritan");
        std::string err;
        // The order matters: the picture is saved first and the colour simulation then works on
        // that file. With no screenshot function err stays empty and the general message is used.
        if (!screenshot_ || !screenshot_(args[0], err) || !rt::simulate_png_file(args[0], *vision, err)) {
            throw CommandError(err.empty() ? "screenshot failed" : err);
        }
        r["path"] = args[0];
        if (*vision != rt::ColourVision::normal) r["vision"] = std::string(rt::colour_vision_name(*vision));
    } else if (cmd == "quit") {
        finished_ = true;
    } else if (auto it = handlers_.find(cmd); it != handlers_.end()) {
        // The built-in names are compared first, so a handler registered under one of them is not
        // reached. Fields of the result join the answer; a result that is not an object is
        // dropped.
        Json extra = it->second(args);
        if (extra.is_object()) r.update(extra);
    } else if (auto dt = deferred_handlers_.find(cmd); dt != deferred_handlers_.end()) {
        Deferred d = dt->second(args);
        // At least one frame, because the answer is given only when the count falls from 1 to 0.
        wait_frames(std::max(d.frames, 1), std::move(d.reply));
        pending_until_ = std::move(d.until);
        pending_patience_ = std::max(d.patience, 0);
        for (auto& act : d.actions)
            actions_.push_back(std::move(act));
    } else {
        throw CommandError("unknown command '" + cmd + "'");
    }
    return r;
}

// A null result means either that the line needs no answer or that the answer comes later;
// prepare_frame tells the two apart by pending_frames_.
Json AutomationDriver::run_line(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || line[first] == '#') return Json();
    std::vector<std::string> words;
    try {
        words = split(line);
    } catch (const CommandError& e) {
        // Nothing was split, so the command name is cut from the raw line: tap "Canvas/Ok without
        // its closing quote is answered under tap.
        const auto end = line.find_first_of(" \t\r\n", first);
        return {{"cmd", line.substr(first, end == std::string::npos ? end : end - first)},
                {"ok", false},
                {"error", e.what()}};
    }
    // There is at least one word here, because the line holds a character that is not blank and
    // split did not throw.
    const std::string& cmd = words[0];
    const std::vector<std::string> args(words.begin() + 1, words.end());
    // Told before the command runs, so it also hears of commands that then fail, but not of lines
    // that could not be split.
    if (observer_) observer_(words);
    Json answer;
    try {
        bool waits = false;
        Json r = execute(cmd, args, waits);
        if (waits) {
            pending_cmd_ = cmd;
            return Json();
        }
        answer = {{"cmd", cmd}, {"ok", true}};
        // Fields of the command are merged last, so one named cmd or ok would replace the value
        // set above.
        answer.update(r);
    } catch (const CommandError& e) {
        answer = {{"cmd", cmd}, {"ok", false}, {"error", e.what()}};
    } catch (const std::exception& e) {
        answer = {{"cmd", cmd}, {"ok", false}, {"error", std::string("failed: ") + e.what()}};
    }
    return answer;
}

// Returns true when a frame should run and false when the script is over. Commands that need no
// frame run one after another in a single call, and the world stands still while getline waits for
// input.
bool AutomationDriver::prepare_frame() {
    if (pending_frames_ > 0) {
        // One action per frame, starting with the second frame of the wait: a wait of n frames has
        // room for n - 1 actions.
        if (!actions_.empty()) {
            auto act = std::move(actions_.front());
            actions_.erase(actions_.begin());
            act();
        }
        return true;
    }
    std::string line;
    while (!finished_ && std::getline(in_, line)) {
        Json answer = run_line(line);
        if (pending_frames_ > 0) return true;
        if (!answer.is_null()) emit(answer);
    }
    finished_ = true;
    return false;
}

void AutomationDriver::frame_done() {
    if (pending_frames_ <= 0) return;
    if (--pending_frames_ > 0) return;
    std::string error;
    if (pending_until_) {
        bool ready = false;
        try {
            ready = pending_until_();
        } catch (const std::exception& e) {
            error = e.what();
        }
        // Each unit of patience buys one more frame and one more test. With 3 frames and a
        // patience of 2, the condition is tested after frames 3, 4 and 5, then the command fails.
        // An exception from the condition ends the wait at once.
        if (!ready && error.empty()) {
            if (pending_patience_ > 0) {
                --pending_patience_;
                pending_frames_ = 1;
                return;
            }
            error = "gave up waiting";
        }
    }
    Json answer = {{"cmd", pending_cmd_}, {"ok", true}, {"frame", world_.time().frame}};
    // Asked only now, so that the reply can report what the frames led to; after a failed wait it
    // is not asked.
    if (error.empty() && pending_reply_) {
        try {
            Json extra = pending_reply_();
            if (extra.is_object()) answer.update(extra);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    if (!error.empty()) {
        // Set after the reply is merged, so a failure cannot be covered by the reply's own fields.
        answer["ok"] = false;
        answer["error"] = error;
    }
    pending_reply_ = {};
    // wait_frames does not clear this, so a condition left here would hold up the next waiting
    // command.
    pending_until_ = {};
    // Actions the wait had no frame for are dropped, or they would run during the next command.
    actions_.clear();
    emit(answer);
}

}  // namespace app
