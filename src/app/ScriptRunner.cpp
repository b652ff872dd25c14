/*
 * Turns script text into bound commands and runs them against the game. Load reads a file and
 * hands its text to Parse, which splits each line into words, looks the first one up in the verb
 * table and lets that verb's parse step build the run step. Parse returns either the whole script
 * or the first error, so Run is never given a half-read one. CheckRunLength relies on the lengths
 * Parse stores in the commands, and Run does not call it, so a caller that wants the limit has to
 * ask between the two.
 */
#include "app/ScriptRunner.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/RegularFile.h"

namespace app {

using engine::Error;
using engine::Result;

VerbTable& VerbTable::Add(Verb verb) {
    // Both asserts read the verb before the move below empties it.
    assert(!Find(verb.name) && "a script verb is registered twice");
    assert(verb.minArgs <= verb.maxArgs && verb.parse);
    verbs_.push_back(std::move(verb));
    return *this;
}

// The result points into verbs_, so a later Add may reallocate the vector and leave it dangling.
// An unknown name gives null.
const Verb* VerbTable::Find(std::string_view name) const {
    for (const Verb& v : verbs_)
        if (v.name == name) return &v;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Words and numbers

Result<double> ParseScriptSeconds(const std::string& text) {
    char* end = nullptr;
    // strtod skips leading white space and stops at the first character it cannot use, so the next
    // check refuses a leading space itself and wants the end pointer at the end of the text:
    // "1.5s" stops at the s and fails. Empty text never reaches strtod.
    double v = text.empty() ? 0 : std::strtod(text.c_str(), &end);
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || end != text.c_str() + text.size())
        return Error{"\"" + text + "\" is not a number"};
    // strtod also reads "inf" and "nan", and turns 1e999 into infinity; those parse to the end and
    // are refused here.
    if (!std::isfinite(v) || v < 0) return Error{"\"" + text + "\" must be a finite number of seconds, 0 or more"};
    if (v > kMaxScriptSeconds)
        return Error{"\"" + text + "\" is more than " + std::to_string(static_cast<long long>(kMaxScriptSeconds)) +
                     " seconds"};
    return v;
}

Result<int> ParseScriptCount(const std::string& text) {
    int v = 0;
    // from_chars takes neither leading white space nor a plus sign, so "+5" is not an integer
    // here. A minus is read, which lets -1 get its own message below.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range) return Error{"\"" + text + "\" is too large"};
    if (ec != std::errc() || end != text.data() + text.size()) return Error{"\"" + text + "\" is not an integer"};
    if (v < 0) return Error{"\"" + text + "\" must be 0 or more"};
    return v;
}

Result<float> ParseScriptNumber(const std::string& text) {
    char* end = nullptr;
    // Same checks as for seconds, but negative numbers pass. A value too big for a float, such as
    // 1e39, becomes infinity and is refused.
    float v = text.empty() ? 0 : std::strtof(text.c_str(), &end);
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || end != text.c_str() + text.size() ||
        !std::isfinite(v))
        return Error{"\"" + text + "\" is not a number"};
    return v;
}

Result<std::vector<std::string>> SplitScriptLine(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    // The carriage return counts as blank so that a file with CRLF line ends leaves no stray
    // character on the last word.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < line.size()) {
        if (blank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        if (line[i] == '"') {
            std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return Error{"a quoted word is not closed"};
            std::size_t after = close + 1;
            // "ab"cd is almost surely a typo; refuse it rather than guess where the word ends.
            if (after < line.size() && !blank(line[after]) && line[after] != '#')
                return Error{"a closing quote must end the word"};
            // For "Play Button" at the start of a line, i is 0 and close is 12, so 11 characters
            // from position 1 are taken. A pair of quotes with nothing between gives an empty
            // word, which still counts as an argument.
            words.emplace_back(line.substr(i + 1, close - i - 1));
            i = after;
            continue;
        }
        std::size_t start = i;
        while (i < line.size() && !blank(line[i]) && line[i] != '#') {
            if (line[i] == '"') return Error{"a quote may only start a word"};
            ++i;
        }
        words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// ---------------------------------------------------------------------------------------------
// The runner

namespace {

std::string CountText(std::size_t n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); }

}  // namespace

Result<Script> ScriptRunner::Parse(std::string_view text, const std::string& file) const {
    Script script{file, {}};
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        // A last line without a newline has eol at the text size, so pos passes the size and the
        // loop ends.
        pos = eol + 1;
        ++lineNumber;
        const std::string where = file + ":" + std::to_string(lineNumber) + ": ";

        auto words = SplitScriptLine(line);
        if (!words) return Error{where + words.error()};
        // The line was counted before this skip, so blank and comment lines keep the numbers in
        // messages right.
        if (words->empty()) continue;
        const std::string& name = words->front();
        const Verb* verb = verbs_.Find(name);
        if (!verb) return Error{where + "unknown command \"" + name + "\""};
        std::vector<std::string> args(words->begin() + 1, words->end());
        const auto count = static_cast<int>(args.size());
        // Checking the count before the parse step is what lets parse steps index their arguments
        // directly.
        if (count < verb->minArgs || count > verb->maxArgs) {
            std::string usage = verb->maxArgs == 0 ? "no arguments" : verb->arguments;
            return Error{where + name + " takes " + usage + ", got " + CountText(args.size())};
        }
        auto run = verb->parse(args);
        if (!run) return Error{where + name + ": " + run.error()};
        ScriptCommand command{lineNumber, name, std::move(run.value())};
        // The parse step has accepted the argument already.
        if (verb->length == RunLength::Seconds) command.seconds = ParseScriptSeconds(args.at(0)).value();
        if (verb->length == RunLength::Frames)
            command.frames = static_cast<std::uint64_t>(ParseScriptCount(args.at(0)).value());
        script.commands.push_back(std::move(command));
    }
    return script;
}

Result<Script> ScriptRunner::Load(const std::filesystem::path& file) const {
    auto text = engine::ReadRegularFile(file, kMaxScriptBytes);
    // Only the read error needs the file name added; Parse puts it in its own messages.
    if (!text) return Error{file.string() + ": cannot read the script: " + text.error()};
    return Parse(text.value(), file.string());
}

engine::Status CheckRunLength(const Script& script, double frameSeconds, std::uint64_t maxFrames) {
    // The same tolerance as a wait: sums of frame steps fall a hair short of round numbers.
    constexpr double kEpsilon = 1e-9;
    double frames = 0;
    for (const ScriptCommand& command : script.commands) {
        // A wait is rounded up to whole frames: 1.51 seconds at 0.02 is 75.5, so 76, while a
        // quotient a hair over 75 stays 75. Brief commands add nothing. Summing in a double keeps
        // the total from wrapping round, and frameSeconds must be above zero.
        frames += static_cast<double>(command.frames) + std::ceil(command.seconds / frameSeconds - kEpsilon);
        if (frames <= static_cast<double>(maxFrames)) continue;
        char text[96];
        std::snprintf(text, sizeof text, "the script reaches %.3g frames here at %g seconds a frame", frames,
                      frameSeconds);
        return Error{script.file + ":" + std::to_string(command.line) + ": " + command.verb + ": " + text +
                     ", more than the " + std::to_string(maxFrames) + " a run may take"};
    }
    return {};
}

ScriptResult ScriptRunner::Run(const Script& script, Automation& automation) const {
    for (const ScriptCommand& command : script.commands) {
        // Asked before each command but not after the last, so a stop raised by the final command
        // still ends as Completed.
        if (automation.ShouldStop()) return {ScriptResult::Ending::Stopped, {}};
        engine::Status status = command.run(automation);
        if (!status) {
            return {ScriptResult::Ending::Failed,
                    script.file + ":" + std::to_string(command.line) + ": " + command.verb + ": " + status.error()};
        }
    }
    return {ScriptResult::Ending::Completed, {}};
}

}  // namespace app
