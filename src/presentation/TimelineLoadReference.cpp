/*
 * Resolves a configured list of names to objects through a registry, then walks the outputs of the
 * director's timeline and binds the tracks and clips whose names match. The name map has to be
 * filled before the walk, which only looks names up in it.
 */
#include "presentation/TimelineLoadReference.h"

#include "level/References.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

using namespace engine;

PELLA_REFLECT(TimelineLoadReference) {
    // allRefs, playableAsset and playableDirector are worked out at start, never configured.
    t.Field(PELLA_FIELD(TimelineLoadReference, allReferences));
}

void TimelineLoadReference::Start() {
    PlayableDirector* director = GetComponent<PlayableDirector>();
    playableDirector = Ref<PlayableDirector>(director);
    playableAsset = director ? director->playableAsset() : nullptr;
    if (!director) {
        LogError("TimelineLoadReference on '" + gameObject().Path() + "': no PlayableDirector on the object");
        return;
    }

    // Without this, names left from an earlier run would be taken for duplicates below.
    allRefs.clear();
    References& registry = References::Instance();
    for (ReferenceNames name : allReferences) {
        const char* key = EnumName(name);
        if (!key) continue;  // data can only name declared values
        // emplace refuses a key already present, which is how a repeated name is noticed.
        // Returning then skips the binding step altogether, though allRefs keeps the names
        // gathered so far.
        if (!allRefs.emplace(key, Ref<GameObject>(registry.GetReference(key))).second) {
            LogError("TimelineLoadReference on '" + gameObject().Path() + "': the name " + key +
                     " is listed twice; the cutscene stays unbound");
            return;
        }
    }
    BindTimelineTracks(playableAsset, director);
}

void TimelineLoadReference::BindTimelineTracks(const std::shared_ptr<TimelineAsset>& asset,
                                               PlayableDirector* director) {
    if (!asset || !director) return;
    for (const PlayableBinding& output : asset->outputs()) {
        const TimelineTrack* track = output.sourceObject;
        if (!track) continue;  // nothing to bind the name to
        // A control track is matched clip by clip, because each clip carries its own reference to
        // set.
        if (track->kind == TrackKind::Control) {
            for (const TimelineClip& clip : track->clips) {
                auto found = allRefs.find(clip.displayName);
                // A name missing from the map leaves the director untouched, whereas a listed name
                // with an empty reference sets null.
                if (found != allRefs.end()) director->SetReferenceValue(clip.sourceGameObject, found->second.Get());
            }
            continue;
        }
        auto found = allRefs.find(output.streamName);
        // By track, not by name: a control track of the same name must keep its own binding.
        if (found != allRefs.end()) director->SetGenericBinding(*track, found->second.Get());
    }
}
