// Whether a level can be solved, found by playing it: a breadth-first search over the moves a
// player can make (taps, drags and uses of inventory items, pans), each state of play reached in
// a fresh engine by replaying the moves that lead to it, and states told apart by
// LevelSession::Fingerprint. Along the way it notes which collectables are ever collected, which
// drop scenarios ever play, moves after which input never comes back, and where each screen's
// colliders are when that screen is in view.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/levelcheck/LevelSession.h"
#include "tools/levelcheck/Problem.h"

namespace levelcheck {

struct SearchResult {
    bool complete = false;              // every reachable state was visited within the bounds
    std::vector<std::string> solution;  // the shortest solving moves; empty when none was found
    bool failingMove = false;           // some move ends the level failed
    int states = 0;
};

// `start` is a fresh session of the level at its start; the search takes it over.
SearchResult SearchSolution(const std::filesystem::path& assets, int level, const WorldSetup& setup,
                            std::unique_ptr<LevelSession> start, std::vector<Problem>& out);

}  // namespace levelcheck
