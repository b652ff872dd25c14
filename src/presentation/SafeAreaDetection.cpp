/*
 * Polls the screen's safe area every frame and emits a signal only when it differs from the stored
 * one; Awake's first reading raises nothing.
 */
#include "presentation/SafeAreaDetection.h"

#include "platform/engine/RectCodec.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Screen.h"

using namespace engine;

PELLA_REFLECT(SafeAreaDetection) { t.Field(PELLA_FIELD(SafeAreaDetection, _safeArea)); }

void SafeAreaDetection::Awake() { _safeArea = Screen::safeArea(); }

void SafeAreaDetection::Update() {
    const Rect now = Screen::safeArea();
    if (now == _safeArea) return;
    _safeArea = now;
    onSafeAreaChanged_->Emit(now);
}
