// The player's lines in every offered language: each line of the data files has an id, each
// language's table has a line for every id (a missing one shows in English) and no line for an id
// nothing shows, a translation keeps the "{0}" its English line fills in, and every language's
// line fits where it is shown: a label or panel text within its box at its size, a caption in at
// most three lines of its bubble at the normal and the large caption size (the bubble grows to
// hold them). Texts are measured with the painter's own font.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/levelcheck/LevelSession.h"
#include "tools/levelcheck/Problem.h"

namespace levelcheck {

// One line the player reads, where the data or the program keeps its English.
struct PlayerLine {
    std::string file;    // "assets/Levels/7.json", or "the program" for a ProgramText
    std::string object;  // the object it is shown on, when the data names one
    std::string id;      // empty when the data gives none
    std::string english;
};

// Every line of the data files of `assets` (scenes, levels, environment pieces, ad cards) and of
// the program, in file order.
std::vector<PlayerLine> CollectPlayerLines(const std::filesystem::path& assets, std::vector<Problem>& out);
// Checks the lines against the language tables of `assets`.
void CheckTexts(const std::filesystem::path& assets, std::vector<Problem>& out);
// Checks that every language's lines fit, in the scenes and the `levels` first levels as the game
// builds them (`setup` installs the game's systems into each fresh engine).
void CheckTextsFit(const std::filesystem::path& assets, int levels, const WorldSetup& setup, std::vector<Problem>& out);

}  // namespace levelcheck
