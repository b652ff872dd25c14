/*
 * Registers a scenario's required item kind and cutscene for reflection.
 */
#include "interaction/ItemDropScenarios.h"

void ItemDropScenarios::Reflect(engine::RecordBuilder<ItemDropScenarios>& r) {
    r.Field("requiredItemType", &ItemDropScenarios::requiredItemType);
    r.Field("timeline", &ItemDropScenarios::timeline);
}
