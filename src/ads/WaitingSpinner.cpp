/*
 * Fades the child images by their distance behind a moving lead position, which is worked out
 * afresh from the elapsed time on each repaint, so uneven frames add no drift.
 */
#include "ads/WaitingSpinner.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"

using namespace engine;

PELLA_REFLECT(WaitingSpinner) { t.Field(PELLA_FIELD(WaitingSpinner, turnSeconds)); }

void WaitingSpinner::OnEnable() {
    startedAt_ = Engine::Current().time().unscaledTime;
    Paint();
}

void WaitingSpinner::Update() { Paint(); }

void WaitingSpinner::Paint() {
    const Transform& transform = gameObject().transform();
    const int count = transform.childCount();
    if (count == 0 || turnSeconds <= 0) return;
    const double turns = (Engine::Current().time().unscaledTime - startedAt_) / turnSeconds;
    // With four children, a one-second turn and 0.3 seconds gone, the lead is 1.2. Child 1 is 0.2
    // behind and gets alpha 0.95; child 2 wraps from -0.8 to 3.2 and gets 0.2.
    const double lead = (turns - std::floor(turns)) * count;
    for (int i = 0; i < count; ++i) {
        Image* image = transform.GetChild(i)->gameObject().GetComponent<Image>();
        if (!image) continue;
        // How far behind the leading dot this one is, in dots: the tail fades out.
        double behind = lead - i;
        if (behind < 0) behind += count;
        image->color.a = static_cast<float>(std::clamp(1.0 - behind / count, 0.15, 1.0));
    }
}
