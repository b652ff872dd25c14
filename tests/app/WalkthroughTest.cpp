// Replays the walkthroughs stored with the levels (see WalkthroughPlay.h): a walkthrough that stops
// on a command, or runs to its end without its ending on the screen, fails with the level and the
// line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "WalkthroughPlay.h"
#include "platform/engine/detail/Codec.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;
using apptest::Ending;
using apptest::Walkthrough;

const fs::path kAssets = support::SourcePath("assets");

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

class Walkthroughs : public ::testing::TestWithParam<Walkthrough> {};

TEST_P(Walkthroughs, EndAsTheirNameSays) { EXPECT_EQ(apptest::PlayWalkthrough(GetParam()), ""); }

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
        moves += Moves(apptest::ReadText(w.File()));
    }
    ASSERT_GT(levels, 0);
    EXPECT_GE(moves, 3 * levels) << moves << " taps and drags over " << levels << " levels";
}

}  // namespace
