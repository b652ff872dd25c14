/*
 * Checks how script text turns into commands and how date-time text turns into an instant on the
 * clock. A line is first tested alone through SplitScriptLine, then whole texts go through
 * ScriptRunner::Parse, which takes the name to put in its messages, and files through Load. Each
 * of these, like ParseWallInstant, returns a result holding either a value or an error text, so
 * ok() is asserted before either is read. Error texts are compared whole, so rewording a message
 * means changing its row here.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "app/WallInstant.h"
#include "platform/engine/Time.h"

namespace {

using app::ScriptRunner;
using app::SplitScriptLine;

TEST(ScriptLines, SplitIntoWordsWithQuotesAndComments) {
    // A # opens a comment even in the middle of a word, as in 3#tight, but inside quotes it is
    // plain text. An empty pair of quotes still yields a word, so an empty argument differs from a
    // missing one. The \r row keeps scripts with Windows line ends readable: without it the last
    // word would be "1\r".
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {"   \t ", {}},
        {"# only a comment", {}},
        {"frames 3", {"frames", "3"}},
        {"  frames\t3  ", {"frames", "3"}},
        {"frames 3 # trailing comment", {"frames", "3"}},
        {"frames 3#tight comment", {"frames", "3"}},
        {R"(call "Play Button" OnClick)", {"call", "Play Button", "OnClick"}},
        {R"(call Probe Label "a # not a comment")", {"call", "Probe", "Label", "a # not a comment"}},
        {R"(call Probe Label "")", {"call", "Probe", "Label", ""}},
        {"wait 1\r", {"wait", "1"}},
    };
    for (const auto& [line, words] : cases) {
        SCOPED_TRACE(line);
        auto split = SplitScriptLine(line);
        // ASSERT leaves the whole test at the first bad row, which also keeps value() from being
        // read on a failed split.
        ASSERT_TRUE(split.ok()) << split.error();
        EXPECT_EQ(split.value(), words);
    }
}

TEST(ScriptParsing, ReportsTheFirstUnreadableLineAsFileLineReason) {
    // Blank and comment lines count towards the reported number, hence s.txt:4 for the unclosed
    // quote. Number rows separate text that is no number (soon) from one that reads as a number
    // but is refused (-1, inf, 1e300). An unknown @Type is already refused while parsing, before
    // any command runs.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"frames 1\njump 3", R"(s.txt:2: unknown command "jump")"},
        {"wait", "s.txt:1: wait takes SECONDS, got 0 arguments"},
        {"wait 1 2", "s.txt:1: wait takes SECONDS, got 2 arguments"},
        {"wait soon", R"(s.txt:1: wait: "soon" is not a number)"},
        {"wait -1", R"(s.txt:1: wait: "-1" must be a finite number of seconds, 0 or more)"},
        {"wait inf", R"(s.txt:1: wait: "inf" must be a finite number of seconds, 0 or more)"},
        {"frames 2.5", R"(s.txt:1: frames: "2.5" is not an integer)"},
        {"frames -2", R"(s.txt:1: frames: "-2" must be 0 or more)"},
        {"frames 99999999999", R"(s.txt:1: frames: "99999999999" is too large)"},
        {"call Probe", "s.txt:1: call takes TARGET OPERATION [ARG], got 1 argument"},
        {"call Probe Add 1 2", "s.txt:1: call takes TARGET OPERATION [ARG], got 4 arguments"},
        {"call @NoSuchType Bump", R"(s.txt:1: call: no component type "NoSuchType")"},
        {"call @ Bump", "s.txt:1: call: the target needs a name (or @Type)"},
        {"pause now", "s.txt:1: pause takes no arguments, got 1 argument"},
        {"quit 0", "s.txt:1: quit takes no arguments, got 1 argument"},
        {"dump", "s.txt:1: dump takes FILE, got 0 arguments"},
        {"set-clock tomorrow",
         R"(s.txt:1: set-clock: "tomorrow" is not a date-time like 2026-12-23T10:00:00Z or 2026-12-23T10:00:00+01:00)"},
        {"\n\n# c\ncall \"Probe Add 1", "s.txt:4: a quoted word is not closed"},
        {"call \"Probe\"x Bump", "s.txt:1: a closing quote must end the word"},
        {"call Pro\"be\" Bump", "s.txt:1: a quote may only start a word"},
        // A 64-bit count of nanoseconds holds about the years 1678 to 2261.
        {"set-clock 9999-12-31T23:59:59Z",
         R"(s.txt:1: set-clock: "9999-12-31T23:59:59Z": outside the years the clock can hold (1678 to 2261))"},
        {"set-clock 1677-01-01T00:00:00Z",
         R"(s.txt:1: set-clock: "1677-01-01T00:00:00Z": outside the years the clock can hold (1678 to 2261))"},
        {"wait 1e300", R"(s.txt:1: wait: "1e300" is more than 10000000 seconds)"},
    };
    // One runner serves all the rows, so a refused text must leave nothing behind that alters the
    // next message.
    ScriptRunner runner;
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        auto script = runner.Parse(text, "s.txt");
        ASSERT_FALSE(script.ok());
        EXPECT_EQ(script.error(), message);
    }
}

TEST(ScriptParsing, KeepsLineNumbersOfCommandsPastBlankAndCommentLines) {
    ScriptRunner runner;
    auto script = runner.Parse("# header\n\nframes 1\n  # note\nwait 0.5\nquit\n", "s.txt");
    ASSERT_TRUE(script.ok()) << script.error();
    std::vector<std::pair<int, std::string>> seen;
    for (const auto& c : script->commands) seen.emplace_back(c.line, c.verb);
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{3, "frames"}, {5, "wait"}, {6, "quit"}}));
}

TEST(ScriptParsing, LoadReadsOnlyAScriptFileAndSaysWhatElseItFound) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("script-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::mkfifo((dir / "fifo").c_str(), 0600);
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        {"/nonexistent/dir/s.txt", "/nonexistent/dir/s.txt: cannot read the script: No such file or directory"},
        {dir, dir.string() + ": cannot read the script: is a folder, not a file"},
        // Would block the start for ever if it were opened for reading as a file.
        {dir / "fifo", (dir / "fifo").string() + ": cannot read the script: is not a regular file"},
    };
    ScriptRunner runner;
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file);
        auto script = runner.Load(file);
        ASSERT_FALSE(script.ok());
        EXPECT_EQ(script.error(), message);
    }
    std::filesystem::remove_all(dir);
}

TEST(WallInstants, ReadUtcAndOffsetForms) {
    using namespace std::chrono;
    const sys_seconds nine = sys_days{2026y / December / 23} + 9h;
    // UTC is the written time minus the offset: 03:30 at -05:30 gives 09:00, the minus covering
    // the minutes too (-330). At +15:00, midnight on the 24th falls back to 09:00 on the 23rd.
    const std::vector<std::tuple<std::string, sys_seconds, minutes>> cases = {
        {"2026-12-23T09:00:00Z", nine, 0min},
        {"2026-12-23T10:00:00+01:00", nine, 60min},
        {"2026-12-23T03:30:00-05:30", nine, -330min},
        {"2026-12-24T00:00:00+15:00", nine, 900min},
        {"2024-02-29T23:59:59Z", sys_days{2024y / February / 29} + 23h + 59min + 59s, 0min},
    };
    for (const auto& [text, utc, offset] : cases) {
        SCOPED_TRACE(text);
        auto parsed = app::ParseWallInstant(text);
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        EXPECT_EQ(parsed->utc, utc);
        // The offset is kept beside the instant, since the first four rows name the same moment
        // and differ only here.
        EXPECT_EQ(parsed->offset, offset);
    }
}

TEST(WallInstants, RefuseMalformedAndImpossibleDates) {
    // The first six break the written form; the next ones fit it but name no real time, such as 29
    // February in 2026, which is not a leap year. The two before the empty text are real dates
    // just past what 64-bit nanoseconds hold: the range starts at about 00:12:43 on 1677-09-21.
    for (const char* text : {"2026-12-23T10:00:00", "2026-12-23 10:00:00Z", "2026-12-23T10:00Z", "26-12-23T10:00:00Z",
                             "2026-12-23T10:00:00+0100", "2026-12-23T10:00:00Zjunk", "2026-02-29T10:00:00Z",
                             "2026-13-01T10:00:00Z", "2026-12-23T24:00:00Z", "2026-12-23T10:00:60Z",
                             "2026-12-23T10:00:00+24:00", "2262-04-12T00:00:00Z", "1677-09-21T00:00:00Z", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(app::ParseWallInstant(text).ok());
    }
}

TEST(WallInstants, AClockSetNearItsLastInstantStopsThereInsteadOfWrappingRound) {
    using namespace std::chrono;
    // The last whole second that fits: the maximum lies about 0.855 s after it.
    auto last = app::ParseWallInstant("2262-04-11T23:47:16Z");
    ASSERT_TRUE(last.ok()) << last.error();
    engine::ManualWallClock clock(last->utc, 0min);
    clock.Advance(0.5);
    EXPECT_EQ(clock.Now(), last->utc + 500ms);
    // After the half second only about 0.355 s is left, so the first step already reaches the
    // maximum and the other two must stay there. Plain addition would overflow.
    for (int frame = 0; frame < 3; ++frame) clock.Advance(1.0);
    EXPECT_EQ(clock.Now(), system_clock::time_point::max());
}

}  // namespace
