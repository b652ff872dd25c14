/*
 * Walks the engine's objects and collects the sprite names of their SpriteRenderer and Image
 * components. Empty names are skipped, and the set keeps a name shared by several components once.
 */
#include "platform/backend/sdl/SceneSprites.h"

#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

namespace engine::sdl {

std::set<std::string> SceneSprites(Engine& engine) {
    std::set<std::string> sprites;
    engine.ForEachObject([&](GameObject& object) {
        for (const SpriteRenderer* renderer : object.GetComponents<SpriteRenderer>())
            if (!renderer->sprite.empty()) sprites.insert(renderer->sprite);
        for (const Image* image : object.GetComponents<Image>())
            if (!image->sprite.empty()) sprites.insert(image->sprite);
    });
    return sprites;
}

}  // namespace engine::sdl
