#include "platform/render/ScreenNotice.h"

#include <algorithm>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrintableText.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Localization.h"

namespace engine {

namespace {

// Read when a notice is shown, not before: the notice is for when the game's own data failed. The
// file holds the English; the language tables have each as "notice.<key>".
std::string Heading(std::string_view key) {
    const std::filesystem::path file = Engine::Current().resources().assetsDir() / "config" / "notices.json";
    Result<Json> texts = ReadJsonObjectFile(file, "config/notices.json");
    if (!texts) {
        LogWarning(texts.error());
        return {};
    }
    const auto it = texts.value().find(std::string(key));
    if (it == texts.value().end() || !it->is_string()) {
        LogWarning("config/notices.json: no text \"" + std::string(key) + "\"");
        return {};
    }
    return LocalizedLine("notice." + std::string(key), it->get<std::string>());
}

}  // namespace

void ScreenNotice::Show(std::string_view key, const std::string& detail) {
    // The reason quotes file names and data; the font is given text only.
    shown_ = Shown{Heading(key), PrintableText(detail)};
}

void ScreenNotice::AddOverlay(DrawList& list) const {
    if (!shown_) return;
    const Vector2 screen = list.screenSize();
    // Sized from the screen's width so it reads the same on every window size.
    const float unit = screen.x / 1080.0f;
    const Rect panel{screen.x * 0.06f, screen.y * 0.36f, screen.x * 0.88f, screen.y * 0.28f};
    std::vector<DrawVertex> outline;
    const Color backdrop{0.1f, 0.1f, 0.12f, 0.92f};
    for (Vector2 p : RoundedRectangleOutline(panel.size(), 40 * unit))
        outline.push_back({panel.center() + p, backdrop, {}});
    list.AddConvexPolygon("", outline);
    const float margin = 48 * unit;
    const Rect inner{panel.x + margin, panel.y + margin, panel.width - 2 * margin, panel.height - 2 * margin};
    const Rect lower{inner.x, inner.y, inner.width, inner.height * 0.6f};
    const Rect upper{inner.x, inner.y + inner.height * 0.6f, inner.width, inner.height * 0.4f};
    const Color white{1, 1, 1, 1};
    if (!shown_->heading.empty())
        list.AddText({shown_->heading, upper, 52 * unit, FontWeight::Bold, TextAlignment::Center, white, std::nullopt});
    list.AddText({shown_->detail,
                  shown_->heading.empty() ? inner : lower,
                  30 * unit,
                  FontWeight::Regular,
                  TextAlignment::Center,
                  {0.85f, 0.85f, 0.85f, 1},
                  std::nullopt});
}

ScreenNotice& InstallScreenNotice(Engine& engine) {
    return engine.AddSystem<ScreenNotice>(std::make_unique<ScreenNotice>());
}

void ShowScreenNotice(std::string_view key, const std::string& detail) {
    if (Engine* engine = Engine::TryCurrent())
        if (auto* notice = engine->GetSystem<ScreenNotice>()) notice->Show(key, detail);
}

void ClearScreenNotice() {
    if (Engine* engine = Engine::TryCurrent())
        if (auto* notice = engine->GetSystem<ScreenNotice>()) notice->Clear();
}

}  // namespace engine
