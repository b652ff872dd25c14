// ItemDropScenarios: one way of using an item kind on a stage item, and the cutscene it plays.
#pragma once

#include "interaction/InventoryItemType.h"
#include "platform/engine/Reflection.h"
#include "platform/timeline/PlayableDirector.h"

struct ItemDropScenarios {
    InventoryItemType requiredItemType = InventoryItemType::None;
    // Absent: the item's default cutscene plays instead.
    engine::Ref<engine::PlayableDirector> timeline;

    static void Reflect(engine::RecordBuilder<ItemDropScenarios>& r);
};
