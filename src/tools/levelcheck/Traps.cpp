/*
 * Works backwards from the ends of a searched play graph to judge which of its states are traps.
 * MayEnd seeds the states that can end the level in one move and the unfinished ones, then
 * MarkWhatLeadsThere spreads those marks against the direction of play. FindSoftLocks compares a
 * run over taught moves with a run over all moves. FindShortcut instead replays the path of each
 * solution and compares it with the walkthrough, stopping at the first one it reports. Both only
 * read the graph and hand their findings to ReportOnLevel.
 */
#include "tools/levelcheck/Traps.h"

#include <algorithm>
#include <deque>
#include <set>
#include <utility>

#include "interaction/Collectable.h"
#include "level/Level.h"

namespace levelcheck {

namespace {

using engine::GameObject;

// Places the problem at the Level component of the session's level; without a level there is
// nowhere to point, so the message is dropped.
void ReportOnLevel(LevelSession& session, const std::string& message, std::vector<Problem>& out) {
    Level* level = session.level();
    if (!level) return;
    Location where = session.Locate(level->gameObject());
    out.push_back({where.file, where.path, "component 'Level'", message});
}

// Marks every state from which a marked state can be reached, by taught moves only or by any.
void MarkWhatLeadsThere(const PlayGraph& graph, bool taughtOnly, std::vector<bool>& marked) {
    // The edges turned round: from[t] lists the states with a move into t. Targets below zero name
    // no state, so they get no entry here and MayEnd deals with them beforehand.
    std::vector<std::vector<int>> from(graph.states.size());
    for (std::size_t s = 0; s < graph.states.size(); ++s)
        for (const PlayEdge& e : graph.states[s].edges)
            if (e.to >= 0 && (!taughtOnly || Taught(e.move))) from[static_cast<std::size_t>(e.to)].push_back(int(s));
    std::deque<int> work;
    for (std::size_t s = 0; s < marked.size(); ++s)
        if (marked[s]) work.push_back(static_cast<int>(s));
    // Breadth-first from the marked states. With moves 0 to 1 and 1 to 2 and only state 2 marked
    // at first, taking 2 marks 1, and taking 1 marks 0.
    while (!work.empty()) {
        const int t = work.front();
        work.pop_front();
        for (int s : from[static_cast<std::size_t>(t)])
            if (!marked[static_cast<std::size_t>(s)]) {
                // Marked before it is queued, so a state enters the queue at most once and loops
                // in play, such as panning right and back left, cannot keep this running.
                marked[static_cast<std::size_t>(s)] = true;
                work.push_back(s);
            }
    }
}

// Which states can still end the level: by a move that shows a panel, or because the search did
// not finish them and cannot say.
std::vector<bool> MayEnd(const PlayGraph& graph, bool taughtOnly) {
    std::vector<bool> marked(graph.states.size(), false);
    for (std::size_t s = 0; s < graph.states.size(); ++s) {
        const PlayState& state = graph.states[s];
        if (!state.expanded) marked[s] = true;
        // With taughtOnly an ending counts only if the move into it is taught, the same test the
        // backward walk applies to every step before it.
        for (const PlayEdge& e : state.edges)
            if ((e.to == PlayEdge::kSolved || e.to == PlayEdge::kFailed || e.to == PlayEdge::kNotVisited) &&
                (!taughtOnly || Taught(e.move)))
                marked[s] = true;
    }
    MarkWhatLeadsThere(graph, taughtOnly, marked);
    return marked;
}

// Joins names for a sentence: one name stands alone, two give "a and b", three give "a, b and c".
// The first name is tested before the last, so a single name gets no "and".
std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

}  // namespace

void FindSoftLocks(LevelSession& session, const PlayGraph& graph, std::vector<Problem>& out) {
    const std::vector<bool> ends = MayEnd(graph, true);
    // Changes only the wording: a state that fails the taught run is reported either way, and this
    // run tells whether some untaught move would still end the level.
    const std::vector<bool> endsSomehow = MayEnd(graph, false);
    // Every state that cannot end lies behind the first such state on its shortest path, entered
    // from one that can: those entries are the traps. The same move into one is told once.
    std::set<std::string> told;
    for (std::size_t s = 0; s < graph.states.size(); ++s) {
        const PlayState& state = graph.states[s];
        // A state whose parent is already stuck is skipped, so a chain of ten stuck states gives
        // one report, at its entry. A stuck start has no parent and is reported itself.
        if (ends[s] || (state.parent >= 0 && !ends[static_cast<std::size_t>(state.parent)])) continue;
        // The key is the text of the last move alone, so the same move made after different
        // earlier moves is reported once, with the first path met.
        if (!told.insert(state.path.empty() ? std::string() : state.path.back().text).second) continue;
        ReportOnLevel(
            session,
            "soft lock: " + (state.path.empty() ? std::string("at the start") : "after " + MovesText(state.path)) +
                " no taps, drags or pans lead to the success panel or a fail panel" +
                (endsSomehow[s] ? " (only selecting an inventory slot and then tapping a stage item does, "
                                  "which nothing teaches)"
                                : ""),
            out);
    }
}

void FindShortcut(LevelSession& session, const PlayGraph& graph, const WalkthroughRoute& walkthrough,
                  std::vector<Problem>& out) {
    Level* level = session.level();
    if (!level) return;
    const auto& objects = session.Objects();
    // A move's object is an index into the session's objects; a negative index or an object that
    // is gone gives an empty name.
    auto name = [&](const Move& m) {
        GameObject* go = m.object >= 0 ? objects[static_cast<std::size_t>(m.object)].Get() : nullptr;
        return go ? go->name() : std::string();
    };
    // The collectables the walkthrough takes: the items of the puzzle.
    std::vector<std::string> items;
    // Items are matched by object name and kept once each in the order of the taps, so two
    // collectables sharing a name count as one item.
    for (const std::string& tap : walkthrough.taps) {
        const bool collectable = std::any_of(objects.begin(), objects.end(), [&](const auto& ref) {
            return ref && ref->name() == tap && ref->template GetComponent<Collectable>();
        });
        if (collectable && std::find(items.begin(), items.end(), tap) == items.end()) items.push_back(tap);
    }
    const std::set<std::string> intended(level->intendedSolutions.begin(), level->intendedSolutions.end());
    // The first solution that qualifies is the one reported, so the order of graph.states decides
    // which it is.
    for (const PlayState& state : graph.states)
        for (const PlayEdge& e : state.edges) {
            if (e.to != PlayEdge::kSolved) continue;
            // A state's path stops at that state; adding the solving move makes it the whole
            // solution, which the replay and the printed text both need.
            std::vector<Move> moves = state.path;
            moves.push_back(e.move);
            std::set<std::string> tapped;
            // Play starts on screen 0 and each pan steps the view by one. Right, right, left
            // visits 1, 2 and 1, which leaves the set {0, 1, 2}.
            std::set<int> screens{0};
            int view = 0;
            for (const Move& m : moves) {
                if (m.kind == Move::Kind::Tap) tapped.insert(name(m));
                if (m.kind == Move::Kind::PanRight) screens.insert(++view);
                if (m.kind == Move::Kind::PanLeft) screens.insert(--view);
            }
            std::vector<std::string> skipped;
            for (const std::string& item : items)
                if (!tapped.count(item)) skipped.push_back(item);
            for (int screen : walkthrough.screens)
                if (!screens.count(screen)) skipped.push_back("screen " + std::to_string(screen));
            const std::string text = MovesText(moves);
            // An entry in intendedSolutions must equal the text of MovesText exactly, the same
            // text the report prints, so it can be copied from there.
            if (skipped.empty() || intended.count(text)) continue;
            ReportOnLevel(session,
                          "shortcut: " + text + " solves it without " + Listed(skipped) +
                              ", which the solve walkthrough (" + walkthrough.file +
                              ") goes through; if that way is meant, list it in intendedSolutions",
                          out);
            return;  // the shortest one; once it is closed or listed, the next shows
        }
}

}  // namespace levelcheck
