/*
 * Turns the command line into options or one error message. Words are read from left to right and
 * the first bad one ends the parse, while rules that join several options wait until all words are
 * read, so their order does not matter. A failed parse still carries the options read before it,
 * so callers must look at the error first. A repeated option replaces its earlier value.
 */
#include "app/options.h"

#include <charconv>
#include <cstdint>

#include "runtime/draw.h"

namespace app {

namespace {
// Only digits pass: a sign, a space or a tail as in "12a" is refused, and so is a number too big
// for 64 bits. The output may already be written when this answers false, as with a number above
// max, so use it only after true.
bool parse_uint(const std::string& s, std::uint64_t max, std::uint64_t& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && out <= max;
}

// WIDTHxHEIGHT; "" when good, else what is wrong with it.
std::string parse_size(const std::string& s, rt::IntSize& out) {
    // Splits at the first x, so "800x600x2" leaves "600x2" as the height, which is then refused as
    // a number.
    const auto x = s.find('x');
    std::uint64_t w = 0;
    std::uint64_t h = 0;
    // The limit here is far wider than a screen side, so that a well-formed but huge size gets the
    // message about the allowed range instead of the one about the form.
    if (x == std::string::npos || !parse_uint(s.substr(0, x), 0xffffffffu, w) ||
        !parse_uint(s.substr(x + 1), 0xffffffffu, h)) {
        return "--size wants WIDTHxHEIGHT in pixels, got '" + s + "'";
    }
    constexpr auto lo = static_cast<std::uint64_t>(rt::kMinScreenSide);
    constexpr auto hi = static_cast<std::uint64_t>(rt::kMaxScreenSide);
    // Compared as 64-bit values before the casts to int below, so a large number cannot wrap into
    // the allowed range.
    if (w < lo || h < lo || w > hi || h > hi) {
        return "--size " + s + " cannot be drawn: each side must be from " + std::to_string(rt::kMinScreenSide) +
               " to " + std::to_string(rt::kMaxScreenSide) + " pixels";
    }
    out = {static_cast<int>(w), static_cast<int>(h)};
    return "";
}
// "3-2:hard" gives stage 3, substage 2, difficulty 2; "3-2" alone gives difficulty 1. The words ex
// and xmas must stand alone: "ex:hard" falls through to the S-U check and fails there. The output
// may be partly filled on failure, because the stage is stored before the difficulty is checked.
bool parse_stage(const std::string& s, StageChoice& out) {
    if (s == "ex" || s == "xmas") {
        out.event = s == "ex" ? 1 : 2;
        return true;
    }
    std::string which = s;
    std::string diff = "normal";
    if (const auto colon = s.find(':'); colon != std::string::npos) {
        which = s.substr(0, colon);
        diff = s.substr(colon + 1);
    }
    // The length is tested first, which keeps the indexing that follows within the string.
    if (which.size() != 3 || which[1] != '-' || which[0] < '1' || which[0] > '5' || which[2] < '1' || which[2] > '5') {
        return false;
    }
    // Both numbers stay counted from 1, as they are written on the command line.
    out.stage = which[0] - '0';
    out.substage = which[2] - '0';
    if (diff == "easy") {
        out.difficulty = 0;
    } else if (diff == "normal") {
        out.difficulty = 1;
    } else if (diff == "hard") {
        out.difficulty = 2;
    } else {
        // Also reached by a colon with nothing after it: "3-2:" gives an empty difficulty, not the
        // default.
        return false;
    }
    return true;
}
}  // namespace

// The size limits come from the constants that parse_size checks against, so the text and the
// check cannot drift apart.
std::string usage() {
    return std::string(
               "Usage: quillory [options]\n"
               "  --headless          run without a window or sound (screen 828x1792 unless --size)\n"
               "  --size WxH          the headless screen in pixels, ") +
           std::to_string(rt::kMinScreenSide) + " to " + std::to_string(rt::kMaxScreenSide) +
           " a side\n"
           "  --save PATH         the save file (default: the user's data folder)\n"
           "  --seed N            seed the game's random numbers\n"
           "  --script FILE       run automation commands from FILE ('-' for standard input)\n"
           "  --lang CODE         play in ja, en, es, ko, zh-Hans or zh-Hant instead of the device's language\n"
           "  --stage S-U[:D]     open stage S, substage U (1..5) directly; D is easy, normal (default) or hard\n"
           "  --stage ex|xmas     open the refill stage or the winter stage directly\n"
           "  --skill-tutorial    with --stage: play stage 1's skill tutorial of that substage if not done yet\n"
           "  --sound-out FILE    headless: mix the game's sound in step with the frames into a WAV file\n"
           "  --replay FILE       play a kept play back headless and say whether it ended the same way\n"
           "                      (--save PATH: a new file where the playback's save is kept)\n"
           "  --watch             with --replay: show the playback in a window at the play's pace, with\n"
           "                      its sound (closing the window stops it; needs a display)\n"
           "  --first-frame-exit  draw the first frame, print how long after the start it was shown, and stop\n"
           "  --help              show this text\n"
           "  --version           show the version\n";
}

ParseResult parse_options(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Kept aside because the flag may come before --stage, when there is no stage choice to store
    // it in yet.
    bool skillTutorial = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as it is, even one that starts with a dash, which is how --script
        // accepts "-". It moves i past that word, so the loop does not read it as an option. When
        // no word is left it sets the error, and the caller only has to return.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--watch") {
            o.watch = true;
        } else if (a == "--first-frame-exit") {
            o.first_frame_exit = true;
        } else if (a == "--skill-tutorial") {
            skillTutorial = true;
        } else if (a == "--help" || a == "-h") {
            // Does not end the parse: a bad word later on the line still gives an error, which
            // main reports ahead of the help.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--size") {
            if (!value(v)) return r;
            r.error = parse_size(v, o.size);
            if (!r.error.empty()) return r;
            // Lets the check after the loop tell a size that was asked for from the default one.
            o.size_given = true;
        } else if (a == "--save") {
            if (!value(o.save_path)) return r;
            if (o.save_path.empty()) {
                r.error = "--save needs a file path";
                return r;
            }
        } else if (a == "--seed") {
            if (!value(v)) return r;
            std::uint64_t n = 0;
            if (!parse_uint(v, 0xffffffffu, n)) {
                r.error = "--seed wants a whole number from 0 to 4294967295, got '" + v + "'";
                return r;
            }
            // The limit of 4294967295 makes this cast lossless. Seed 0 counts as given, because
            // setup_game tests whether a seed is present and not its value.
            o.seed = static_cast<std::uint32_t>(n);
        } else if (a == "--replay") {
            if (!value(o.replay)) return r;
            // An empty path must be refused here, since the checks after the loop take an empty
            // replay to mean that the option was not given.
            if (o.replay.empty()) {
                r.error = "--replay needs a file path";
                return r;
            }
        } else if (a == "--script") {
            if (!value(o.script)) return r;
            if (o.script.empty()) {
                r.error = "--script needs a file path or -";
                return r;
            }
        } else if (a == "--lang") {
            if (!value(v)) return r;
            static const char* const kCodes[] = {"ja", "en", "es", "ko", "zh-Hans", "zh-Hant"};
            bool known = false;
            // Compares whole codes and their case, so "zh-hans" and "en-US" are refused.
            for (const char* c : kCodes)
                known = known || v == c;
            if (!known) {
                r.error = "--lang wants one of ja, en, es, ko, zh-Hans, zh-Hant; got '" + v + "'";
                return r;
            }
            o.lang = v;
        } else if (a == "--stage") {
            if (!value(v)) return r;
            // Filled apart from the options, so a refused word leaves no half-read stage behind in
            // them.
            StageChoice choice;
            if (!parse_stage(v, choice)) {
                r.error =
                    "--stage wants S-U with S and U from 1 to 5, optionally :easy, :normal or :hard, or ex or xmas; "
                    "got '" +
                    v + "'";
                return r;
            }
            o.stage = choice;
        } else if (a == "--sound-out") {
            if (!value(o.sound_out)) return r;
            // Empty stands for no sound file in the check at the end, so an empty value cannot be
            // let through.
            if (o.sound_out.empty()) {
                r.error = "--sound-out needs a file path";
                return r;
            }
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    // Done after the loop, so "--skill-tutorial --stage 1-2" and the reverse order give the same
    // result.
    if (o.stage) o.stage->skill_tutorial = skillTutorial;
    // Only the first broken rule is reported: a size and a sound file given without --headless
    // yield the message about the size alone.
    if (o.size_given && !o.headless) {
        r.error = "--size applies to --headless only (the window can be resized)";
    } else if (skillTutorial && !o.stage) {
        r.error = "--skill-tutorial applies to --stage only";
    } else if (o.watch && o.replay.empty()) {
        r.error = "--watch applies to --replay only";
    } else if (o.watch && o.headless) {
        r.error = "--watch shows the playback in a window: it cannot be --headless";
    } else if (!o.sound_out.empty() && !o.headless) {
        r.error = "--sound-out applies to --headless only (a window plays its sound)";
    }
    return r;
}

}  // namespace app
