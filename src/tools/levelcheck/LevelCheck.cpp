/*
 * Runs the level check, from a single level up to the whole game, and turns the outcome into
 * printed problems and an exit status. RunCheckLevels calls CheckAllLevels, which gets the number
 * of levels from LevelsToCheck, checks the texts and then runs CheckLevel on 0 up to that number.
 * CheckLevel builds one session, lets the rule functions append to a single problem list and hands
 * the session to the solution search last. Nested calls share one log capture, owned by the
 * outermost.
 */
#include "tools/levelcheck/LevelCheck.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <set>

#include "core/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/detail/Template.h"
#include "tools/levelcheck/LevelRules.h"
#include "tools/levelcheck/LevelSession.h"
#include "tools/levelcheck/SolveSearch.h"
#include "tools/levelcheck/TextCheck.h"

namespace levelcheck {

namespace {

namespace fs = std::filesystem;

// The game's log lines are the checker's material, not its output: they are kept in memory while
// it runs and come out as problems where they report one.
class QuietLog {
public:
    // Only the outermost instance owns the capture. CheckAllLevels holds one while CheckLevel
    // makes another. If the inner one stopped the capture, the rest of the run would log to
    // stderr.
    QuietLog() : owner_(!engine::LogSinks::Get().Capturing()) {
        if (!owner_) return;
        engine::LogSinks::Get().SetStderr(false);
        engine::LogSinks::Get().StartCapture();
    }
    ~QuietLog() {
        if (!owner_) return;
        engine::LogSinks::Get().StopCapture();
        engine::LogSinks::Get().SetStderr(true);
    }
    // A copy would carry owner_ along and end the capture a second time.
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    bool owner_;
};

// Lines found by more than one rule (a missing name makes a track unbound too) are told once.
void Unique(std::vector<Problem>& problems) {
    // Two problems are the same when their printed lines are equal. The first one keeps its place,
    // so the order in which the rules ran survives.
    std::set<std::string> seen;
    std::vector<Problem> kept;
    for (Problem& p : problems)
        if (seen.insert(p.Line()).second) kept.push_back(std::move(p));
    problems = std::move(kept);
}

// One decimal place: 12.34 gives "12.3 s".
std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

}  // namespace

// With no levels at all, all_of is true and the general problems decide alone. LevelsToCheck adds
// one whenever it returns 0 for unreadable game data.
bool Report::Passed() const {
    return problems.empty() &&
           std::all_of(levels.begin(), levels.end(), [](const LevelReport& l) { return l.problems.empty(); });
}

LevelReport CheckLevel(const fs::path& assets, int level, const WorldSetup& setup, const CheckOptions& options) {
    // Declared before the session so that it is destroyed after it: on the early return, whatever
    // the session logs while it is torn down is still captured.
    QuietLog quiet;
    const auto began = std::chrono::steady_clock::now();
    LevelReport report;
    report.level = level;
    auto session = std::make_unique<LevelSession>(assets, level, setup);
    // Without a level no rule can run, so the cause is looked for here: loading the description
    // again gives its error, and if it does load, the session's build errors are told instead.
    if (!session->level()) {
        auto loaded = session->engine().resources().Load<engine::Template>("Levels/" + std::to_string(level));
        if (!loaded)
            report.problems.push_back({session->levelFile(), "", "", loaded.error()});
        else
            for (const std::string& line : session->Errors())
                report.problems.push_back({session->levelFile(), "", "", "cannot be built: " + line});
        // Neither source may have said anything. An empty list would count as passed, so one
        // problem is added regardless.
        if (report.problems.empty()) report.problems.push_back({session->levelFile(), "", "", "cannot be built"});
        return report;
    }
    // The rules read the live session, so they have to run before it is moved into the search
    // below.
    CheckReferences(*session, report.problems);
    CheckScreenLists(*session, report.problems);
    CheckCutscenesGiveInputBack(*session, report.problems);
    CheckItemSources(*session, report.problems);
    CheckHints(*session, report.problems);
    SearchProgressFn progress;
    if (options.progress) progress = [&](const SearchProgress& p) { options.progress(level, p); };
    SearchResult found =
        SearchSolution(assets, level, setup, std::move(session), options.limits, progress, report.problems);
    report.solution = found.solution;
    report.failingMove = found.failingMove;
    report.states = found.states;
    report.plays = found.plays;
    report.complete = found.complete;
    // Comes after the search, which appends to the same list, so that its findings are compared
    // with those of the rules too.
    Unique(report.problems);
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return report;
}

int LevelsToCheck(const fs::path& assets, const WorldSetup& setup, std::vector<Problem>& out) {
    QuietLog quiet;
    int total = 0;
    {
        // The game data as the game reads it: through the gameplay scene's game manager.
        LevelSession probe(assets, 0, setup);
        // The count is copied out before the block ends, since nothing reached through the probe
        // may be used once it is destroyed.
        GameManager* game = GameManager::RegisteredInstance();
        if (!game || !game->gameData || game->gameData->totalLevels < 1) {
            out.push_back({"assets/GameData.json", "", "field totalLevels",
                           "the game manager has no game data with at least one level"});
            return 0;
        }
        total = game->gameData->totalLevels;
    }
    std::error_code error;
    std::vector<std::string> beyond;
    // Given an error code, a folder that cannot be opened yields an empty range instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator(assets / "Levels", error)) {
        const std::string stem = entry.path().stem().string();
        // The empty test is needed because all_of is true for an empty stem, which would then
        // reach stoi.
        if (entry.path().extension() != ".json" || stem.empty() ||
            !std::all_of(stem.begin(), stem.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        // Levels run from 0 to total - 1: with a total of 12, "11" is played and "12" is beyond.
        // The length is tested first because stoi throws on a number too large for an int.
        if (stem.size() > 6 || std::stoi(stem) >= total) beyond.push_back(stem);
    }
    // Directory order is unspecified, so sorting keeps the output stable. It compares text: "100"
    // comes before "20".
    std::sort(beyond.begin(), beyond.end());
    for (const std::string& stem : beyond)
        out.push_back({"assets/Levels/" + stem + ".json", "", "",
                       "is never played: GameData.json's totalLevels is " + std::to_string(total)});
    return total;
}

Report CheckAllLevels(const fs::path& assets, const WorldSetup& setup, const CheckOptions& options,
                      const std::function<void(const LevelReport&)>& checked) {
    QuietLog quiet;
    Report report;
    const int total = LevelsToCheck(assets, setup, report.problems);
    CheckTexts(assets, report.problems);
    CheckTextsFit(assets, total, setup, report.problems);
    for (int level = 0; level < total; ++level) {
        report.levels.push_back(CheckLevel(assets, level, setup, options));
        // The reference is good only during the call, as the next push_back may move the reports.
        if (checked) checked(report.levels.back());
    }
    return report;
}

int RunCheckLevels(const fs::path& assets, const WorldSetup& setup, std::ostream& out, std::ostream& err,
                   const CheckOptions& options) {
    const auto began = std::chrono::steady_clock::now();
    CheckOptions told = options;
    // Wraps the caller's progress function instead of replacing it: it is called first, then the
    // line is written.
    told.progress = [&](int level, const SearchProgress& p) {
        if (options.progress) options.progress(level, p);
        err << "Levels/" << level << ": " << p.plays << " moves played, " << p.states << " states met, " << p.toVisit
            << " to visit" << std::endl;
    };
    std::size_t count = 0;
    // Each level is told as soon as it is done: a long check shows where it is.
    Report report = CheckAllLevels(assets, setup, told, [&](const LevelReport& level) {
        for (const Problem& p : level.problems) out << p.Line() << "\n";
        out.flush();
        count += level.problems.size();
        err << "Levels/" << level.level << ": ";
        if (level.solution.empty()) {
            err << "not solved";
        } else {
            err << "solved in " << level.solution.size() << " moves (";
            for (std::size_t i = 0; i < level.solution.size(); ++i) err << (i ? ", " : "") << level.solution[i];
            err << ")";
        }
        err << (level.failingMove ? ", a failing move exists" : "") << ", " << level.states
            << (level.complete ? " states (all)" : " states (stopped at the bounds)") << ", " << level.plays
            << " moves played, " << level.problems.size() << (level.problems.size() == 1 ? " problem" : " problems")
            << ", " << Seconds(level.seconds) << std::endl;
    });
    // Problems about the whole set are printed last, although they are found first, because the
    // report is returned only after the last level.
    for (const Problem& p : report.problems) out << p.Line() << "\n";
    count += report.problems.size();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    err << "pella: " << report.levels.size() << " levels checked, " << count << (count == 1 ? " problem" : " problems")
        << ", " << Seconds(seconds) << "\n";
    // Only recorded problems decide the status. "Not solved" in the summary does not by itself
    // make it 1.
    return report.Passed() ? 0 : 1;
}

}  // namespace levelcheck
