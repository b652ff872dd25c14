/*
 * Turns the safe area's pixel corner into an anchor, once on waking and again on each change
 * signalled while the component is enabled.
 */
#include "presentation/SafeAreaPanel.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/Screen.h"
#include "presentation/SafeAreaDetection.h"

using namespace engine;

PELLA_REFLECT(SafeAreaPanel) { t.Field(PELLA_FIELD(SafeAreaPanel, _rectTransform)); }

void SafeAreaPanel::Awake() {
    _rectTransform = GetComponent<RectTransform>();
    RefreshPanel(Screen::safeArea());
}

void SafeAreaPanel::OnEnable() {
    safeAreaChanged_ = SafeAreaDetection::OnSafeAreaChanged().Connect(this, &SafeAreaPanel::RefreshPanel);
}

void SafeAreaPanel::OnDisable() { safeAreaChanged_.Disconnect(); }

void SafeAreaPanel::RefreshPanel(Rect safeArea) {
    RectTransform* rect = _rectTransform.Get();
    const Vector2 screen = Screen::size();
    if (!rect || !(screen.x > 0) || !(screen.y > 0)) return;
    // Pixels become fractions of the screen: a safe area starting at (0, 90) on a 1080 by 1800
    // screen gives (0, 0.05).
    rect->anchorMin = {safeArea.x / screen.x, safeArea.y / screen.y};
}
