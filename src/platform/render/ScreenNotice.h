// What the player is told when the game cannot show what it should (a first scene with nothing in
// it, a level that cannot be built): a notice over everything else instead of a silent black
// screen. Its heading is a text of config/notices.json in the assets, looked up by key; below it,
// smaller, the reason as the log gives it. The callers log the reason themselves, so standard
// error says the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/render/ScreenOverlay.h"

namespace engine {

class Engine;

class ScreenNotice final : public ScreenOverlay {
public:
    struct Shown {
        std::string heading;  // empty when the texts do not have the key
        std::string detail;
    };

    // Shows until Clear or the next Show.
    void Show(std::string_view key, const std::string& detail);
    void Clear() { shown_.reset(); }
    const std::optional<Shown>& shown() const { return shown_; }

    void AddOverlay(DrawList& list) const override;

private:
    std::optional<Shown> shown_;
};

ScreenNotice& InstallScreenNotice(Engine& engine);

// On the running engine's notice when one is installed; nothing otherwise.
void ShowScreenNotice(std::string_view key, const std::string& detail);
void ClearScreenNotice();

}  // namespace engine
