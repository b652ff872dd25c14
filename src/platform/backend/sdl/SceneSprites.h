// The pictures the loaded scenes may draw: every sprite named by a stage renderer or an interface
// image, on active objects or not (a popup, an item, a later screen), so that they can be made
// before they first show.
#pragma once

#include <set>
#include <string>

namespace engine {
class Engine;
}

namespace engine::sdl {

std::set<std::string> SceneSprites(Engine& engine);

}  // namespace engine::sdl
