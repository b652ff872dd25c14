// What the stage says to a touch that does nothing: a tap on scenery, or on a stage item that
// takes no tap now, and a drop that no item takes. The presentation answers (a short line from
// Pella, a small wobble); the interaction only tells it, through the first active component that
// implements this, so a scene without one stays silent as before.
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

class ITouchAnswer {
public:
    virtual ~ITouchAnswer() = default;
    // A tap at `screenPoint` that nothing took; `item` is the stage item it hit, if any.
    virtual void AnswerTap(engine::Vector2 screenPoint, engine::GameObject* item) = 0;
    // An inventory item let go on `item` (or on the stage, when null) that did not take it.
    virtual void AnswerRefusedDrop(engine::GameObject* item) = 0;
};

// The scene's answerer, or null.
ITouchAnswer* FindTouchAnswer();
