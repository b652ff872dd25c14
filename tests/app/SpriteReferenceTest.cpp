// Every picture the data names can be drawn: each sprite path written in a JSON file under assets/
// resolves to a file by the same rule the renderer uses. A missing picture only shows at run time
// as one log line and a plain rectangle, so it is caught here instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/detail/JsonFile.h"
#include "platform/render/SpriteFile.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;

// Fields holding a sprite path: "sprite" (stage sprites, images) and "...Sprite" (a collectable's
// inventory picture). Fields of those names holding an object id or null are references to
// objects, not pictures; an empty text is a plain rectangle.
bool NamesASprite(const std::string& key, const engine::Json& value) {
    if (!value.is_string() || value.get<std::string>().empty()) return false;
    return key == "sprite" || (key.size() > 6 && key.ends_with("Sprite"));
}

struct SpriteUse {
    std::string where;  // the field's JSON pointer in its file
    std::string sprite;
};

void CollectSprites(const engine::Json& json, const std::string& where, std::vector<SpriteUse>& out) {
    if (json.is_object()) {
        for (const auto& [key, value] : json.items()) {
            if (NamesASprite(key, value))
                out.push_back({where + "/" + key, value.get<std::string>()});
            else
                CollectSprites(value, where + "/" + key, out);
        }
    } else if (json.is_array()) {
        for (std::size_t i = 0; i < json.size(); ++i) CollectSprites(json[i], where + "/" + std::to_string(i), out);
    }
}

TEST(AssetData, EverySpriteTheDataNamesHasAPicture) {
    const fs::path assets = support::SourceDir() / "assets";
    std::size_t checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string file = fs::relative(entry.path(), assets).string();
        auto json = engine::ReadJsonFile(entry.path(), file);
        ASSERT_TRUE(json.ok()) << json.error();

        std::vector<SpriteUse> uses;
        CollectSprites(json.value(), "", uses);
        for (const SpriteUse& use : uses) {
            ++checked;
            EXPECT_FALSE(engine::FindSpriteFile(assets, use.sprite).empty())
                << file << " " << use.where << ": no picture for \"" << use.sprite << "\" (" << use.sprite
                << ".svg or .png, also looked for under sprites/)";
        }
    }
    // The walk itself must have found the data's pictures, or the check above proved nothing.
    EXPECT_GT(checked, 0u);
}

}  // namespace
