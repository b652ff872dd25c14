/*
 * Gives AudioListener its reflection entry, with no fields or operations.
 */
#include "platform/audio/AudioListener.h"

#include "platform/engine/Reflection.h"

namespace engine {

PELLA_REFLECT(AudioListener) {}

}  // namespace engine
