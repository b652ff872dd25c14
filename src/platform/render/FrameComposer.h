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

// How closely a frame follows the stage. A window shows the engine's screen scaled, where a stage
// renderer that moved or changed colour by a sliver of one of its pixels since it was last drawn
// looks as it did; drawn as it was, it leaves the frame as it was, and nothing needs painting. The
// difference never adds up: once a vertex is farther than the tolerance from where it was drawn,
// the renderer is drawn as it is now. With both at 0 (screenshots, tools) every renderer is drawn
// exactly as it is.
//
// With a pixel step, a renderer drawn anew while it moves fast (a pan, a walk: more than two output
// pixels from where it was drawn) is drawn moved by less than half a step, so that its first
// vertex lies on the step's grid: from one frame to the next it then moves by whole output pixels,
// and a painter copies the picture it made of it instead of drawing it again. Once it comes to rest
// it is drawn exactly where it is.
struct ComposeOptions {
    float stagePixels = 0;     // engine screen pixels a drawn vertex may lie from where it is now
    float stageColour = 0;     // and each channel of its colour (0..1) from what it is now
    float stagePixelStep = 0;  // engine screen pixels in one output pixel; 0: no grid
};

DrawList ComposeFrame(Engine& engine, const ComposeOptions& options = {});

// The sections of ComposeFrame, for backends and tools that want only part of a frame.
void ComposeStage(Engine& engine, DrawList& list, const ComposeOptions& options = {});
void ComposeCanvas(Engine& engine, DrawList& list);
void ComposeOverlays(Engine& engine, DrawList& list);

}  // namespace engine
