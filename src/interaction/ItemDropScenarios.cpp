/*
 * Registers a scenario's item kind and cutscene with the record builder.
 */
#include "interaction/ItemDropScenarios.h"

void ItemDropScenarios::Reflect(engine::RecordBuilder<ItemDropScenarios>& r) {
    r.Field(PELLA_FIELD(ItemDropScenarios, requiredItemType));
    r.Field(PELLA_FIELD(ItemDropScenarios, timeline));
}
