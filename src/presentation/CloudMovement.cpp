/*
 * Each drift is a relative, linear tween along x whose completion puts the cloud back at resetX
 * and starts the next, so Start only launches the first. Update works beside that chain, pausing
 * or resuming the current tween through drift_.
 */
#include "presentation/CloudMovement.h"

#include "core/ComfortSettings.h"
#include "platform/engine/Random.h"
#include "platform/engine/Reflection.h"
#include "platform/tween/Tween.h"

using namespace engine;

PELLA_REFLECT(CloudMovement) {
    t.Field(PELLA_FIELD(CloudMovement, xMovement));
    t.Field(PELLA_FIELD(CloudMovement, duration));
    t.Field(PELLA_FIELD(CloudMovement, resetX));
    t.Field(PELLA_FIELD(CloudMovement, _transform));
    t.Operation("OnTweenReachedEnd", &CloudMovement::OnTweenReachedEnd);
}

void CloudMovement::Start() {
    _transform = &transform();
    Drift(static_cast<float>(xMovement), duration * 2);
}

void CloudMovement::OnTweenReachedEnd() {
    Transform* t = _transform.Get();
    if (!t) return;
    const Vector3 p = t->position();
    t->SetPosition({resetX, p.y, p.z});
    // With xMovement 10 and duration 20, draws of 5 and 3 give a drift of 50 units in 60 seconds.
    const int farther = Random::Range(4, 6);
    const int slower = Random::Range(3, 5);
    Drift(static_cast<float>(xMovement * farther), duration * static_cast<float>(slower));
}

void CloudMovement::Drift(float distance, float seconds) {
    // The callback holds a Ref instead of a bare this, so a tween that outlives the cloud finds
    // null and does nothing.
    Ref<CloudMovement> self(this);
    drift_ =
        Tween::MoveX(_transform.Get(), distance, seconds).SetRelative(true).SetEase(Ease::Linear).OnComplete([self] {
            if (CloudMovement* cloud = self.Get()) cloud->OnTweenReachedEnd();
        });
}

void CloudMovement::Update() {
    const bool still = ComfortSettings::ReducedMotion();
    if (still && drift_.IsPlaying())
        drift_.Pause();
    else if (!still && drift_.IsActive() && !drift_.IsPlaying())
        drift_.Play();
}
