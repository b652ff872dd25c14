/*
 * Turns the program's arguments into one CommandLine value or a one-line error, and prints the
 * help from the same data. A single table holds each option's name, value placeholder, help text
 * and a function that checks the value and stores it. ParseCommandLine looks each argument up
 * there, works out whether its value is inline or the next argument, and lets the row's function
 * write into the result. It stops at the first refusal, and checks that involve two options wait
 * until every argument has been read. HelpText walks the same table, so a new row is both parsed
 * and documented without further changes.
 */
#include "app/CommandLine.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

namespace {

using engine::Error;
using engine::Result;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// strtod accepts leading spaces, hex floats, "inf" and "nan"; the first two are harmless, the
// range checks of each option refuse the last two.
std::optional<double> ParseNumber(const std::string& text) {
    // The empty text needs its own check: strtod would consume nothing, leaving end equal to the
    // text's end, and the test below would accept it as 0. Leading white space is refused here
    // because strtod would skip it silently.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The whole text must be consumed: for "1.5s" strtod stops at the 's', so the text is refused
    // rather than read as 1.5.
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

// One row of the option table. The parser matches name exactly, valueName decides whether a value
// is required or forbidden, and apply does all the checking specific to the option. For a switch,
// apply is called with an empty text that it ignores.
struct OptionInfo {
    const char* name;
    const char* valueName;  // null: a switch without a value
    const char* help;
    // Stores the value; returns the reason it is refused, without the option's name.
    std::function<std::optional<std::string>(CommandLine&, const std::string&)> apply;
};

// Follows the contract of OptionInfo::apply: nullopt means accepted, a text is the reason for
// refusal. The field is written only after both checks pass. "1e3" gives 1000, while "inf" parses
// as a number but is stopped by isfinite.
std::optional<std::string> ApplySeconds(std::optional<double>& out, const std::string& text) {
    auto value = ParseNumber(text);
    if (!value) return Quoted(text) + " is not a number";
    if (!std::isfinite(*value) || *value < 0) return Quoted(text) + " must be a finite number of seconds, 0 or more";
    out = *value;
    return std::nullopt;
}

// Window sizes beyond these are typing mistakes, not windows.
constexpr int kMinWindowSide = 100;
constexpr int kMaxWindowSide = 16384;

// "540x1170": two whole numbers of points joined by 'x'.
std::optional<std::string> ApplyWindowSize(WindowSize& out, const std::string& text) {
    const std::string refusal = Quoted(text) + " is not WIDTHxHEIGHT in points, e.g. 540x1170";
    // Splits at the first x of either case: "540x1170" gives "540" and "1170". A second x stays in
    // the right-hand part, so "540x1170x2" is refused below when from_chars stops in front of it.
    const auto separator = text.find_first_of("xX");
    if (separator == std::string::npos) return refusal;
    int sides[2] = {0, 0};
    const std::string_view parts[2] = {std::string_view(text).substr(0, separator),
                                       std::string_view(text).substr(separator + 1)};
    for (int i = 0; i < 2; ++i) {
        const std::string_view part = parts[i];
        // from_chars skips no spaces and takes no plus sign, so " 540" is refused as malformed. It
        // does read a minus sign, so "-5" gets as far as the range check and receives that message
        // instead.
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), sides[i]);
        if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return refusal;
        if (sides[i] < kMinWindowSide || sides[i] > kMaxWindowSide)
            return Quoted(text) + ": each side must be " + std::to_string(kMinWindowSide) + " to " +
                   std::to_string(kMaxWindowSide) + " points";
    }
    out = {sides[0], sides[1]};
    return std::nullopt;
}

// The reference screen a safe area is given in.
constexpr int kReferenceWidth = 1080, kReferenceHeight = 2340;

// "0,80,1080,2260": whole reference pixels X,Y,W,H of a rectangle inside the screen.
std::optional<std::string> ApplySafeArea(std::optional<engine::Rect>& out, const std::string& text) {
    const std::string refusal = Quoted(text) + " is not X,Y,W,H in whole reference pixels, e.g. 0,80,1080,2260";
    int v[4] = {};
    std::string_view rest = text;
    for (int i = 0; i < 4; ++i) {
        const auto comma = rest.find(',');
        // The first three parts must be followed by a comma and the fourth must not. "0,80,1080"
        // fails at i = 2, where no comma is left, and a fifth number fails at i = 3, where one is
        // still found.
        if ((i < 3) == (comma == std::string_view::npos)) return refusal;
        // For the last part comma is npos, and substr(0, npos) takes all that remains.
        const std::string_view part = rest.substr(0, comma);
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v[i]);
        if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return refusal;
        rest = i < 3 ? rest.substr(comma + 1) : std::string_view();
    }
    if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0 || v[0] + v[2] > kReferenceWidth ||
        v[1] + v[3] > kReferenceHeight)
        return Quoted(text) + " must lie inside the " + std::to_string(kReferenceWidth) + " x " +
               std::to_string(kReferenceHeight) + " screen, with a width and height above 0";
    out = engine::Rect{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                       static_cast<float>(v[3])};
    return std::nullopt;
}

// An option that names a file or a folder: any text but an empty one, which names nothing.
template <class Field>
auto StorePath(Field CommandLine::*field, const char* kind) {
    // The member pointer tells the returned function which field to fill, so the same template
    // serves dataDir, an optional string, and the optional path fields. kind is kept as a bare
    // pointer and must outlive the table, which the string literals passed below do.
    return [field, kind](CommandLine& c, const std::string& v) -> std::optional<std::string> {
        // An empty value can come from "--script=" or from an empty argument after the option.
        if (v.empty()) return std::string("needs a ") + kind + ", not an empty text";
        c.*field = v;
        return std::nullopt;
    };
}

const std::vector<OptionInfo>& Options() {
    // Built on the first call and unchanged afterwards, which lets FindOption hand out pointers to
    // its elements. The order of the rows is the order in which --help prints them.
    static const std::vector<OptionInfo> options = {
        {"--help", nullptr, "print this help and exit",
         [](CommandLine& c, const std::string&) -> std::optional<std::string> {
             c.help = true;
             return std::nullopt;
         }},
        {"--version", nullptr, "print the version and exit",
         [](CommandLine& c, const std::string&) -> std::optional<std::string> {
             c.version = true;
             return std::nullopt;
         }},
        {"--headless", nullptr, "run without a window, on a fixed frame clock",
         [](CommandLine& c, const std::string&) -> std::optional<std::string> {
             c.headless = true;
             return std::nullopt;
         }},
        {"--verbose", nullptr, "also print information lines on standard error (they always go to log.txt)",
         [](CommandLine& c, const std::string&) -> std::optional<std::string> {
             c.verbose = true;
             return std::nullopt;
         }},
        {"--data-dir", "DIR",
         "keep preferences and log.txt in DIR (default: $XDG_DATA_HOME/pella or ~/.local/share/pella)",
         StorePath(&CommandLine::dataDir, "folder")},
        {"--assets", "DIR",
         "read scenes and assets from DIR (default: ../share/pella beside the executable, or the checkout's assets)",
         StorePath(&CommandLine::assets, "folder")},
        {"--script", "FILE", "run the automation script FILE, then quit", StorePath(&CommandLine::script, "file")},
        {"--fixed-dt", "SECONDS", "length of one headless frame, above 0 and at most 1 (default: 1/60)",
         [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
             auto value = ParseNumber(v);
             if (!value) return Quoted(v) + " is not a number";
             // Zero has to be refused because ParseCommandLine divides by fixedDt to count frames.
             // isfinite is needed for "nan", which compares false with both bounds and would
             // otherwise pass.
             if (!std::isfinite(*value) || *value <= 0 || *value > 1)
                 return Quoted(v) + " must be above 0 and at most 1";
             c.fixedDt = *value;
             return std::nullopt;
         }},
        {"--seed", "N", "seed of the game's random numbers, an integer 0 or more (default: 0)",
         [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
             std::uint64_t value = 0;
             auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
             // Tested before the general failure so that 18446744073709551616, one past the
             // largest 64-bit value, is called too large rather than not an integer. A minus sign
             // never parses into an unsigned type, so "-1" gets the second message.
             if (ec == std::errc::result_out_of_range) return Quoted(v) + " is too large";
             if (v.empty() || ec != std::errc() || end != v.data() + v.size())
                 return Quoted(v) + " is not an integer 0 or more";
             c.seed = value;
             return std::nullopt;
         }},
        {"--max-seconds", "S", "quit after S seconds of (unscaled) game time",
         [](CommandLine& c, const std::string& v) { return ApplySeconds(c.maxSeconds, v); }},
        {"--window", "WxH", "open the window at W x H points (default: 540x1170); it keeps the game's shape",
         [](CommandLine& c, const std::string& v) {
             // The window field has a default size, so its value cannot show whether the option
             // was given; the check against --headless needs this flag. Setting it before the size
             // is checked does no harm, since a refusal discards the whole result.
             c.windowGiven = true;
             return ApplyWindowSize(c.window, v);
         }},
        {"--screenshot", "FILE", "save the first frame after the script ends (or --max-seconds pass) as a PNG picture",
         StorePath(&CommandLine::screenshot, "file")},
        {"--frame-times", "FILE",
         "write how long each window frame took to FILE at the end: milliseconds in all and drawing, "
         "1 on a scene's first frame",
         StorePath(&CommandLine::frameTimes, "file")},
        {"--ad-profile", "FILE", "the simulated ad network follows the profile FILE (default: assets/config/ads.json)",
         StorePath(&CommandLine::adProfile, "file")},
        {"--remote-config", "FILE",
         "remote configuration from FILE: {\"values\": {\"KEY\": \"TEXT\"}, \"ready\": \"start\" or SECONDS}",
         StorePath(&CommandLine::remoteConfig, "file")},
        {"--services-profile", "FILE", "how the outside services behave (default: assets/config/services.json)",
         StorePath(&CommandLine::servicesProfile, "file")},
        {"--clock", "DATE-TIME", "start the wall clock at DATE-TIME, e.g. 2026-12-24T08:00:00+01:00 or ...Z",
         [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
             auto instant = ParseWallInstant(v);
             if (!instant) return instant.error();
             c.clock = instant.value();
             return std::nullopt;
         }},
        {"--safe-area", "X,Y,W,H",
         "the screen's safe area in reference pixels (1080 x 2340, origin bottom left), to try a notch",
         [](CommandLine& c, const std::string& v) { return ApplySafeArea(c.safeArea, v); }},
        {"--no-lighting", nullptr, "draw the stage without its baked light, for comparison pictures",
         [](CommandLine& c, const std::string&) -> std::optional<std::string> {
             // Unlike the other switches this one clears its field, because lighting is on by
             // default.
             c.lighting = false;
             return std::nullopt;
         }},
        {"--check-levels", nullptr,
         "check every level (references, screens, cutscenes, items, hints, a solution) and exit",
         [](CommandLine& c, const std::string&) -> std::optional<std::string> {
             c.checkLevels = true;
             return std::nullopt;
         }},
        {"--designer", nullptr, "designer keys: F1 colliders, F2 level picker, F3/F4 solve/fail, F5 reload the level",
         [](CommandLine& c, const std::string&) -> std::optional<std::string> {
             c.designer = true;
             return std::nullopt;
         }},
    };
    return options;
}

// The one-letter spellings of the switches people type most.
constexpr std::pair<std::string_view, std::string_view> kShortNames[] = {{"-h", "--help"}, {"-V", "--version"}};

// A name that has no entry comes back unchanged, so callers can pass long, short and unknown names
// alike.
std::string_view LongName(std::string_view name) {
    for (const auto& [shortName, longName] : kShortNames)
        if (name == shortName) return longName;
    return name;
}

std::string_view ShortName(std::string_view longName) {
    for (const auto& [shortName, name] : kShortNames)
        if (name == longName) return shortName;
    return {};
}

// Matches whole names only: "-h" finds the --help row, but "--head" does not find --headless.
// Returns null for an unknown name.
const OptionInfo* FindOption(std::string_view name) {
    for (const OptionInfo& o : Options())
        if (LongName(name) == o.name) return &o;
    return nullptr;
}

}  // namespace

Result<CommandLine> ParseCommandLine(std::span<const std::string> args) {
    CommandLine out;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--" every word is an operand, and the program takes none.
        if (optionsEnded) return Error{"unexpected argument " + Quoted(arg) + " (see --help)"};
        // A "--" at the very end is accepted, since only a word after it is an error.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string> inlineValue;
        // Only names with two dashes are split, and only at the first '='. "--seed=7" becomes
        // "--seed" and "7", "--script=a=b" keeps "a=b" as its value, and "-h=1" stays whole and is
        // reported as unknown.
        if (auto eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = std::string(name.substr(eq + 1));
            name = name.substr(0, eq);
        }
        const OptionInfo* option = FindOption(name);
        if (!option) {
            if (arg.starts_with("-")) return Error{"unknown option " + Quoted(name) + " (see --help)"};
            return Error{"unexpected argument " + Quoted(arg) + " (see --help)"};
        }
        std::string value;
        if (!option->valueName) {
            // Tests whether a value was given, not whether it has text, so "--headless=" is
            // refused just like "--headless=1".
            if (inlineValue) return Error{std::string(option->name) + " takes no value"};
        } else if (inlineValue) {
            value = *inlineValue;
        } else {
            // An option in the value's place means the value was left out, not that it is "--x".
            if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
                return Error{std::string(option->name) + " needs a value: " + option->name + " " + option->valueName};
            // Advancing i consumes the value, so the loop does not read it again as an option.
            value = args[++i];
        }
        if (auto refused = option->apply(out, value)) return Error{std::string(option->name) + ": " + *refused};
    }
    // These checks come after the loop so that the order of the options makes no difference.
    if (out.headless && out.windowGiven) return Error{"--window: no window opens with --headless"};
    if (out.headless && out.frameTimes)
        return Error{"--frame-times: only a window's frames are timed, not --headless ones"};
    // Each frame adds --fixed-dt to the clock, so the two together say how many frames the run
    // asks for; past the bound it would not end in any useful time (and the clock's additions
    // would start to round away).
    if (out.maxSeconds && *out.maxSeconds / out.fixedDt > static_cast<double>(kMaxRunFrames)) {
        char frames[32];
        // With the default step of 1/60, --max-seconds 2000000 asks for 120,000,000 frames, above
        // the limit of 100,000,000, and is reported as 1.2e+08.
        std::snprintf(frames, sizeof frames, "%.3g", *out.maxSeconds / out.fixedDt);
        return Error{"--max-seconds: " + std::string(frames) + " frames of --fixed-dt is more than the " +
                     std::to_string(kMaxRunFrames) + " a run may take"};
    }
    return out;
}

std::string HelpText() {
    std::string text =
        "usage: pella [options]\n"
        "Runs the game in a window, or without one (--headless) on a fixed frame clock. It runs\n"
        "until the script ends, --max-seconds pass, the game quits, the window closes, or\n"
        "SIGINT/SIGTERM arrives.\n\n"
        "options:\n";
    for (const OptionInfo& o : Options()) {
        const std::string_view shortName = ShortName(o.name);
        std::string left = std::string("  ") + (shortName.empty() ? "" : std::string(shortName) + ", ") + o.name +
                           (o.valueName ? std::string(" ") + o.valueName : "");
        // Help texts start at column 24 where the left part is shorter than that: "  --data-dir
        // DIR" has 16 characters and is padded. "  --services-profile FILE" has 25, so it gets two
        // spaces instead and its help starts further right; resizing it to 24 would cut off its
        // last letter.
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "  ";
        text += left + o.help + "\n";
    }
    text +=
        "\nexit status: 0 done, 1 cannot start (data folder, assets, window) or save the screenshot,\n"
        "or --check-levels found a problem, "
        "2 bad command line or script, "
        "3 a script command failed while running\n";
    return text;
}

std::string VersionText() { return std::string("pella ") + PELLA_VERSION + "\n"; }

}  // namespace app
