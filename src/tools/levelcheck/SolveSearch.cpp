/*
 * Searches a level breadth first for a solution by playing it: each settled state of play is
 * identified by its fingerprint, and each move from it is played on a session that has just been
 * brought there by replaying the state's path. Outcomes become edges of a graph, new fingerprints
 * become queued states, and collected items, played drop scenarios and logged errors gather across
 * sessions by object index or text. Once the queue is empty or the bounds are hit, a last fresh
 * session serves to place the closing problems in their files, and the finished graph goes to the
 * trap rules.
 */
#include "tools/levelcheck/SolveSearch.h"

#include <deque>
#include <map>
#include <set>
#include <utility>

#include "interaction/Collectable.h"
#include "interaction/InteractableItem.h"
#include "interaction/InventoryManager.h"
#include "interaction/InventorySlot.h"
#include "interaction/StageGestures.h"
#include "level/Level.h"
#include "level/ScreenManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/ui/Button.h"
#include "tools/levelcheck/PlayGraph.h"
#include "tools/levelcheck/SolveWalkthrough.h"
#include "tools/levelcheck/Traps.h"

namespace levelcheck {

namespace {

using engine::GameObject;

// The kinds in the inventory bar now, one entry per slot that holds one.
std::multiset<InventoryItemType> KindsInTheBar() {
    // A multiset, because NoteCollected compares counts per kind: holding one and then two of a
    // kind must show as a gain.
    std::multiset<InventoryItemType> out;
    if (InventoryManager* inventory = InventoryManager::RegisteredInstance())
        for (const auto& slot : inventory->Slots)
            if (slot.Get() && slot->inventoryItemType != InventoryItemType::None) out.insert(slot->inventoryItemType);
    return out;
}

std::vector<std::string> Texts(const std::vector<Move>& moves) {
    std::vector<std::string> out;
    out.reserve(moves.size());
    for (const Move& m : moves) out.push_back(m.text);
    return out;
}

// One search of one level. The sets below are never cleared, so an object serves a single Run, and
// the setup, limits, progress callback and problem list are held by reference and must outlive it.
class Search {
public:
    Search(const std::filesystem::path& assets, int level, const WorldSetup& setup, const SearchLimits& limits,
           const SearchProgressFn& progress, std::vector<Problem>& out)
        : assets_(assets), level_(level), setup_(setup), limits_(limits), progress_(progress), out_(out) {}

    // `start` must stand at the level's start with no move made, since its fingerprint becomes
    // state 0 with an empty path. It is used up: the first move is played on it, and later ones on
    // replays.
    SearchResult Run(std::unique_ptr<LevelSession> start) {
        SearchResult result;
        // The build's own errors are already reported by the rules that ran on this session.
        for (const std::string& line : start->Errors()) errors_.insert(line);
        Note(*start);
        if (start->startOutcome() == LevelSession::Outcome::Stuck) {
            Report(*start, "the stage never takes input after the level starts");
            return result;
        }
        ids_.emplace(start->Fingerprint(), 0);
        graph_.states.emplace_back();
        std::deque<int> queue{0};
        std::unique_ptr<LevelSession> at = std::move(start);
        bool truncated = false;
        // States leave the queue in the order they were met, so the first solution kept is no
        // longer than one met later.
        while (!queue.empty() && plays_ < limits_.plays) {
            const int id = queue.front();
            queue.pop_front();
            // A copy: the list of states grows while this one's moves are played.
            const std::vector<Move> path = graph_.states[static_cast<std::size_t>(id)].path;
            // Only state 0 finds a session waiting here, the one passed in.
            if (!at) at = Replay(path);
            // A state that cannot be replayed stays unexpanded, and the search goes on with the
            // next.
            if (!at) continue;
            const std::vector<Move> moves = at->Moves();
            Note(*at);  // a button the game offers that a finger cannot reach is reported
            std::size_t played = 0;
            // `played` outlives the loop to tell whether the state was finished: with five moves
            // and the play limit hit after three it stays at 3, and the state is not marked
            // expanded.
            for (; played < moves.size(); ++played) {
                if (plays_ >= limits_.plays) {
                    truncated = true;
                    break;
                }
                // The first move uses the session that listed the moves; each later one needs a
                // replay. A state three moves deep with four moves to try thus replays twelve
                // moves, while plays_ grows by four.
                if (!at) at = Replay(path);
                if (!at) break;
                const PlayEdge edge = PlayOne(*at, id, path, moves[played], result, truncated, queue);
                // Looked up by index again after PlayOne, which may have grown the list and moved
                // its elements.
                graph_.states[static_cast<std::size_t>(id)].edges.push_back(edge);
                at.reset();  // one engine at a time: the next move starts from a fresh replay
                // The test for a positive interval also keeps the remainder from dividing by zero.
                if (progress_ && limits_.progressEvery > 0 && plays_ % limits_.progressEvery == 0)
                    progress_({plays_, static_cast<int>(graph_.states.size()), static_cast<int>(queue.size())});
            }
            graph_.states[static_cast<std::size_t>(id)].expanded = played == moves.size();
            // A state without moves still holds its session here; left in place, it would be taken
            // for the next state's.
            at.reset();
        }
        // Both tests are needed: the play limit can be reached just as a state is finished, which
        // leaves truncated false but other states still waiting.
        result.complete = !truncated && queue.empty();
        for (int id : queue) graph_.states[static_cast<std::size_t>(id)].expanded = false;
        result.states = static_cast<int>(graph_.states.size());
        result.plays = plays_;
        // An empty path makes no moves, so this session stands just after the level's start.
        if (auto last = Replay({})) Conclude(*last, result);
        return result;
    }

private:
    // Plays `move` on `at`, which stands at the end of `path` (state `from`), and notes what came
    // of it; returns where it led.
    PlayEdge PlayOne(LevelSession& at, int from, const std::vector<Move>& path, const Move& move, SearchResult& result,
                     bool& truncated, std::deque<int>& queue) {
        std::vector<Move> next = path;
        next.push_back(move);
        // These three are read before the move, because playing it can empty the slot, change the
        // bar or leave the item refusing interaction.
        const auto used = ScenariosThatMayPlay(at, move);
        const std::multiset<InventoryItemType> before = KindsInTheBar();
        const bool dropTarget = IsDropTarget(at, move);
        const LevelSession::Outcome outcome = at.Play(move);
        ++plays_;
        // Done for every outcome, so an item gained by the very move that ends the level counts as
        // collected.
        NoteCollected(at, before);
        // Holds this move's cutscenes only, as those of the start and of the replayed path were
        // taken earlier.
        const std::set<std::string> played = at.TakePlayedCutscenes();
        for (const auto& [scenario, cutscene] : used)
            if (played.count(cutscene)) scenariosPlayed_.insert(scenario);
        Note(at);
        PlayEdge edge{move, PlayEdge::kStuck};
        switch (outcome) {
            case LevelSession::Outcome::Solved:
                edge.to = PlayEdge::kSolved;
                if (result.solution.empty()) result.solution = Texts(next);
                break;
            case LevelSession::Outcome::Failed:
                edge.to = PlayEdge::kFailed;
                result.failingMove = true;
                break;
            case LevelSession::Outcome::Stuck:
                ReportStuck(at, next, played);
                break;
            case LevelSession::Outcome::Settled: {
                // Playing a cutscene is what counts as an answer here; a tap that settles without
                // one is reported.
                if (dropTarget && played.empty()) ReportUnanswered(at, move, next);
                const int fresh = static_cast<int>(graph_.states.size());
                // `fresh` is the index a new state would get. With 12 states known, a fingerprint
                // already stored for state 4 gives an edge to 4, while an unknown one is entered
                // as 12.
                auto [it, isNew] = ids_.emplace(at.Fingerprint(), fresh);
                if (!isNew) {
                    edge.to = it->second;
                } else if (fresh >= limits_.states || next.size() > limits_.depth) {
                    // The fingerprint goes again, or it would name an index that no state was
                    // given. With a limit of 400 states, indexes 0 to 399 are kept and 400 is
                    // refused; with a depth of 20, a path of 21 moves is.
                    ids_.erase(it);
                    truncated = true;
                    edge.to = PlayEdge::kNotVisited;
                } else {
                    // The list and ids_ grow together, which keeps each stored number equal to the
                    // state's place in the list.
                    graph_.states.push_back({next, from, {}, false});
                    queue.push_back(fresh);
                    edge.to = fresh;
                }
                break;
            }
        }
        return edge;
    }

    // A fresh session brought to the end of `path`; null (and one problem) when the replay does
    // not settle the same way, which would mean the level plays differently each time.
    std::unique_ptr<LevelSession> Replay(const std::vector<Move>& path) {
        auto session = std::make_unique<LevelSession>(assets_, level_, setup_);
        for (const Move& m : path) {
            // Only settled states are queued, so each move on a path settled when first played,
            // and another outcome now means the replay diverged.
            if (session->Play(m) != LevelSession::Outcome::Settled) {
                // Reported once per search, however many paths fail to replay.
                if (!reportedReplay_)
                    Report(*session, "plays differently when the same moves are made again: " + MovesText(path));
                reportedReplay_ = true;
                return nullptr;
            }
        }
        // Forgets the cutscenes of the path, so that PlayOne credits the next move only with its
        // own.
        session->TakePlayedCutscenes();
        return session;
    }

    // The drop scenario the move picks, if any, with the path of the cutscene it plays: the first
    // one asking for the slot's kind (a drop), or for a held kind (a tap), as the item picks it.
    // Whether it really played is seen afterwards, from the cutscenes that played.
    std::vector<std::pair<std::pair<int, int>, std::string>> ScenariosThatMayPlay(LevelSession& s, const Move& move) {
        std::vector<std::pair<std::pair<int, int>, std::string>> out;
        // Pans carry no object and can play no scenario.
        if (move.object < 0) return out;
        GameObject* go = s.Objects()[static_cast<std::size_t>(move.object)].Get();
        auto* item = go ? go->GetComponent<InteractableItem>() : nullptr;
        InventoryManager* inventory = InventoryManager::RegisteredInstance();
        if (!item || !inventory) return out;
        auto wanted = [&](InventoryItemType kind) {
            // A plain tap names no slot, so the whole inventory is asked; a drag or a selected
            // slot offers just the kind in that slot.
            if (move.kind == Move::Kind::Tap) return inventory->CheckIfItemTypeExists(kind);
            InventorySlot* slot = move.slot >= 0 && static_cast<std::size_t>(move.slot) < inventory->Slots.size()
                                      ? inventory->Slots[static_cast<std::size_t>(move.slot)].Get()
                                      : nullptr;
            return slot && slot->inventoryItemType == kind;
        };
        for (std::size_t i = 0; i < item->itemDropScenarios.size(); ++i) {
            const ItemDropScenarios& scenario = item->itemDropScenarios[i];
            if (!wanted(scenario.requiredItemType)) continue;
            // A scenario without a timeline of its own falls back to the item's default one. If
            // both are missing there is no cutscene to watch for, and nothing is returned.
            engine::PlayableDirector* cutscene =
                scenario.timeline ? scenario.timeline.Get() : item->defaultTimeline.Get();
            if (cutscene) out.push_back({{move.object, static_cast<int>(i)}, s.Locate(cutscene->gameObject()).path});
            // Stops at the first match even when it has no cutscene: if scenarios 0 and 2 ask for
            // the same kind, only 0 can be returned.
            break;
        }
        return out;
    }

    // Errors() gives all lines since its session began, so replays bring the same ones back;
    // errors_ lets each text through once.
    void Note(LevelSession& s) {
        for (const std::string& line : s.Errors())
            if (errors_.insert(line).second) out_.push_back({s.levelFile(), "", "", "while playing: " + line});
        CheckView(s);
    }

    // The colliders listed for the screen in view are seen on it.
    void CheckView(LevelSession& s) {
        Level* level = s.level();
        const int view = s.currentView();
        // The insertion comes last, so a screen is marked as checked only when it has a list to
        // check. Each screen is checked once per search, in the first session noted with it in
        // view.
        if (!level || view < 0 || static_cast<std::size_t>(view) >= level->items.size() || !views_.insert(view).second)
            return;
        const engine::Vector2 screen = s.engine().input().screenSize();
        const auto& list = level->items[static_cast<std::size_t>(view)].screenInteractableItems;
        for (std::size_t j = 0; j < list.size(); ++j) {
            const engine::BoxCollider* collider = list[j].Get();
            if (!collider) continue;
            auto at = ColliderScreenPoint(collider->gameObject());
            if (!at) continue;
            const engine::Vector2 p = at.value();
            // The far edges are outside: on a screen 1000 wide, x = 999.5 is in view and x = 1000
            // is not.
            if (p.x >= 0 && p.x < screen.x && p.y >= 0 && p.y < screen.y) continue;
            Location where = s.Locate(level->gameObject());
            out_.push_back({where.file, where.path,
                            FieldOf("Level", "items[" + std::to_string(view) + "].screenInteractableItems[" +
                                                 std::to_string(j) + "]"),
                            "'" + s.Locate(collider->gameObject()).path + "' is listed on screen " +
                                std::to_string(view) + " but lies outside the view when that screen is shown"});
        }
    }

    // A collectable is collected when it has been on the stage, is off it after a move that put one
    // more of its kind into the bar: by the tap on it, or by a cutscene that reveals it and hands it
    // over.
    void NoteCollected(LevelSession& s, const std::multiset<InventoryItemType>& before) {
        const std::multiset<InventoryItemType> after = KindsInTheBar();
        const auto& objects = s.Objects();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            GameObject* go = objects[i].Get();
            auto* collectable = go ? go->GetComponent<Collectable>() : nullptr;
            // Indexes name the same object in every session, so what one play collects adds to
            // what others did.
            if (!collectable || go->activeSelf() || !s.WasShown(i)) continue;
            const InventoryItemType kind = collectable->inventoryItemType;
            // Going from one held to two counts; a move that spends one and gains one leaves the
            // count level and does not.
            if (after.count(kind) > before.count(kind)) collected_.insert(static_cast<int>(i));
        }
    }

    // Blames the Level component itself. When no level was built there is no object to name, and
    // nothing is added.
    void Report(LevelSession& s, const std::string& message) {
        Level* level = s.level();
        if (!level) return;
        Location where = s.Locate(level->gameObject());
        out_.push_back({where.file, where.path, "component 'Level'", message});
    }

    // `played` is sorted, so the same cutscenes give the same text whatever order they ran in.
    // Moves that get stuck without any cutscene share the empty text and yield one line between
    // them.
    void ReportStuck(LevelSession& s, const std::vector<Move>& path, const std::set<std::string>& played) {
        std::string cutscenes;
        for (const std::string& p : played) cutscenes += (cutscenes.empty() ? "'" : ", '") + p + "'";
        // One line per cutscene set: the same locked cutscene reached by many paths is one fault.
        if (!stuckReported_.insert(cutscenes).second) return;
        Report(s, "after " + MovesText(path) + " the stage never takes input again" +
                      (cutscenes.empty() ? std::string() : " (played: " + cutscenes + ")"));
    }

    // A stage item with drop scenarios that takes the tap `move` makes: it must answer with
    // something, or the player learns nothing and, as a tap leaves it taking no drags, is locked
    // out of the drop it waits for.
    static bool IsDropTarget(LevelSession& s, const Move& move) {
        if (move.kind != Move::Kind::Tap || move.object < 0) return false;
        GameObject* go = s.Objects()[static_cast<std::size_t>(move.object)].Get();
        auto* item = go ? go->GetComponent<InteractableItem>() : nullptr;
        return item && item->canInteract && !item->itemDropScenarios.empty();
    }

    void ReportUnanswered(LevelSession& s, const Move& move, const std::vector<Move>& path) {
        GameObject* go = s.Objects()[static_cast<std::size_t>(move.object)].Get();
        // One report per item, with the first path on which its tap went unanswered.
        if (!go || !unanswered_.insert(move.object).second) return;
        // The last move of `path` is the tap itself, so it is left out of what came before.
        const std::vector<Move> before(path.begin(), path.end() - 1);
        Location at = s.Locate(*go);
        out_.push_back({at.file, at.path, "component 'InteractableItem'",
                        "takes a plain tap without any reaction: tapped " +
                            (before.empty() ? std::string("at the start") : "after " + MovesText(before)) +
                            ", it plays nothing, and from then on it refuses drags (give it a defaultTimeline "
                            "that answers, and itself as dependentObject so that it takes taps again)"});
    }

    std::string Bounds() const {
        return std::to_string(limits_.states) + " states, " + std::to_string(limits_.depth) + " moves deep, " +
               std::to_string(limits_.plays) + " moves played";
    }

    // Draws the conclusions that need the whole search. `s` is at the level's start and supplies
    // the objects and their locations, while the findings come from the sets filled during play.
    void Conclude(LevelSession& s, SearchResult& result) {
        if (!result.complete)
            Report(s, "the search stopped at its bounds (" + Bounds() + ") before it met every state of play, after " +
                          std::to_string(result.states) + " states and " + std::to_string(result.plays) +
                          " moves: what it found holds, but no rule about what is never reached was applied");
        if (result.solution.empty())
            Report(s, result.complete ? "cannot be solved: none of the " + std::to_string(result.states) +
                                            " states that taps, drops and pans reach ends with the success panel"
                                      : "no solution within the search's bounds");
        // Runs on a partial graph too, where unexpanded states and kNotVisited edges mark how far
        // the search got.
        FindSoftLocks(s, graph_, out_);
        if (ScreenManager* screens = ScreenManager::RegisteredInstance()) {
            auto name = [](const engine::Ref<engine::Button>& b) { return b ? b->gameObject().name() : std::string(); };
            // A missing pan button is passed as an empty name, and without a walkthrough there is
            // nothing to compare for shortcuts.
            if (auto walkthrough =
                    ReadSolveWalkthrough(assets_, level_, name(screens->rightBtn), name(screens->leftBtn)))
                FindShortcut(s, graph_, *walkthrough, out_);
        }
        // A search cut short may have missed the move that collects an item or plays a scenario,
        // so the rules below need a complete one.
        if (!result.complete) return;
        const auto& objects = s.Objects();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            GameObject* go = objects[i].Get();
            if (!go) continue;
            if (go->GetComponent<Collectable>() && !collected_.count(static_cast<int>(i))) {
                Location at = s.Locate(*go);
                out_.push_back({at.file, at.path, "component 'Collectable'",
                                "is never collected: no sequence of taps, drops and pans reaches it"});
            }
            auto* item = go->GetComponent<InteractableItem>();
            if (!item) continue;
            for (std::size_t k = 0; k < item->itemDropScenarios.size(); ++k) {
                // The same pair of object index and scenario index that ScenariosThatMayPlay
                // returned.
                if (scenariosPlayed_.count({static_cast<int>(i), static_cast<int>(k)})) continue;
                Location at = s.Locate(*go);
                const char* kind = engine::EnumName(item->itemDropScenarios[k].requiredItemType);
                out_.push_back({at.file, at.path,
                                FieldOf("InteractableItem", "itemDropScenarios[" + std::to_string(k) + "]"),
                                std::string("never plays: ") + (kind ? kind : "its kind") +
                                    " is never in hand while '" + go->name() + "' can take it"});
            }
        }
    }

    std::filesystem::path assets_;
    int level_;
    const WorldSetup& setup_;
    const SearchLimits& limits_;
    const SearchProgressFn& progress_;
    std::vector<Problem>& out_;
    PlayGraph graph_;
    std::map<std::string, int> ids_;  // fingerprint to state
    // Moves tried from states; moves repeated by Replay are not counted towards the limit.
    int plays_ = 0;
    std::set<int> unanswered_;
    std::set<int> collected_;
    std::set<std::pair<int, int>> scenariosPlayed_;
    std::set<int> views_;
    std::set<std::string> errors_;
    std::set<std::string> stuckReported_;
    bool reportedReplay_ = false;
};

}  // namespace

// Builds a new Search for each call, so nothing carries over between levels; problems are appended
// to `out` behind those already there.
SearchResult SearchSolution(const std::filesystem::path& assets, int level, const WorldSetup& setup,
                            std::unique_ptr<LevelSession> start, const SearchLimits& limits,
                            const SearchProgressFn& progress, std::vector<Problem>& out) {
    return Search(assets, level, setup, limits, progress, out).Run(std::move(start));
}

}  // namespace levelcheck
