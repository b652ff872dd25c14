/*
 * Checks the process-wide log sinks against real files. Each test logs through the free functions,
 * then reads back both the log file and a file standing in for standard error, and compares the
 * lines. SetUp opens the log and redirects standard error; TearDown undoes both, because the sinks
 * and descriptor 2 outlive the test. The cases cover line format, concurrent writers, turnover by
 * size, recovery after failed writes, cutting and escaping, and refusal of symbolic links.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/EngineFixtures.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::TempAssets;

// Reads the file afresh from its start on each call, so it sees whatever has reached the file by
// then. A file that cannot be opened gives an empty list.
std::vector<std::string> FileLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The sinks are process-wide: each test opens its own file and closes it again, with standard
// error sent to a file it can read.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = dir_.path() / "log.txt";
        ASSERT_TRUE(LogSinks::Get().OpenFile(file_));
        // Flushed before the switch, so that text already buffered goes to the real standard error
        // and not into the file the tests count lines in.
        std::fflush(stderr);
        savedStderr_ = ::dup(2);
        std::FILE* redirected = std::freopen((dir_.path() / "stderr.txt").c_str(), "w", stderr);
        ASSERT_NE(redirected, nullptr);
    }
    void TearDown() override {
        (void)LogSinks::Get().OpenFile({});
        // Verbosity belongs to the shared sinks; left on, it would put plain information on
        // standard error in later tests that count its lines.
        LogSinks::Get().SetVerbose(false);
        // Must come before descriptor 2 is restored, or buffered test output would come out on the
        // real standard error.
        std::fflush(stderr);
        ::dup2(savedStderr_, 2);
        ::close(savedStderr_);
    }
    std::vector<std::string> Stderr() {
        std::fflush(stderr);
        return FileLines(dir_.path() / "stderr.txt");
    }

    // Destroyed after TearDown has run, so the folder goes only once the sinks have let go of the
    // log file inside it.
    TempAssets dir_;
    fs::path file_;
    // Stays -1 if SetUp stops before the duplication. TearDown still runs then, and dup2 and close
    // merely fail on -1, leaving standard error as it was.
    int savedStderr_ = -1;
};

TEST_F(LogFileTest, FileLinesCarryTheUtcTimeAndFrameWhileStandardErrorGetsOnlyWarningsAndErrors) {
    LogSinks::Get().SetFrame(41);
    Log("plain information");
    LogWarning("something odd");
    LogSinks::Get().SetFrame(42);
    LogError("something wrong");

    // The first group is the frame number, the second the text with its level prefix. Plain
    // information has no prefix.
    const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[frame (\d+)\] (.*))");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"41", "plain information"}, {"41", "warning: something odd"}, {"42", "error: something wrong"}};
    const std::vector<std::string> lines = FileLines(file_);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, stamped)) << lines[i];
        EXPECT_EQ(m[1], expected[i].first);
        EXPECT_EQ(m[2], expected[i].second);
    }
    EXPECT_EQ(Stderr(), (std::vector<std::string>{"warning: something odd", "error: something wrong"}));

    LogSinks::Get().SetVerbose(true);
    Log("now seen");
    EXPECT_EQ(Stderr().back(), "now seen");
}

TEST_F(LogFileTest, LinesFromManyThreadsArriveWholeAndNoneIsLost) {
    // 2400 lines of roughly 95 bytes come to about 230 KB, well under the size at which the file
    // turns over, so all of them must still be in this one file.
    constexpr int kThreads = 8, kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                Log("thread " + std::to_string(t) + " line " + std::to_string(i) + " " + std::string(40, 'x'));
        });
    for (auto& thread : threads) thread.join();

    // regex_match needs the whole line to fit, so two lines run together or one broken in the
    // middle fail here.
    const std::regex whole(R"(.*\] thread (\d) line (\d+) x{40})");
    std::set<std::string> seen;
    for (const std::string& line : FileLines(file_)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, whole)) << line;
        // A key such as "3/17" belongs to one thread and one line, so the set reaches 2400 only if
        // every line arrived.
        seen.insert(m[1].str() + "/" + m[2].str());
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
}

TEST_F(LogFileTest, PastOneMegabyteTheFileMovesToLogOneAndOnlyOneOlderFileIsKept) {
    const std::string filler(200, 'y');
    // Three megabytes of lines: the file turns over three times.
    for (int i = 0; i < 3 * 1024 * 1024 / 200; ++i) Log("line " + std::to_string(i) + " " + filler);
    Log("the last line");

    EXPECT_LE(fs::file_size(file_), LogSinks::kMaxFileBytes);
    const fs::path older = dir_.path() / "log.1.txt";
    ASSERT_TRUE(fs::exists(older));
    EXPECT_LE(fs::file_size(older), LogSinks::kMaxFileBytes);
    // A line here is about 250 bytes. A file that is moved only when the next line would not fit
    // therefore ends less than 1024 bytes short of the limit.
    EXPECT_GT(fs::file_size(older), LogSinks::kMaxFileBytes - 1024);
    EXPECT_NE(FileLines(file_).back().find("the last line"), std::string::npos);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        files += entry.path().filename().string().starts_with("log");
    // These are log.txt and log.1.txt; stderr.txt is in the same folder but does not match the
    // prefix.
    EXPECT_EQ(files, 2u);
}

TEST_F(LogFileTest, AfterWritesFailTheLogResumesWhenItCanWriteAgainAndSaysHowManyLinesAreMissing) {
    Log("before");
    // A file-size limit makes the next writes fail the way a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    // The limit equals the file's present size, so adding even one byte fails. Only the soft limit
    // is lowered, which lets the process raise it again without privileges.
    tight.rlim_cur = fs::file_size(file_);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    Log("lost one");
    Log("lost two");
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    Log("after");

    std::vector<std::string> lines = FileLines(file_);
    // The two lost lines are replaced by a single notice that stands where they would have been,
    // ahead of the first line that could be written.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("] before"), std::string::npos);
    EXPECT_NE(lines[1].find("2 lines are missing here"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("] after"), std::string::npos);
    // Said once on standard error for the whole outage.
    const std::vector<std::string> err = Stderr();
    ASSERT_EQ(err.size(), 1u);
    EXPECT_NE(err[0].find("cannot write the log"), std::string::npos) << err[0];
}

TEST_F(LogFileTest, AFolderInTheOlderFilesPlaceStartsTheFileOverInsteadOfLettingItGrow) {
    const fs::path older = dir_.path() / "log.1.txt";
    // A file cannot be renamed over a directory, so each turnover fails at the move and the size
    // limit has to be kept some other way.
    fs::create_directory(older);
    const std::string filler(200, 'y');
    for (int i = 0; i < 3 * 1024 * 1024 / 200; ++i) Log("line " + std::to_string(i) + " " + filler);
    Log("the last line");

    EXPECT_LE(fs::file_size(file_), LogSinks::kMaxFileBytes);
    EXPECT_TRUE(fs::is_directory(older));
    EXPECT_NE(FileLines(file_).back().find("the last line"), std::string::npos);
    // Said each time the file was full, and only then.
    const std::vector<std::string> err = Stderr();
    ASSERT_GE(err.size(), 2u);
    for (const std::string& line : err) {
        EXPECT_NE(line.find("cannot move to log.1.txt: Is a directory"), std::string::npos) << line;
        EXPECT_NE(line.find("starts over"), std::string::npos) << line;
    }
}

TEST_F(LogFileTest, ALongLineIsCutAndBytesThatAreNotTextAreShownAsEscapes) {
    LogWarning(std::string(100'000, 'z'));
    LogWarning("name \"\xff\x1b[2J\" and \xc3\xa9t\xc3\xa9\tok\nnext");

    const std::vector<std::string> lines = FileLines(file_);
    ASSERT_EQ(lines.size(), 2u);
    // The 100 bytes of room cover the time stamp, the frame, the "warning: " prefix and the note
    // of how much was cut.
    EXPECT_LT(lines[0].size(), LogSinks::kMaxLineBytes + 100);
    EXPECT_NE(lines[0].find(std::string(1000, 'z') + "... (" + std::to_string(100'000 - LogSinks::kMaxLineBytes) +
                            " more bytes)"),
              std::string::npos);
    // The invalid byte ff, the escape character and the newline turn into visible escapes, while
    // valid UTF-8 and the tab pass unchanged. Escaping the newline is what keeps one message on
    // one line.
    const std::string escaped = "warning: name \"\\xff\\x1b[2J\" and \xc3\xa9t\xc3\xa9\tok\\x0anext";
    EXPECT_TRUE(lines[1].ends_with(escaped)) << lines[1];
    const std::vector<std::string> err = Stderr();
    ASSERT_EQ(err.size(), 2u);
    EXPECT_EQ(err[1], escaped);
}

TEST_F(LogFileTest, APlantedLinkIsNotFollowedAndTheFileIsTheUsersOnly) {
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path victim = dir_.path() / "victim.txt";
    std::ofstream(victim) << "not yours\n";
    const fs::path planted = dir_.path() / "planted.txt";
    fs::create_symlink(victim, planted);

    // The refusal shows both in the result and on standard error, and the later warning must reach
    // standard error without touching the link's target.
    EXPECT_FALSE(LogSinks::Get().OpenFile(planted));
    LogWarning("goes nowhere");

    EXPECT_EQ(FileLines(victim), std::vector<std::string>{"not yours"});
    // Said once, when the file was opened.
    const std::vector<std::string> err = Stderr();
    ASSERT_EQ(err.size(), 2u);
    EXPECT_NE(err[0].find("planted.txt: cannot open: it is a symbolic link"), std::string::npos) << err[0];
    EXPECT_EQ(err[1], "warning: goes nowhere");
}

}  // namespace
}  // namespace engine
