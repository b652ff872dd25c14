// The states of play a search reached and the moves between them: what the rules about traps
// (soft locks, shortcuts) read once the search is over.
#pragma once

#include <string>
#include <vector>

#include "tools/levelcheck/LevelSession.h"

namespace levelcheck {

struct PlayEdge {
    // Where the move led: a state's index, or one of the ends below.
    enum End { kSolved = -1, kFailed = -2, kStuck = -3, kNotVisited = -4 };
    Move move;
    int to = kStuck;
};

struct PlayState {
    std::vector<Move> path;  // the shortest moves from the start that reach it
    int parent = -1;         // the state the last of them was made from
    std::vector<PlayEdge> edges;
    bool expanded = false;  // every move from it was played
};

// State 0 is the start; states are numbered in the order the breadth-first search met them, so
// their paths never get shorter along the list.
struct PlayGraph {
    std::vector<PlayState> states;
};

// The moves the game teaches: a tap, a drag from the inventory bar, a pan. Selecting a slot and
// then tapping works too, but nothing shows a player that it does.
bool Taught(const Move& move);
// The moves as the checker prints them, "tap Key, drag 0 Door"; "the start" for none.
std::string MovesText(const std::vector<Move>& moves);

}  // namespace levelcheck
