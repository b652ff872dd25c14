// Stands between the window's primary pointer and the game while a full-screen ad shows. A press
// that begins on the ad belongs to the ad until it is released, wherever it then is and whether or
// not the ad is still there: an ad that closes under a held finger (its countdown ran out, or the
// close button acted) must not hand the rest of that press, or its release, to whatever HUD button
// or stage item the ad was covering. Moves over a shown ad do not reach the game either, so the
// inventory does not select a slot the pointer hovers behind the ad. A press the game already
// holds when an ad opens stays the game's.
#pragma once

#include "platform/engine/Math.h"

namespace engine {

class Engine;

class AdPointerGate {
public:
    explicit AdPointerGate(Engine& engine) : engine_(engine) {}

    // The pointer is at `point` (engine screen pixels) and is now `down` or not. True when the
    // game is to hear this; false when the ad took it (a release over one of the ad's buttons
    // acts on the ad).
    bool Admit(Vector2 point, bool down);

    bool heldByAd() const { return heldByAd_; }

private:
    Engine& engine_;
    bool heldByAd_ = false;
    bool heldByGame_ = false;
};

}  // namespace engine
