/*
 * Owns the tween nodes, steps them from Update and turns ids back into nodes. Nodes sit in slots
 * whose generation goes up on freeing, so an old id stops matching. Update advances a node's clock
 * and Evaluate begins its track once the delay is over, applies it and completes it; group members
 * get their time from EvaluateGroup instead. Killing only marks a node. Flush clears up when the
 * outermost Busy scope ends, because completions run in the middle of a walk and may change other
 * tweens.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/tween/detail/TweenNode.h"

namespace engine {

using detail::Sample;
using detail::TweenNode;

// Held around everything that can run game code (steps, kills, rewinds): nodes are neither freed
// nor moved between lists until the outermost scope ends, so a callback may do anything to any
// tween while the walk that called it still holds references.
class TweenManager::Busy {
public:
    explicit Busy(TweenManager& manager) : manager_(manager) { ++manager_.busy_; }
    ~Busy() {
        // A Kill made by a completion during Update takes the count from 1 to 2 and back to 1, so
        // the flush is left to Update's own scope.
        if (--manager_.busy_ == 0) manager_.Flush();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    TweenManager& manager_;
};

TweenManager::TweenManager() : serial_(++lastSerial_) {}

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Current() {
    Engine& engine = Engine::Current();
    if (auto* manager = engine.GetSystem<TweenManager>()) return *manager;
    return engine.AddSystem(std::make_unique<TweenManager>());
}

// A second call returns the manager already installed. Current does the same for the running
// engine, so calling this first is optional.
TweenManager& InstallTweens(Engine& engine) {
    if (auto* manager = engine.GetSystem<TweenManager>()) return *manager;
    return engine.AddSystem(std::make_unique<TweenManager>());
}

// ---------------------------------------------------------------------------------------------
// Slots

TweenId TweenManager::Add(std::unique_ptr<detail::Track> track, float duration) {
    std::uint32_t index;
    if (freeSlots_.empty()) {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    } else {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    }
    Slot& slot = slots_[index];
    // Each node has its own allocation, so the pointers in the lists and the references held by a
    // walk stay valid when slots_ grows.
    slot.node = std::make_unique<TweenNode>();
    TweenNode& node = *slot.node;
    node.id = {serial_, index, slot.generation};
    node.track = std::move(track);
    // Zero, negative and NaN durations all become 0.
    node.timeline.duration = duration > 0 ? SecondsFromFloat(duration) : 0.0;
    // Update skips a node in its birth frame, so it is not advanced by a delta that belongs to the
    // time before it existed. A node made inside a Busy scope waits in born_ until Flush moves it
    // to running_.
    node.bornFrame = Engine::Current().time().frameCount;
    (busy_ ? born_ : running_).push_back(&node);
    return node.id;
}

// May return a node that is killed but not yet freed, so callers check killed themselves. An id of
// generation 1 finds nothing once its slot has moved on to 2.
TweenNode* TweenManager::Find(TweenId id) const {
    if (id.manager != serial_ || id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.node.get() : nullptr;
}

// Unlike Current, this never creates a manager: asking about a handle must not add a system to the
// engine.
TweenManager* TweenManager::Owning(TweenId id) {
    if (id.generation == 0) return nullptr;
    Engine* engine = Engine::TryCurrent();
    TweenManager* manager = engine ? engine->GetSystem<TweenManager>() : nullptr;
    return manager && manager->serial_ == id.manager ? manager : nullptr;
}

TweenNode* TweenManager::Live(TweenId id) {
    TweenManager* manager = Owning(id);
    TweenNode* node = manager ? manager->Find(id) : nullptr;
    return node && !node->killed ? node : nullptr;
}

void TweenManager::Free(TweenNode& node) {
    for (TweenId member : node.members)
        if (TweenNode* m = Find(member)) Free(*m);
    Slot& slot = slots_[node.id.index];
    // Generation 0 is kept for default handles, so a counter that wraps from 4294967295 to 0 goes
    // on to 1.
    if (++slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(node.id.index);
    slot.node.reset();
}

void TweenManager::Flush() {
    // Freeing destroys completion callbacks, whose captures may reach back into the manager.
    ++busy_;
    // Loops because callbacks destroyed during freeing may kill or add tweens. The raised busy_
    // keeps those calls from starting a nested Flush; they set dirty_ or fill born_, and another
    // round picks that up.
    while (dirty_ || !born_.empty()) {
        dirty_ = false;
        running_.insert(running_.end(), born_.begin(), born_.end());
        born_.clear();
        std::vector<TweenNode*> doomed;
        std::erase_if(running_, [&](TweenNode* node) {
            if (node->killed) {
                doomed.push_back(node);
                return true;
            }
            // Group members leave the running list because their group steps them from now on.
            return node->InGroup();
        });
        for (TweenNode* node : doomed) Free(*node);
    }
    --busy_;
}

// ---------------------------------------------------------------------------------------------
// Stepping

void TweenManager::Update() {
    Busy busy(*this);
    const TimeState& time = Engine::Current().time();
    for (std::size_t i = 0; i < running_.size(); ++i) {
        TweenNode& node = *running_[i];
        if (node.killed || node.InGroup() || node.completed || !node.playing || node.bornFrame == time.frameCount)
            continue;
        // For a group this is the clock its members' times are derived from, so the group's choice
        // of scaled or unscaled time governs them and a member's own setting is not read.
        node.elapsed += node.unscaled ? time.unscaledDeltaTime : time.deltaTime;
        Evaluate(node);
    }
}

void TweenManager::Evaluate(TweenNode& node) {
    if (node.killed || node.completed) return;
    if (node.IsGroup()) return EvaluateGroup(node);
    if (!node.track->Alive()) return MarkKilled(node);

    const Sample sample = detail::SampleAt(node.timeline, node.elapsed);
    // Returning before Begin means the start value is captured when the delay ends, not when the
    // tween was made.
    if (sample.phase == Sample::Phase::Waiting) return;
    if (!node.started) {
        node.track->Begin(node.relative);
        // Stays set through a rewind, so a second run reuses the values captured first.
        node.started = true;
    }
    node.track->Apply(sample.share, node.snapping);
    if (sample.phase == Sample::Phase::Finished) Complete(node);
}

void TweenManager::EvaluateGroup(TweenNode& group) {
    const double local = group.elapsed - group.timeline.delay;
    // The slack lets a group start on this step when its summed deltas fall a hair short of the
    // delay.
    if (local < -detail::kTimeSlack) return;

    const double elapsed = group.elapsed;
    bool running = false;
    bool anyCompleted = false;
    // By index: a member's completion may join more members.
    for (std::size_t i = 0; i < group.members.size(); ++i) {
        TweenNode* member = Find(group.members[i]);
        if (!member || member->killed) continue;
        if (!member->completed) {
            // Member time is worked out afresh, not summed: at group time 3 with delay 1, a member
            // that joined at 0.5 is at 1.5. Its own delay is then counted within that. The max
            // stops the slack above from giving a negative time.
            member->elapsed = std::max(0.0, local - member->joinedAt);
            Evaluate(*member);
            // A member's completion killed or rewound the group: this step is over for it.
            if (group.killed || group.elapsed != elapsed) return;
        }
        if (member->completed)
            anyCompleted = true;
        else if (!member->killed)
            running = true;
    }
    if (running) return;
    // With one member killed and two completed the group completes; with all of them killed it
    // ends without its completion.
    if (anyCompleted || group.members.empty())
        Complete(group);
    else
        MarkKilled(group);
}

void TweenManager::Complete(TweenNode& node) {
    node.completed = true;
    RunCompletion(node);
    // completed is tested again because the callback may have rewound the tween, which must then
    // live on. Members are left for their group to kill.
    if (node.autoKill && node.completed && !node.InGroup()) MarkKilled(node);
}

void TweenManager::RunCompletion(TweenNode& node) {
    if (!node.onComplete) return;
    // A copy: the callback may replace or drop the tween's own callback while it runs.
    std::function<void()> callback = node.onComplete;
    // An exception is logged and stopped here, so one failing callback does not cut short the walk
    // over the other tweens.
    try {
        callback();
    } catch (const std::exception& e) {
        LogError(std::string("A tween's completion threw: ") + e.what());
    } catch (...) {
        LogError("A tween's completion threw");
    }
}

// Jumps to the end and completes, without the auto-kill (whoever calls this kills next).
void TweenManager::Finish(TweenNode& node) {
    if (node.killed || node.completed) return;
    if (node.IsGroup()) {
        bool anyCompleted = false;
        for (std::size_t i = 0; i < node.members.size(); ++i) {
            TweenNode* member = Find(node.members[i]);
            if (!member || member->killed) continue;
            Finish(*member);
            // A member's completion may itself have killed or finished this group; going on would
            // run the group's completion a second time.
            if (node.killed || node.completed) return;
            anyCompleted = anyCompleted || member->completed;
        }
        if (!anyCompleted && !node.members.empty()) return MarkKilled(node);
    } else {
        if (!node.track->Alive()) return MarkKilled(node);
        if (!node.started) {
            node.track->Begin(node.relative);
            node.started = true;
        }
        // The final share depends on the loops: a Yoyo tween of two loops ends back at its start
        // value.
        node.track->Apply(detail::FinalShare(node.timeline), node.snapping);
    }
    node.completed = true;
    RunCompletion(node);
}

void TweenManager::RewindNode(TweenNode& node) {
    if (node.killed) return;
    if (node.IsGroup()) {
        // Last joined first, so where members share a target the first one's start wins.
        for (std::size_t i = node.members.size(); i-- > 0;)
            if (TweenNode* member = Find(node.members[i])) RewindNode(*member);
    } else if (node.started) {
        // A tween that never started has written nothing, so just its clock is reset. joinedAt is
        // not touched, so a rewound member starts at the same offset within its group as before.
        if (!node.track->Alive()) return MarkKilled(node);
        node.track->Apply(0, node.snapping);
    }
    node.elapsed = 0;
    node.completed = false;
}

void TweenManager::MarkKilled(TweenNode& node) {
    if (node.killed) return;
    // Set before the members are visited. The node stays readable for callers still holding a
    // reference, and dirty_ tells Flush there is work.
    node.killed = true;
    dirty_ = true;
    for (TweenId member : node.members)
        if (TweenNode* m = Find(member)) MarkKilled(*m);
}

// ---------------------------------------------------------------------------------------------
// Control

namespace {

bool RefuseForMember(const TweenNode& node, const char* what) {
    if (!node.InGroup()) return false;
    LogWarning(std::string("TweenHandle::") + what + ": the tween belongs to a group; control the group instead");
    return true;
}

}  // namespace

void TweenManager::Play(TweenId id) {
    TweenNode* node = Find(id);
    if (!node || node->killed || RefuseForMember(*node, "Play")) return;
    // A completed tween ignores Play until Rewind clears the flag.
    if (!node->completed) node->playing = true;
}

void TweenManager::Pause(TweenId id) {
    TweenNode* node = Find(id);
    if (!node || node->killed || RefuseForMember(*node, "Pause")) return;
    node->playing = false;
}

void TweenManager::Rewind(TweenId id) {
    Busy busy(*this);
    TweenNode* node = Find(id);
    if (!node || node->killed || RefuseForMember(*node, "Rewind")) return;
    RewindNode(*node);
    // Rewinding a group from a member's completion sets its clock to 0, which EvaluateGroup
    // notices and so leaves its walk.
    node->playing = false;
}

void TweenManager::Kill(TweenId id, bool complete) {
    Busy busy(*this);
    TweenNode* node = Find(id);
    if (!node || node->killed) return;
    // Finish may run callbacks that kill this same tween; the Busy scope keeps the node valid, and
    // the second MarkKilled returns at once. Group members are accepted here, unlike in Play,
    // Pause and Rewind.
    if (complete) Finish(*node);
    MarkKilled(*node);
}

void TweenManager::Join(TweenId groupId, TweenId memberId) {
    Busy busy(*this);
    TweenNode* group = Find(groupId);
    TweenNode* member = Find(memberId);
    if (!group || group->killed || !member) return;
    if (member->killed || member->InGroup() || member->IsGroup()) {
        LogWarning("TweenGroup::Join: only a live tween of no other group can join");
        return;
    }
    member->group = groupId;
    // Joining during the delay counts as joining at the start: group time 0.5 with delay 2 gives
    // 0, while group time 3 gives 1.
    member->joinedAt = std::max(0.0, group->elapsed - group->timeline.delay);
    member->elapsed = 0;
    group->members.push_back(memberId);
    // Makes Flush run its pass, which takes the member out of running_.
    dirty_ = true;
}

bool TweenManager::IsPlaying(TweenId id) const {
    const TweenNode* node = Find(id);
    if (!node || node->killed || node->completed) return false;
    // A member's own playing flag is not consulted, as its group decides. Groups cannot join
    // groups, so this recurses one level at most.
    return node->InGroup() ? IsPlaying(node->group) : node->playing;
}

}  // namespace engine
