// TimelineLoadReference: binds a level's cutscene to the named objects of the References registry,
// which the cutscene asset cannot point at because they live in the environment pieces and the
// gameplay scene.
//
// Naming contract for cutscene authors, names spelled exactly as ReferenceNames spells them:
//   - a track that is not a control track, named after a listed name, plays on that name's object;
//   - a control-track clip whose displayName is a listed name drives that name's object (through
//     the exposed reference named by its sourceGameObject);
//   - everything else keeps what the level data authored. A control track itself is never bound.
// A listed name the registry has no object for binds its tracks and clips to nothing.
//
// The binding is made once, when the component starts: the level manager has built the level and
// its environment pieces have registered their objects by then. Objects registered later are not
// seen; every play of a level rebuilds the scene, so none are expected.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "level/ReferenceNames.h"
#include "platform/engine/Behaviour.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/timeline/TimelineAsset.h"

class TimelineLoadReference final : public engine::Behaviour {
    PELLA_COMPONENT(TimelineLoadReference, engine::Behaviour)

public:
    // The names this cutscene needs; configured in the level description.
    std::vector<ReferenceNames> allReferences;
    // Name to object, filled when the component starts.
    std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> allRefs;
    // The director on this object and its asset, taken when the component starts.
    std::shared_ptr<engine::TimelineAsset> playableAsset;
    engine::Ref<engine::PlayableDirector> playableDirector;

    // Binds every output of `asset` into `director` from allRefs, by the contract above. `asset`
    // must be the director's own asset. Nothing when either is null.
    void BindTimelineTracks(const std::shared_ptr<engine::TimelineAsset>& asset, engine::PlayableDirector* director);

protected:
    void Start() override;
};
