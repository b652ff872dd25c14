// Custom timeline track kinds: a kind is registered by name with a clip type (a reflected record
// that is also the clip's behaviour) and a mixer type that is handed every clip's weight and play
// state each evaluated frame.
//
//   struct Line : ClipBehaviour { std::string text; static void Reflect(RecordBuilder<Line>&); };
//   class LineMixer : public TrackMixer { void ProcessFrame(std::span<const MixerInput>, GameObject*) override; };
//   PELLA_CUSTOM_TRACK(LineTrack, LineMixer, Line)
//
// A track with "kind": "LineTrack" then reads each clip's "data" object into a fresh Line.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Reflection.h"

namespace engine {

class GameObject;

// The per-clip behaviour of a custom track. The director makes one per clip when a play begins,
// from the clip's data, and tells it when the timeline's time enters its clip (play) and when it
// leaves it, or the director pauses or stops (pause).
class ClipBehaviour {
public:
    ClipBehaviour() = default;
    ClipBehaviour(const ClipBehaviour&) = default;
    ClipBehaviour& operator=(const ClipBehaviour&) = default;
    virtual ~ClipBehaviour() = default;

    virtual void OnBehaviourPlay() {}
    virtual void OnBehaviourPause() {}
};

struct MixerInput {
    ClipBehaviour* behaviour = nullptr;  // null when the clip has none
    float weight = 0;                    // ClipWeight at the evaluated time
    bool playing = false;                // the evaluated time lies on the clip
    double localTime = 0;                // seconds into the clip, clamped to the clip
};

// Works out a track's effect from its inputs, one per clip in clip order. Mixers are expected to
// keep no state between frames: what they produce is a function of the inputs.
class TrackMixer {
public:
    virtual ~TrackMixer() = default;
    // Called for every evaluated frame of a playing director, also when no clip is playing.
    // `binding` is the track's bound object, or null.
    virtual void ProcessFrame(std::span<const MixerInput> inputs, GameObject* binding) = 0;
};

struct CustomTrackType {
    std::string name;
    // Reads a clip's "data" into a scratch clip to check it while the asset loads.
    std::function<bool(const DataValue&, ReadContext&)> checkClip;
    // Makes the behaviour of one clip instance; the data has passed checkClip.
    std::function<std::unique_ptr<ClipBehaviour>(const DataValue&)> createClip;
    std::function<std::unique_ptr<TrackMixer>(int inputCount)> createMixer;
};

// Process-wide, filled by static registration before any asset loads.
class CustomTrackRegistry {
public:
    static CustomTrackRegistry& Get();
    // A second registration of a name replaces the first (the newest definition wins).
    void Register(CustomTrackType type);
    const CustomTrackType* Find(std::string_view name) const;

private:
    std::vector<std::unique_ptr<CustomTrackType>> types_;
};

template <class Mixer, class Clip>
requires std::derived_from<Mixer, TrackMixer> && std::derived_from<Clip, ClipBehaviour> && Record<Clip> &&
    std::default_initializable<Mixer>
void RegisterCustomTrack(std::string name) {
    CustomTrackType type;
    type.name = std::move(name);
    type.checkClip = [](const DataValue& j, ReadContext& ctx) {
        Clip scratch;
        return Codec<Clip>::Read(j, scratch, ctx);
    };
    type.createClip = [](const DataValue& j) -> std::unique_ptr<ClipBehaviour> {
        auto clip = std::make_unique<Clip>();
        PlainReadContext ctx;
        Codec<Clip>::Read(j, *clip, ctx);
        return clip;
    };
    type.createMixer = [](int) -> std::unique_ptr<TrackMixer> { return std::make_unique<Mixer>(); };
    CustomTrackRegistry::Get().Register(std::move(type));
}

#define PELLA_CUSTOM_TRACK(Name, MixerType, ClipType)       \
    [[maybe_unused]] static const bool pella_track_##Name = \
        (::engine::RegisterCustomTrack<MixerType, ClipType>(#Name), true)

}  // namespace engine
