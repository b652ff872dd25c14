/*
 * Registers the marker for reflection without fields, as it holds none.
 */
#include "platform/render/StaticMarker.h"

#include "platform/engine/Reflection.h"

namespace engine {

PELLA_REFLECT(StaticMarker) {}

}  // namespace engine
