// What a level's own solve walkthrough (Levels/walkthroughs/<N>-solve.txt, an automation script)
// goes through: the objects it taps and the screens its pans bring into view. The checker holds
// the solutions it finds against it, so that a way around the puzzle shows.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace levelcheck {

struct WalkthroughRoute {
    std::string file;               // "assets/Levels/walkthroughs/7-solve.txt"
    std::vector<std::string> taps;  // the names after "tap", in order
    std::set<int> screens;          // the screens in view along the way, 0 the first
};

// Reads the solve walkthrough of `level`; nothing when the level has none. The pans are the
// clicks on the buttons named `rightButton` and `leftButton`.
std::optional<WalkthroughRoute> ReadSolveWalkthrough(const std::filesystem::path& assets, int level,
                                                     const std::string& rightButton, const std::string& leftButton);

}  // namespace levelcheck
