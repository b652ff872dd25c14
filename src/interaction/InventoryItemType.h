// The kinds of items the player can hold, shared by the inventory, drop scenarios and signals.
#pragma once

#include <cstdint>

#include "platform/engine/EnumNames.h"

enum class InventoryItemType : std::int32_t { None = 0, Item1 = 1, Item2 = 2, Item3 = 3, Item4 = 4 };

template <>
struct engine::EnumNames<InventoryItemType> {
    static constexpr std::pair<InventoryItemType, const char*> kValues[] = {{InventoryItemType::None, "None"},
                                                                            {InventoryItemType::Item1, "Item1"},
                                                                            {InventoryItemType::Item2, "Item2"},
                                                                            {InventoryItemType::Item3, "Item3"},
                                                                            {InventoryItemType::Item4, "Item4"}};
};
