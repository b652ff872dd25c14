// Replays the walkthroughs stored with the levels (assets/Levels/walkthroughs/<N>-solve.txt and
// <N>-fail.txt): each starts once level N is on screen, for a player whose progress stands at that
// level with both tutorials done, and must end the way its name says. A walkthrough that stops on
// a command, or runs to its end without that ending, fails with the level and the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelOnScreen.h"
#include "level/LevelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/detail/Codec.h"
#include "support/Harness.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = PELLA_SOURCE_DIR "/assets";

enum class Ending { Solve, Fail };

struct Walkthrough {
    int level;
    Ending ending;
    std::string Name() const { return std::to_string(level) + (ending == Ending::Solve ? "-solve" : "-fail"); }
    fs::path File() const { return kAssets / "Levels/walkthroughs" / (Name() + ".txt"); }
};

void PrintTo(const Walkthrough& w, std::ostream* os) { *os << w.Name(); }

int TotalLevels() {
    std::ifstream in(kAssets / "GameData.json");
    engine::Json data = engine::Json::parse(in, nullptr, /*allow_exceptions=*/false);
    return data.is_object() && data.value("totalLevels", engine::Json()).is_number_integer()
               ? data["totalLevels"].get<int>()
               : 0;
}

// Every level has a solve walkthrough; every puzzle level (after the two tutorials, which cannot
// be failed) also has a fail walkthrough.
std::vector<Walkthrough> AllWalkthroughs() {
    std::vector<Walkthrough> all;
    for (int level = 0; level < TotalLevels(); ++level) {
        all.push_back({level, Ending::Solve});
        Walkthrough fail{level, Ending::Fail};
        if (level >= 2 || fs::exists(fail.File())) all.push_back(fail);
    }
    return all;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number of the last line that holds a command, for the message of a walkthrough that runs
// through without reaching its ending.
int LastCommandLine(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    int number = 0, last = 0;
    while (std::getline(lines, line)) {
        ++number;
        const auto start = line.find_first_not_of(" \t\r");
        if (start != std::string::npos && line[start] != '#') last = number;
    }
    return last;
}

// Taps and drags: the moves a player makes on the stage.
int Moves(const std::string& text) {
    std::istringstream lines(text);
    std::string word, line;
    int moves = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        if (words >> word && (word == "tap" || word == "drag")) ++moves;
    }
    return moves;
}

bool Sent(const support::Harness& h, const std::string& id) {
    const auto ids = h.DesignEvents();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class Walkthroughs : public ::testing::TestWithParam<Walkthrough> {};

TEST_P(Walkthroughs, EndAsTheirNameSays) {
    const Walkthrough w = GetParam();
    const fs::path file = w.File();
    const std::string where = "Levels/walkthroughs/" + w.Name() + ".txt";
    ASSERT_TRUE(fs::exists(file)) << "level " << w.level << ": no walkthrough " << where;

    support::Harness h;
    apptest::StartAtLevel(h, w.level);
    if (HasFatalFailure()) return;
    h.Wait(0.5);

    const std::string text = ReadFile(file);
    const app::ScriptResult run = h.RunScript(text, where);
    ASSERT_NE(run.ending, app::ScriptResult::Ending::Failed) << "level " << w.level << ": " << run.error;

    const std::string n = std::to_string(w.level + 1);
    UIManager* ui = &UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    const bool solved = ui->SuccessPanel->activeSelf() && Sent(h, "Gameplay:Level:" + n + ":Completed");
    const bool failed = ui->FailPanel->activeSelf() && Sent(h, "Gameplay:Level:" + n + ":Failed");
    const std::string at = where + ":" + std::to_string(LastCommandLine(text)) + ": ";
    if (w.ending == Ending::Solve) {
        EXPECT_TRUE(solved) << "level " << w.level << ": " << at
                            << "the walkthrough ends without the level solved (success panel and "
                               "\"Gameplay:Level:"
                            << n << ":Completed\")";
        EXPECT_FALSE(Sent(h, "Gameplay:Level:" + n + ":Failed"))
            << "level " << w.level << ": " << at << "the level was failed on the way";
    } else {
        EXPECT_TRUE(failed) << "level " << w.level << ": " << at
                            << "the walkthrough ends without the level failed (fail panel and \"Gameplay:Level:" << n
                            << ":Failed\")";
        EXPECT_FALSE(Sent(h, "Gameplay:Level:" + n + ":Completed"))
            << "level " << w.level << ": " << at << "the level was solved on the way";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Walkthroughs, ::testing::ValuesIn(AllWalkthroughs()),
                         [](const ::testing::TestParamInfo<Walkthrough>& p) {
                             return "Level" + std::to_string(p.param.level) +
                                    (p.param.ending == Ending::Solve ? "Solve" : "Fail");
                         });

// The puzzles after the tutorials ask for real work: their solutions hold three or more taps and
// drags on average.
TEST(WalkthroughMoves, PuzzleSolutionsAverageThreeOrMoreTapsAndDrags) {
    int levels = 0, moves = 0;
    for (int level = 2; level < TotalLevels(); ++level) {
        const Walkthrough w{level, Ending::Solve};
        if (!fs::exists(w.File())) continue;
        ++levels;
        moves += Moves(ReadFile(w.File()));
    }
    ASSERT_GT(levels, 0);
    EXPECT_GE(moves, 3 * levels) << moves << " taps and drags over " << levels << " levels";
}

}  // namespace
