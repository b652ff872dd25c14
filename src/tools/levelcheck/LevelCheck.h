// The level checker: every level description the game plays is built and played headless in the
// real engine, and checked for broken references, screens whose colliders are not theirs,
// cutscenes that lock the stage, item kinds nothing provides, drop scenarios that never play,
// collectables never reached, hints that name nothing, and whether it can be solved at all.
//
//   pella --check-levels [--assets DIR]   one line per problem on standard output, status 1;
//                                         status 0 and a summary on standard error when all pass
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/levelcheck/LevelSession.h"
#include "tools/levelcheck/Problem.h"

namespace levelcheck {

struct LevelReport {
    int level = 0;
    std::vector<Problem> problems;
    std::vector<std::string> solution;  // the shortest solving moves, when one was found
    bool failingMove = false;
    int states = 0;
};

struct Report {
    std::vector<LevelReport> levels;
    std::vector<Problem> problems;  // about the set of levels rather than one of them
    bool Passed() const;
};

// Checks level description `level` (Levels/<level>) of the assets folder.
// `setup` installs the game's systems into each fresh engine.
LevelReport CheckLevel(const std::filesystem::path& assets, int level, const WorldSetup& setup);
// How many levels the game data says the game has (0 when it cannot be read); a description
// beyond them, which the game never plays, is a problem.
int LevelsToCheck(const std::filesystem::path& assets, const WorldSetup& setup, std::vector<Problem>& out);
// Checks every level the game data says the game has, and that no description lies beyond them.
Report CheckAllLevels(const std::filesystem::path& assets, const WorldSetup& setup);
// What `pella --check-levels` does; returns the exit status.
int RunCheckLevels(const std::filesystem::path& assets, const WorldSetup& setup, std::ostream& out, std::ostream& err);

}  // namespace levelcheck
