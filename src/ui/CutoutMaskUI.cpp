/*
 * Gives the Image beside it a material that draws only where the stencil differs, and logs an
 * error on waking if there is no Image.
 */
#include "ui/CutoutMaskUI.h"

#include "platform/engine/Log.h"
#include "platform/ui/Image.h"

using namespace engine;

PELLA_REFLECT(CutoutMaskUI) { t.Field(PELLA_FIELD(CutoutMaskUI, material)); }

void CutoutMaskUI::Awake() {
    if (!GetComponent<Image>()) LogError("CutoutMaskUI on '" + gameObject().Path() + "' has no Image to draw");
}

UiMaterial CutoutMaskUI::materialForRendering() const {
    // Changing the copy keeps the serialized field usable as the starting point of every call.
    UiMaterial copy = material;
    copy.SetInt(kStencilComp, kStencilNotEqual);
    return copy;
}
