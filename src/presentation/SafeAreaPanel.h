// SafeAreaPanel: keeps a stretched panel clear of the screen's unsafe bottom and left edges by
// moving its lower-left anchor to the safe area's lower-left corner. The upper-right anchor stays
// as configured.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Signal.h"
#include "platform/ui/RectTransform.h"

class SafeAreaPanel final : public engine::Behaviour {
    PELLA_COMPONENT(SafeAreaPanel, engine::Behaviour)

public:
    engine::Ref<engine::RectTransform> _rectTransform;

    // `safeArea` in screen pixels.
    void RefreshPanel(engine::Rect safeArea);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Connection safeAreaChanged_;
};
