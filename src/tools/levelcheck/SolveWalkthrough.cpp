#include "tools/levelcheck/SolveWalkthrough.h"

#include <fstream>

namespace levelcheck {

namespace {

// The words of a script line: split at spaces and tabs, a word in double quotes may hold both,
// and "#" outside quotes starts a comment. A line the game's script reader refuses fails the
// walkthrough tests; here it only has to be read the same way when it is sound.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        if (c == '"') {
            const std::size_t end = line.find('"', i + 1);
            words.push_back(line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
            if (end == std::string::npos) break;
            i = end + 1;
            continue;
        }
        const std::size_t end = line.find_first_of(" \t\r#", i);
        words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end == std::string::npos ? line.size() : end;
    }
    return words;
}

}  // namespace

std::optional<WalkthroughRoute> ReadSolveWalkthrough(const std::filesystem::path& assets, int level,
                                                     const std::string& rightButton, const std::string& leftButton) {
    const std::string name = "Levels/walkthroughs/" + std::to_string(level) + "-solve.txt";
    std::ifstream in(assets / name);
    if (!in) return std::nullopt;
    WalkthroughRoute route;
    route.file = "assets/" + name;
    int view = 0;
    route.screens.insert(view);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> words = Words(line);
        if (words.size() == 2 && words[0] == "tap") route.taps.push_back(words[1]);
        if (words.size() == 2 && words[0] == "click") {
            if (!rightButton.empty() && words[1] == rightButton) route.screens.insert(++view);
            if (!leftButton.empty() && words[1] == leftButton) route.screens.insert(--view);
        }
    }
    return route;
}

}  // namespace levelcheck
