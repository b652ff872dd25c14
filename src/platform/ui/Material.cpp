/*
 * Finds and stores a material's named integer properties by a linear search through one vector,
 * and lists the fields of both records for reflection.
 */
#include "platform/ui/Material.h"

#include <algorithm>

namespace engine {

void UiMaterial::IntProperty::Reflect(RecordBuilder<IntProperty>& r) {
    r.Field(PELLA_FIELD(IntProperty, name));
    r.Field(PELLA_FIELD(IntProperty, value));
}

void UiMaterial::Reflect(RecordBuilder<UiMaterial>& r) { r.Field(PELLA_FIELD(UiMaterial, intProperties)); }

// An absent name gives nullopt, which differs from a property stored as 0. Were a name listed
// twice, the first entry would answer, and SetInt would change that same entry.
std::optional<int> UiMaterial::GetInt(std::string_view name) const {
    auto it =
        std::find_if(intProperties.begin(), intProperties.end(), [&](const IntProperty& p) { return p.name == name; });
    if (it == intProperties.end()) return std::nullopt;
    return it->value;
}

void UiMaterial::SetInt(std::string_view name, int value) {
    auto it =
        std::find_if(intProperties.begin(), intProperties.end(), [&](const IntProperty& p) { return p.name == name; });
    if (it != intProperties.end())
        it->value = value;
    else
        intProperties.push_back({std::string(name), value});
}

}  // namespace engine
