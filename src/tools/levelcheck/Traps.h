// The rules about traps, read from the states of play a search reached: a state from which the
// level can no longer end (a soft lock), and a solution that goes around what the level's own
// solve walkthrough takes (a shortcut).
#pragma once

#include <optional>
#include <vector>

#include "tools/levelcheck/LevelSession.h"
#include "tools/levelcheck/PlayGraph.h"
#include "tools/levelcheck/Problem.h"
#include "tools/levelcheck/SolveWalkthrough.h"

namespace levelcheck {

// One problem per move that leads into a state from which no taught moves reach the success or
// a fail panel. States the search did not finish count as ones that may still end.
void FindSoftLocks(LevelSession& session, const PlayGraph& graph, std::vector<Problem>& out);
// One problem for the shortest solution that leaves out a collectable the walkthrough taps or a
// screen it brings into view, unless the Level's intendedSolutions lists it.
void FindShortcut(LevelSession& session, const PlayGraph& graph, const WalkthroughRoute& walkthrough,
                  std::vector<Problem>& out);

}  // namespace levelcheck
