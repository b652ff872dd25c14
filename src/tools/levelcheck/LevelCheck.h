// The level checker: every level description the game plays is built and played headless in the
// real engine, and checked for broken references, screens whose colliders are not theirs,
// cutscenes that lock the stage, item kinds nothing provides, drop scenarios that never play,
// collectables never reached, hints that name nothing, drop targets that answer a tap with
// nothing, states of play the level can no longer end from, shortcuts around the puzzle, and
// whether it can be solved at all.
//
//   pella --check-levels [--assets DIR]   one line per problem on standard output, status 1;
//                                         status 0 when all pass; progress and a summary of
//                                         each level on standard error as it is checked
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/levelcheck/LevelSession.h"
#include "tools/levelcheck/Problem.h"
#include "tools/levelcheck/SolveSearch.h"

namespace levelcheck {

struct LevelReport {
    int level = 0;
    std::vector<Problem> problems;
    std::vector<std::string> solution;  // the shortest solving moves, when one was found
    bool failingMove = false;
    int states = 0;
    int plays = 0;          // moves the search played
    bool complete = false;  // the search met every state of play
    double seconds = 0;     // how long the check took
};

struct CheckOptions {
    SearchLimits limits;
    // Told every so many moves the search of level `level` plays.
    std::function<void(int level, const SearchProgress&)> progress;
};

struct Report {
    std::vector<LevelReport> levels;
    std::vector<Problem> problems;  // about the set of levels rather than one of them
    bool Passed() const;
};

// Checks level description `level` (Levels/<level>) of the assets folder.
// `setup` installs the game's systems into each fresh engine.
LevelReport CheckLevel(const std::filesystem::path& assets, int level, const WorldSetup& setup,
                       const CheckOptions& options = {});
// How many levels the game data says the game has (0 when it cannot be read); a description
// beyond them, which the game never plays, is a problem.
int LevelsToCheck(const std::filesystem::path& assets, const WorldSetup& setup, std::vector<Problem>& out);
// Checks every level the game data says the game has, and that no description lies beyond them;
// `checked` hears of each level as soon as it is done.
Report CheckAllLevels(const std::filesystem::path& assets, const WorldSetup& setup, const CheckOptions& options = {},
                      const std::function<void(const LevelReport&)>& checked = {});
// What `pella --check-levels` does; returns the exit status.
int RunCheckLevels(const std::filesystem::path& assets, const WorldSetup& setup, std::ostream& out, std::ostream& err,
                   const CheckOptions& options = {});

}  // namespace levelcheck
