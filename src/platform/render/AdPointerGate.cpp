/*
 * Decides for each pointer event whether the ad or the game gets it, with two flags remembering
 * who holds the current press.
 */
#include "platform/render/AdPointerGate.h"

#include "platform/render/AdScreen.h"

namespace engine {

bool AdPointerGate::Admit(Vector2 point, bool down) {
    if (heldByAd_) {
        if (!down) {
            heldByAd_ = false;
            AdScreenClick(engine_, point);
        }
        return false;
    }
    if (!heldByGame_ && AdScreenTakesPointer(engine_)) {
        heldByAd_ = down;
        return false;
    }
    heldByGame_ = down;
    return true;
}

}  // namespace engine
