// Builds a frame's draw list from the engine's state: the stage through the stage camera, then the
// user interface on its canvases, then the overlays (the ad screen, the toast, then every ScreenOverlay). Backends
// call it once a frame and draw what it returns; it never touches a backend.
//
// Stage: every active, enabled SpriteRenderer and ShapeRenderer in the loaded scenes, through
// Camera::main(), sorted by order, then farther from the camera first, ties in scene order. An
// object whose centre is outside the camera's clip planes is not drawn. The frame is cleared to
// that camera's background colour (black without a camera).
//
// Lighting (LightmapSettings): a renderer whose lightmapIndex names an entry of the global lightmap
// list has its vertex colours multiplied by that lightmap's light where each vertex lies (a
// rectangle is drawn as a grid so light can pool inside it); any other stage renderer is tinted
// whole by the light probe nearest to its centre, as seen from the camera. A renderer's material
// multiplies its colour in, and an "Unlit/Color" material leaves the picture out. With lighting
// switched off (--no-lighting) neither lightmaps nor tints apply.
//
// User interface: elements in canvas draw order (see Canvas.h); an element's Image, then its
// Text. A Button tints the Image on its object: darker while the pointer is held over it, faded
// while it is not interactable.
#pragma once

#include "platform/render/DrawList.h"

namespace engine {

class Engine;

// The colour factors of a button's looks, multiplied into its image's colour.
inline constexpr Color kButtonPressedTint{0.78f, 0.78f, 0.78f, 1};
inline constexpr Color kButtonDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

DrawList ComposeFrame(Engine& engine);

// The sections of ComposeFrame, for backends and tools that want only part of a frame.
void ComposeStage(Engine& engine, DrawList& list);
void ComposeCanvas(Engine& engine, DrawList& list);
void ComposeOverlays(Engine& engine, DrawList& list);

}  // namespace engine
