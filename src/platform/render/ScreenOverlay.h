// A system that draws over the whole frame, after the stage and the user interface: the frame
// composer adds every installed overlay, in the order they were installed.
#pragma once

#include "platform/engine/EngineSystem.h"

namespace engine {

class DrawList;

class ScreenOverlay : public EngineSystem {
public:
    virtual void AddOverlay(DrawList& list) const = 0;
};

}  // namespace engine
