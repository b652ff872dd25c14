#include "platform/render/VirtualCamera.h"

#include "platform/engine/Reflection.h"

namespace engine {

PELLA_REFLECT(VirtualCamera) {
    t.Field(PELLA_FIELD(VirtualCamera, priority))
        .Field(PELLA_FIELD(VirtualCamera, orthographicSize))
        .Field(PELLA_FIELD(VirtualCamera, fieldOfView));
}

namespace {
// Never reset: only the order between cameras matters, and it stays right across engines.
std::uint64_t activations = 0;
}  // namespace

void VirtualCamera::OnEnable() { activationOrder_ = ++activations; }

}  // namespace engine
