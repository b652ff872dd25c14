// The game data asset: how many level descriptions exist and which layers taps can hit.
#pragma once

#include <cstdint>

#include "platform/engine/Reflection.h"

class GameData : public engine::DataAsset<GameData> {
public:
    std::int32_t totalLevels = 1;
    // Bit mask of layers; bit n is layer n.
    std::int32_t interactableLayer = 0;

    static void Reflect(engine::RecordBuilder<GameData>& r) {
        r.Field("totalLevels", &GameData::totalLevels);
        r.Field("interactableLayer", &GameData::interactableLayer);
    }
};
