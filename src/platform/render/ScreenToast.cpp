/*
 * Shows one toast at a time. Show stores the text and the moment it ends; AddOverlay asks
 * currentText whether that moment has passed and, if not, draws the bubble and then the text over
 * it. Nothing clears an expired toast: it simply stops being returned and drawn.
 */
#include "platform/render/ScreenToast.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/engine/Log.h"
#include "platform/render/DrawList.h"

namespace engine {

namespace {

constexpr double kFadeSeconds = 0.25;

double Now() { return Engine::Current().time().unscaledTime; }

}  // namespace

void ScreenToast::Show(const std::string& text, float seconds) {
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.2g", static_cast<double>(seconds));
    Log("toast: \"" + text + "\" for " + duration + " s");
    text_ = text;
    // A negative duration counts as 0, so the toast is over at once.
    until_ = Now() + std::max(0.0f, seconds);
}

std::optional<std::string> ScreenToast::currentText() const {
    if (text_.empty() || Now() >= until_) return std::nullopt;
    return text_;
}

void ScreenToast::AddOverlay(DrawList& list) const {
    if (!currentText()) return;
    // Fades only at the end: with 0.1 s left the opacity is 0.1 / 0.25 = 0.4, and any earlier it
    // stays at 1.
    const float fade = static_cast<float>(std::clamp((until_ - Now()) / kFadeSeconds, 0.0, 1.0));
    const Vector2 screen = list.screenSize();
    // Sized from the screen's width so it reads the same on every window size.
    const float unit = screen.x / 1080.0f;
    const float pixelSize = 40 * unit;
    // An estimate, not a measurement: at 1080 wide, ten bytes of text give 40 x 0.62 x 10 + 96 =
    // 344, and the cap is 864.
    const float width = std::min(screen.x * 0.8f, pixelSize * 0.62f * static_cast<float>(text_.size()) + 96 * unit);
    const float height = pixelSize * 2.2f;
    const Rect box{(screen.x - width) / 2, screen.y * 0.12f, width, height};

    std::vector<DrawVertex> outline;
    const Color bubble{0.12f, 0.12f, 0.12f, 0.85f * fade};
    for (Vector2 p : RoundedRectangleOutline(box.size(), height / 2)) outline.push_back({box.center() + p, bubble, {}});
    list.AddConvexPolygon("", outline);
    list.AddText({text_, box, pixelSize, FontWeight::Bold, TextAlignment::Center, {1, 1, 1, fade}, std::nullopt});
}

ScreenToast& InstallScreenToast(Engine& engine) {
    return static_cast<ScreenToast&>(engine.AddSystem<ToastService>(std::make_unique<ScreenToast>()));
}

}  // namespace engine
