// TweenManager: the engine system that owns every tween of an engine and steps them each frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/tween/TweenHandle.h"

namespace engine {

class Engine;

namespace detail {
struct TweenNode;
class Track;
}  // namespace detail

// Game code does not talk to the manager: it goes through Tween and the handles. The manager is
// added to the running engine on first use; InstallTweens adds it up front, to fix its place in
// the order systems are stepped in.
//
// Stepping, in the engine's Update phase: every playing tween made before this frame advances by
// the frame's scaled delta time (real delta time when unscaled) and writes its value, in the order
// the tweens were made. Tweens made during the walk (in a completion, say) join after it and first
// advance in the next frame; tweens killed during it are skipped from then on and freed after it.
class TweenManager final : public EngineSystem {
public:
    TweenManager();
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Update() override;

    // The running engine's manager, added to it if it has none. An engine must be running.
    static TweenManager& Current();

private:
    friend class Tween;
    friend class TweenHandle;
    friend class TweenGroup;
    template <class Handle>
    friend class TweenControls;
    class Busy;

    struct Slot {
        std::uint32_t generation = 1;
        std::unique_ptr<detail::TweenNode> node;
    };

    // A null track makes a group. Durations are in seconds.
    TweenId Add(std::unique_ptr<detail::Track> track, float duration);
    detail::TweenNode* Find(TweenId id) const;
    // The running engine's manager, if `id` is one of its tweens.
    static TweenManager* Owning(TweenId id);
    // The tween of `id` in the running engine, if it is not killed.
    static detail::TweenNode* Live(TweenId id);

    void Play(TweenId id);
    void Pause(TweenId id);
    void Rewind(TweenId id);
    void Kill(TweenId id, bool complete);
    void Join(TweenId group, TweenId member);
    bool IsPlaying(TweenId id) const;

    void Evaluate(detail::TweenNode& node);
    void EvaluateGroup(detail::TweenNode& group);
    void Complete(detail::TweenNode& node);
    void Finish(detail::TweenNode& node);
    void RewindNode(detail::TweenNode& node);
    void MarkKilled(detail::TweenNode& node);
    void RunCompletion(detail::TweenNode& node);
    void Flush();
    void Free(detail::TweenNode& node);

    std::uint32_t serial_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<detail::TweenNode*> running_;  // tweens and groups not in a group, in making order
    std::vector<detail::TweenNode*> born_;     // made while the manager was busy
    int busy_ = 0;
    bool dirty_ = false;  // something was killed or joined a group since the last flush

    static inline std::uint32_t lastSerial_ = 0;
};

// Adds the tween manager to `engine` unless it has one; returns it.
TweenManager& InstallTweens(Engine& engine);

}  // namespace engine
