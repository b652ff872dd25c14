// What the simulated ad network puts on screen: the banner strip at the bottom, and over
// everything a full-screen ad (its format, placement and countdown, a close button, a button that
// watches it to the end, and for a rewarded video when the reward comes). Drawn after the game and
// the toast; while a full-screen ad shows, the window gives the pointer to it instead of the game.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class DrawList;
class Engine;

namespace ads {
class SimulatedAdNetwork;
}

// Where the parts of the ad screen are, in engine screen pixels (origin bottom left).
struct AdScreenLayout {
    Rect closeButton;
    Rect watchButton;
};
AdScreenLayout LayoutAdScreen(Vector2 screen);

// The banner strip's height in screen pixels for a banner `heightPoints` tall, on a screen
// `screenWidth` pixels wide that the banner spans.
float BannerStripHeight(Vector2 screen, int heightPoints);

// The engine's simulated network, if that is the network installed.
ads::SimulatedAdNetwork* FindSimulatedAdNetwork(Engine& engine);

// Adds the banner strip and the full-screen ad (nothing when neither shows).
void AddAdScreenOverlay(Engine& engine, DrawList& list);

// A press and release of the pointer at `point` while a full-screen ad shows: the close button
// closes it, the watch button watches it to the end, anything else does nothing. Returns false
// when no full-screen ad shows (the game gets the pointer then).
bool AdScreenTakesPointer(Engine& engine);
void AdScreenClick(Engine& engine, Vector2 point);

}  // namespace engine
