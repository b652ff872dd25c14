// Links open in a new tab of the player's browser, which keeps the game's tab as it is.
#pragma once

#include <string>

#include "platform/engine/Application.h"

namespace engine::web {

class WebUrlOpener final : public UrlOpener {
public:
    // False when the browser refused the new tab (a pop-up blocker).
    bool Open(const std::string& url) override;
};

}  // namespace engine::web
