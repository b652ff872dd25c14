/*
 * Checks how option words become a CommandLine, the message a bad line gives, what the program
 * prints and returns for a usage error, help and version, and where the assets folder is found.
 * The two parsing tests are tables: a row's line is split by Words and given to ParseCommandLine,
 * and the result goes to the row's check or is compared with its exact message. The program tests
 * call RunProgram in this process, with string streams in place of the terminal. The folder test
 * grows one tree on disk step by step, so its checks depend on their order.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"

namespace {

using app::CommandLine;
using app::ParseCommandLine;

// Splits at white space only and knows no quotes, so no row can hold an argument that is empty or
// has a space in it. "--data-dir=" stays one word, and an empty line gives no words.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The check runs only after the line has parsed, and sees the finished CommandLine.
struct GoodLine {
    std::string line;
    std::function<void(const CommandLine&)> check;
};

// Some rows sit on an edge: 18446744073709551615 is the largest 64-bit seed, a repeated option
// keeps its last value, and a bare "--" with nothing after it is accepted.
TEST(CommandLineParsing, AcceptsEveryOptionInBothSpellings) {
    const std::vector<GoodLine> cases = {
        {"",
         [](const CommandLine& c) {
             // This row pins the defaults. The folders and files are tested for being absent,
             // which is not the same as an empty text.
             EXPECT_FALSE(c.headless || c.help || c.version);
             EXPECT_DOUBLE_EQ(c.fixedDt, 1.0 / 60.0);
             EXPECT_EQ(c.seed, 0u);
             EXPECT_FALSE(c.dataDir || c.assets || c.script || c.maxSeconds);
         }},
        {"--help", [](const CommandLine& c) { EXPECT_TRUE(c.help); }},
        {"--version", [](const CommandLine& c) { EXPECT_TRUE(c.version); }},
        {"-h", [](const CommandLine& c) { EXPECT_TRUE(c.help); }},
        {"-V", [](const CommandLine& c) { EXPECT_TRUE(c.version); }},
        {"--headless --", [](const CommandLine& c) { EXPECT_TRUE(c.headless); }},
        {"--headless", [](const CommandLine& c) { EXPECT_TRUE(c.headless); }},
        {"--data-dir /tmp/d", [](const CommandLine& c) { EXPECT_EQ(c.dataDir, "/tmp/d"); }},
        {"--data-dir=/tmp/d", [](const CommandLine& c) { EXPECT_EQ(c.dataDir, "/tmp/d"); }},
        {"--assets a/b", [](const CommandLine& c) { EXPECT_EQ(c.assets, std::filesystem::path("a/b")); }},
        {"--script s.txt", [](const CommandLine& c) { EXPECT_EQ(c.script, std::filesystem::path("s.txt")); }},
        {"--fixed-dt 0.5", [](const CommandLine& c) { EXPECT_DOUBLE_EQ(c.fixedDt, 0.5); }},
        {"--fixed-dt 1", [](const CommandLine& c) { EXPECT_DOUBLE_EQ(c.fixedDt, 1.0); }},
        {"--seed 18446744073709551615", [](const CommandLine& c) { EXPECT_EQ(c.seed, 18446744073709551615u); }},
        {"--max-seconds 0", [](const CommandLine& c) { EXPECT_EQ(c.maxSeconds, 0.0); }},
        {"--max-seconds=2.5", [](const CommandLine& c) { EXPECT_EQ(c.maxSeconds, 2.5); }},
        {"--seed 1 --seed 2", [](const CommandLine& c) { EXPECT_EQ(c.seed, 2u); }},
        {"--remote-config r.json",
         [](const CommandLine& c) { EXPECT_EQ(c.remoteConfig, std::filesystem::path("r.json")); }},
        {"--services-profile=p.json",
         [](const CommandLine& c) { EXPECT_EQ(c.servicesProfile, std::filesystem::path("p.json")); }},
        {"--clock 2026-12-24T08:00:00+01:00",
         [](const CommandLine& c) {
             // A failed ASSERT here leaves only this lambda, in time to keep the lines below from
             // reading a clock that was not set.
             ASSERT_TRUE(c.clock);
             // The instant and the offset are kept apart: 08:00 at +01:00 is 07:00 UTC with 60
             // minutes beside it.
             EXPECT_EQ(c.clock->offset, std::chrono::minutes(60));
             EXPECT_EQ(c.clock->utc, std::chrono::sys_days{std::chrono::year{2026} / 12 / 24} + std::chrono::hours(7));
         }},
        // Only a word starting with "--" counts as an option standing where a value should be.
        {"--data-dir -weird", [](const CommandLine& c) { EXPECT_EQ(c.dataDir, "-weird"); }},
        {"--safe-area 0,80,1080,2260",
         [](const CommandLine& c) {
             // The largest height that fits below this top edge: 80 + 2260 = 2340, the height of
             // the screen.
             EXPECT_EQ(c.safeArea, (engine::Rect{0, 80, 1080, 2260}));
         }},
        {"--safe-area=54,0,1026,2340",
         [](const CommandLine& c) {
             // The same limit across: 54 + 1026 = 1080, the width of the screen.
             EXPECT_EQ(c.safeArea, (engine::Rect{54, 0, 1026, 2340}));
         }},
        {"--headless", [](const CommandLine& c) { EXPECT_TRUE(c.lighting && !c.safeArea); }},
        {"--no-lighting", [](const CommandLine& c) { EXPECT_FALSE(c.lighting); }},
    };
    for (const GoodLine& good : cases) {
        SCOPED_TRACE(good.line);
        auto words = Words(good.line);
        auto parsed = ParseCommandLine(words);
        // A row that does not parse ends the whole test, as there is no value to hand to its
        // check; the trace names the line.
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        good.check(parsed.value());
    }
}

// Messages are compared whole, so a change of wording must be made here too. "-0.1" is taken as a
// value and fails on its range, while "--headless" after --script means the value is missing.
// "inf" and "nan" count as numbers and are stopped by the range. 18446744073709551616 is one more
// than a 64-bit seed can hold, and the area 0,100,1080,2260 ends at 100 + 2260 = 2360, below the
// screen's 2340.
TEST(CommandLineParsing, RefusesBadLinesWithOneLineSayingWhy) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--fixed-dt abc", R"(--fixed-dt: "abc" is not a number)"},
        {"--fixed-dt 0", R"(--fixed-dt: "0" must be above 0 and at most 1)"},
        {"--fixed-dt -0.1", R"(--fixed-dt: "-0.1" must be above 0 and at most 1)"},
        {"--fixed-dt 1.5", R"(--fixed-dt: "1.5" must be above 0 and at most 1)"},
        {"--fixed-dt inf", R"(--fixed-dt: "inf" must be above 0 and at most 1)"},
        {"--fixed-dt nan", R"(--fixed-dt: "nan" must be above 0 and at most 1)"},
        {"--fixed-dt 0.1s", R"(--fixed-dt: "0.1s" is not a number)"},
        {"--fixed-dt", "--fixed-dt needs a value: --fixed-dt SECONDS"},
        {"--script --headless", "--script needs a value: --script FILE"},
        {"--data-dir=", "--data-dir: needs a folder, not an empty text"},
        {"--seed -1", R"(--seed: "-1" is not an integer 0 or more)"},
        {"--seed 1.5", R"(--seed: "1.5" is not an integer 0 or more)"},
        {"--seed 18446744073709551616", R"(--seed: "18446744073709551616" is too large)"},
        {"--max-seconds -1", R"(--max-seconds: "-1" must be a finite number of seconds, 0 or more)"},
        {"--max-seconds soon", R"(--max-seconds: "soon" is not a number)"},
        {"--clock 2026-02-30T08:00:00Z", R"(--clock: "2026-02-30T08:00:00Z": no such date)"},
        {"--remote-config=", "--remote-config: needs a file, not an empty text"},
        {"--headless=yes", "--headless takes no value"},
        {"--window", "--window needs a value: --window WxH"},
        {"-x", R"(unknown option "-x" (see --help))"},
        {"-hV", R"(unknown option "-hV" (see --help))"},
        {"-- --headless", R"(unexpected argument "--headless" (see --help))"},
        {"--headless -- -h", R"(unexpected argument "-h" (see --help))"},
        {"--headless level3", R"(unexpected argument "level3" (see --help))"},
        {"--safe-area 0,80,1080",
         R"(--safe-area: "0,80,1080" is not X,Y,W,H in whole reference pixels, e.g. 0,80,1080,2260)"},
        {"--safe-area 0,80,1080,2260,1",
         R"(--safe-area: "0,80,1080,2260,1" is not X,Y,W,H in whole reference pixels, e.g. 0,80,1080,2260)"},
        {"--safe-area 0,8.5,1080,2260",
         R"(--safe-area: "0,8.5,1080,2260" is not X,Y,W,H in whole reference pixels, e.g. 0,80,1080,2260)"},
        {"--safe-area 0,100,1080,2260",
         R"(--safe-area: "0,100,1080,2260" must lie inside the 1080 x 2340 screen, with a width and height above 0)"},
        {"--safe-area -1,0,1080,2340",
         R"(--safe-area: "-1,0,1080,2340" must lie inside the 1080 x 2340 screen, with a width and height above 0)"},
        {"--safe-area 0,0,0,2340",
         R"(--safe-area: "0,0,0,2340" must lie inside the 1080 x 2340 screen, with a width and height above 0)"},
        {"--no-lighting=1", "--no-lighting takes no value"},
        {"--headless --frame-times t.txt", "--frame-times: only a window's frames are timed, not --headless ones"},
    };
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        auto words = Words(line);
        auto parsed = ParseCommandLine(words);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error(), message);
    }
}

TEST(CommandLineParsing, ProgramExitsWithStatusTwoAndPrintsOnePrefixedLine) {
    std::vector<std::string> args = {"--headless", "--fixed-dt", "abc"};
    std::ostringstream out, err;
    EXPECT_EQ(app::RunProgram(args, out, err), app::kExitUsage);
    // The parser's own message is bare, as the table above shows; RunProgram adds the "pella: "
    // and the line end.
    EXPECT_EQ(err.str(), "pella: --fixed-dt: \"abc\" is not a number\n");
    EXPECT_EQ(out.str(), "");
}

TEST(CommandLineParsing, HelpNamesEveryOptionAndExitsCleanly) {
    std::vector<std::string> args = {"--help"};
    std::ostringstream out, err;
    EXPECT_EQ(app::RunProgram(args, out, err), app::kExitOk);
    // Entries are looked for as plain pieces of the help text, so "--seed N" pins the name of the
    // value as well as the option.
    for (const char* option :
         {"-h, --help", "-V, --version", "--headless", "--data-dir DIR", "--assets DIR", "--script FILE",
          "--fixed-dt SECONDS", "--seed N", "--max-seconds S", "--safe-area X,Y,W,H", "--no-lighting"})
        EXPECT_NE(out.str().find(option), std::string::npos) << option;
    EXPECT_EQ(err.str(), "");
}

TEST(CommandLineParsing, VersionPrintsTheProjectVersion) {
    std::vector<std::string> args = {"--version"};
    std::ostringstream out, err;
    EXPECT_EQ(app::RunProgram(args, out, err), app::kExitOk);
    EXPECT_EQ(out.str(), std::string("pella ") + PELLA_VERSION + "\n");
}

TEST(AssetsLocation, FindsTheInstalledShareFolderOrTheNearestAssetsFolderAboveTheExecutable) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's tree.
    fs::path root = fs::temp_directory_path() / ("pella-assets-find-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left after a crash.
    fs::remove_all(root);
    fs::create_directories(root / "repo" / "build" / "dev" / "src" / "app");
    fs::create_directories(root / "repo" / "assets" / "scenes");
    // A folder named assets without a scene 0 does not count.
    fs::create_directories(root / "repo" / "build" / "assets");
    // From here on repo/assets counts, because it holds scenes/0.json.
    std::ofstream(root / "repo" / "assets" / "scenes" / "0.json") << R"({"objects": []})";

    // The way up from app passes build, whose assets folder has no scene 0, and goes on to repo.
    EXPECT_EQ(app::FindAssetsDir(root / "repo" / "build" / "dev" / "src" / "app"), root / "repo" / "assets");
    // The search looks upwards, so it does not find repo below its start. This also needs the
    // folders above the temporary one to hold no such assets.
    EXPECT_EQ(app::FindAssetsDir(root), std::nullopt);

    // Installed: bin/pella reads share/pella, ahead of any checkout above it.
    fs::create_directories(root / "repo" / "prefix" / "bin");
    // The scenes folder alone is not enough; the next check must run before 0.json is written into
    // it.
    fs::create_directories(root / "repo" / "prefix" / "share" / "pella" / "scenes");
    EXPECT_EQ(app::FindAssetsDir(root / "repo" / "prefix" / "bin"), root / "repo" / "assets")
        << "a share/pella without scene 0 does not count";
    // With scene 0 in place the same start gives share/pella, although repo/assets is still there.
    std::ofstream(root / "repo" / "prefix" / "share" / "pella" / "scenes" / "0.json") << R"({"objects": []})";
    EXPECT_EQ(app::FindAssetsDir(root / "repo" / "prefix" / "bin"), root / "repo" / "prefix" / "share" / "pella");
    fs::remove_all(root);
}

}  // namespace
