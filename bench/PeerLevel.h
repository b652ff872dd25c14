// The level the peer engine's benchmark builds and frees, as one of our templates: 200 objects in
// four groups under one root.
//
//   Geometry   36 tiles on a 6 x 6 grid, each with a Pivot and a Socket child
//   Colliders  24 walls and 6 triggers (layer 1), each a plain object with a "Shape" child that
//              carries the box (one of three sizes)
//   Logic      5 repeating timers (behaviours) and 5 animators looping a 2-second, 3-key move,
//              turn and scale of their own object
//   UI         a canvas with a panel image and 16 text labels
//
// `scale` multiplies every group (tiles, colliders, timers, animators, labels), so a level of
// scale k has 6 + 194k objects; the animator's controller is written to a scratch assets folder.
#pragma once

#include <filesystem>

#include "platform/engine/detail/Codec.h"
#include "platform/engine/detail/Json.h"

namespace bench {

// The number of objects in a level of this scale.
inline int PeerLevelObjectCount(int scale) { return 6 + 194 * scale; }

// The scratch assets folder holding the animators' controller: made once per process, removed at
// exit. An engine that builds the level reads its assets from here.
const std::filesystem::path& PeerLevelAssets();

// The level's template file, as JSON.
engine::Json PeerLevel(int scale);

}  // namespace bench
