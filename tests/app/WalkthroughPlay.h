// The walkthroughs stored with the levels (assets/Levels/walkthroughs/<N>-solve.txt and
// <N>-fail.txt), played as the tests play them: each starts once level N is on screen, for a player
// whose progress stands at that level with both tutorials done, and must end the way its name
// says, judged by what the player sees (the success or fail panel on the screen) and by the
// level's design event.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LevelOnScreen.h"
#include "platform/ui/ShownOnScreen.h"
#include "support/Harness.h"
#include "support/SourceTree.h"
#include "ui/UIManager.h"

namespace apptest {

enum class Ending { Solve, Fail };

struct Walkthrough {
    int level;
    Ending ending;
    std::string Name() const { return std::to_string(level) + (ending == Ending::Solve ? "-solve" : "-fail"); }
    // As the messages name it.
    std::string Where() const { return "Levels/walkthroughs/" + Name() + ".txt"; }
    std::filesystem::path File(const std::filesystem::path& assets = support::SourcePath("assets")) const {
        return assets / "Levels/walkthroughs" / (Name() + ".txt");
    }
};

inline void PrintTo(const Walkthrough& w, std::ostream* os) { *os << w.Name(); }

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number of the last line that holds a command, for the message of a walkthrough that runs
// through without reaching its ending.
inline int LastCommandLine(const std::string& text) {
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

inline bool Sent(const support::Harness& h, const std::string& id) {
    const auto ids = h.DesignEvents();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// What is wrong with how level `w.level` stands now for a walkthrough that should have ended it
// as `w.ending` says; empty when it did. `at` begins each message ("file:line: ").
inline std::string EndingFault(const support::Harness& h, const Walkthrough& w, const std::string& at) {
    const std::string n = std::to_string(w.level + 1);
    UIManager* ui = UIManager::RegisteredInstance();
    if (!ui) return at + "there is no HUD";
    const bool solve = w.ending == Ending::Solve;
    const engine::Ref<engine::GameObject>& panel = solve ? ui->SuccessPanel : ui->FailPanel;
    const std::string event = "Gameplay:Level:" + n + (solve ? ":Completed" : ":Failed");
    const std::string other = "Gameplay:Level:" + n + (solve ? ":Failed" : ":Completed");
    // Judged by what the player sees: the panel on the screen, not its object's state.
    if (!panel || !engine::ShowsOnScreen(*panel) || !Sent(h, event))
        return at + "the walkthrough ends without the level " + (solve ? "solved" : "failed") + " (the " +
               (solve ? "success" : "fail") + " panel on the screen and \"" + event + "\")";
    if (Sent(h, other)) return at + "the level was " + (solve ? "failed" : "solved") + " on the way";
    return {};
}

// Plays the walkthrough in a fresh harness on `assets` and tells what went wrong, naming the level
// and the script line; empty when it ended the way its name says.
inline std::string PlayWalkthrough(const Walkthrough& w,
                                   const std::filesystem::path& assets = support::SourcePath("assets")) {
    const std::string level = "level " + std::to_string(w.level) + ": ";
    if (!std::filesystem::exists(w.File(assets))) return level + "no walkthrough " + w.Where();
    support::Harness h({.assetsDir = assets});
    StartAtLevel(h, w.level);
    if (::testing::Test::HasFatalFailure()) return level + "the level never came on screen";
    h.Wait(0.5);
    const std::string text = ReadText(w.File(assets));
    const app::ScriptResult run = h.RunScript(text, w.Where());
    if (run.ending == app::ScriptResult::Ending::Failed) return level + run.error;
    const std::string fault = EndingFault(h, w, w.Where() + ":" + std::to_string(LastCommandLine(text)) + ": ");
    return fault.empty() ? fault : level + fault;
}

}  // namespace apptest
