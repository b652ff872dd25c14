// Opening one of the build's outside links (terms, privacy policy, rating) from a button.
#pragma once

#include "platform/ui/Localization.h"

#include <string_view>

// Hands `link` to the system's browser. A link that cannot be opened (none in this build, refused
// as unsafe, or nothing to open it with) says so in a toast: the player pressed a button and would
// otherwise see nothing happen. True when the link was handed on.
bool OpenLinkOrSay(std::string_view link);

// Shown when a link cannot be handed on.
extern const engine::ProgramText kLinkNotOpenedToast;
inline constexpr float kLinkNotOpenedToastSeconds = 2.5f;
