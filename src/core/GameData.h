// The game data asset: how many level descriptions exist and which layers taps can hit.
#pragma once

#include <cstdint>

#include <string>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/physics/Layers.h"

class GameData : public engine::DataAsset<GameData> {
public:
    // A layer the game names, so data can refer to it by name.
    struct LayerName {
        std::int32_t layer = 0;
        std::string name;
        static void Reflect(engine::RecordBuilder<LayerName>& r) {
            r.Field(PELLA_FIELD(LayerName, layer), {0, 31});
            r.Field(PELLA_FIELD(LayerName, name));
        }
    };

    // Each level gets a button in the level list, so the count is bounded.
    static constexpr std::int32_t kMostLevels = 10'000;
    std::int32_t totalLevels = 1;
    // The layers taps can hit.
    engine::LayerMask interactableLayer;
    std::vector<LayerName> layerNames;

    static void Reflect(engine::RecordBuilder<GameData>& r) {
        r.Field(PELLA_FIELD(GameData, totalLevels), {1, kMostLevels});
        r.Field(PELLA_FIELD(GameData, interactableLayer));
        r.Field(PELLA_FIELD(GameData, layerNames));
    }
};
