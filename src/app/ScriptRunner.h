// Automation scripts: text files of one command a line, read completely before anything runs,
// then run against the game through Automation. Each verb is registered once in a VerbTable with
// its argument count, a parse step (checks the words, binds what it read) and the run step the
// parse step returns.
//
//   # a comment; blank lines are ignored
//   frames 2
//   call "Play Button" OnClick     # a quoted word may hold spaces
//   wait 1.5
//   quit
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Automation.h"
#include "platform/engine/Result.h"

namespace app {

// What a command does when its turn comes. A failure stops the script; its message is the reason
// only (the runner adds the file, the line and the verb).
using RunStep = std::function<engine::Status(Automation&)>;
// Reads a command's arguments (already counted against the verb's limits) into a run step, or
// says what is wrong with them, without touching the game.
using ParseStep = std::function<engine::Result<RunStep>(const std::vector<std::string>& args)>;

// What a verb's first argument says about how long the run goes on, so a script's length in
// frames is known before it runs.
enum class RunLength {
    Brief,    // a frame or a few, whatever the arguments
    Seconds,  // the first argument is seconds of game time
    Frames,   // the first argument is a number of frames
};

struct Verb {
    std::string name;
    std::string arguments;  // how the arguments are written, for messages: "TARGET OPERATION [ARG]"
    int minArgs = 0;
    int maxArgs = 0;
    ParseStep parse;
    RunLength length = RunLength::Brief;
};

class VerbTable {
public:
    // A name may be registered once.
    VerbTable& Add(Verb verb);
    const Verb* Find(std::string_view name) const;
    const std::vector<Verb>& verbs() const { return verbs_; }

private:
    std::vector<Verb> verbs_;
};

// The verbs every script can use (ScriptVerbs.cpp is the one place they are registered).
const VerbTable& StandardVerbs();

// The longest wait a script may ask for (about 116 days), so that a run always ends, and the
// largest script file.
inline constexpr double kMaxScriptSeconds = 1e7;
inline constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;

// Helpers for parse steps, so every verb words its number errors the same way.
engine::Result<double> ParseScriptSeconds(const std::string& text);  // finite, 0 up to kMaxScriptSeconds
engine::Result<int> ParseScriptCount(const std::string& text);       // integer, 0 or more
engine::Result<float> ParseScriptNumber(const std::string& text);    // any finite number

// A line's words: separated by spaces or tabs; "..." makes one word that may hold spaces (no
// escapes inside); '#' outside quotes starts a comment to the end of the line.
engine::Result<std::vector<std::string>> SplitScriptLine(std::string_view line);

struct ScriptCommand {
    int line = 0;
    std::string verb;
    RunStep run;
    // How long it runs the game: seconds of game time and frames (RunLength).
    double seconds = 0;
    std::uint64_t frames = 0;
};

struct Script {
    std::string file;  // as named in messages
    std::vector<ScriptCommand> commands;
};

// Refuses a script whose waits and frames add up to more than `maxFrames` frames of
// `frameSeconds` each, naming the line where it gets there: such a run would not end in any
// useful time.
engine::Status CheckRunLength(const Script& script, double frameSeconds, std::uint64_t maxFrames);

struct ScriptResult {
    enum class Ending {
        Completed,  // every command ran
        Stopped,    // the game quit, a quit command ran, or the stop check fired before the end
        Failed,     // a command failed; `error` is "FILE:LINE: verb: reason"
    };
    Ending ending = Ending::Completed;
    std::string error;
};

class ScriptRunner {
public:
    // The table must outlive the runner.
    explicit ScriptRunner(const VerbTable& verbs = StandardVerbs()) : verbs_(verbs) {}

    // Reads every line; the first unreadable one gives "FILE:LINE: reason".
    engine::Result<Script> Parse(std::string_view text, const std::string& file) const;
    // Reads the file and parses it; names it as given in messages.
    engine::Result<Script> Load(const std::filesystem::path& file) const;

    // Runs the commands in order until the end, a failure, or Automation::ShouldStop.
    ScriptResult Run(const Script& script, Automation& automation) const;

private:
    const VerbTable& verbs_;
};

}  // namespace app
