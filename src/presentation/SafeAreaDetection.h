// SafeAreaDetection: watches the part of the screen clear of notches and rounded corners, and tells
// the panels (SafeAreaPanel) when it changes.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Signal.h"
#include "platform/engine/Statics.h"

class SafeAreaDetection final : public engine::Behaviour {
    PELLA_COMPONENT(SafeAreaDetection, engine::Behaviour)

public:
    using SafeAreaChanged = engine::Signal<engine::Rect>;

    // The last safe area seen, in screen pixels.
    engine::Rect _safeArea{};

    // Raised with the new safe area when the screen's changes.
    static engine::Sink<engine::Rect> OnSafeAreaChanged() { return onSafeAreaChanged_->sink(); }

protected:
    void Awake() override;
    void Update() override;

private:
    static inline engine::Static<SafeAreaChanged> onSafeAreaChanged_{"SafeAreaDetection.OnSafeAreaChanged", {}};
};
