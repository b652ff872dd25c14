// Whether a level can be solved, found by playing it: a breadth-first search over the moves a
// player can make (taps, drags and uses of inventory items, pans), each state of play reached in
// a fresh engine by replaying the moves that lead to it, and states told apart by
// LevelSession::Fingerprint. Along the way it notes which collectables are ever collected, which
// drop scenarios ever play, moves after which input never comes back, drop targets that answer a
// plain tap with nothing, and where each screen's colliders are when that screen is in view; at
// the end it looks for traps in the states it met (Traps.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/levelcheck/LevelSession.h"
#include "tools/levelcheck/Problem.h"

namespace levelcheck {

// How far a search goes. Every move played costs a fresh engine and a replay of the moves before
// it, and a level's states can grow with the product of what it offers, so the work is bounded
// by the moves played as well as by the states. The shipped levels stay far inside the defaults.
struct SearchLimits {
    int states = 2000;
    std::size_t depth = 50;  // moves from the start
    int plays = 3000;        // moves played in all
    // Progress is told every so many moves played: a few seconds of work.
    int progressEvery = 250;
};

struct SearchProgress {
    int plays = 0;    // moves played so far
    int states = 0;   // states of play met so far
    int toVisit = 0;  // of those, the ones whose moves are still to be played
};

// Called every so many moves played, so a long search shows that it is getting on.
using SearchProgressFn = std::function<void(const SearchProgress&)>;

struct SearchResult {
    bool complete = false;              // every reachable state was visited within the bounds
    std::vector<std::string> solution;  // the shortest solving moves; empty when none was found
    bool failingMove = false;           // some move ends the level failed
    int states = 0;
    int plays = 0;
};

// `start` is a fresh session of the level at its start; the search takes it over.
SearchResult SearchSolution(const std::filesystem::path& assets, int level, const WorldSetup& setup,
                            std::unique_ptr<LevelSession> start, const SearchLimits& limits,
                            const SearchProgressFn& progress, std::vector<Problem>& out);

}  // namespace levelcheck
