/*
 * Turns a preset into visible parts. An enum value, given by the caller or taken from HeadType,
 * dType or FItemType, picks an entry of its table through PresetAt, and the indices in that entry
 * go to ShowOnly, which switches the objects of one list. The overloads without a preset use fixed
 * indices instead. Head items and dresses both drive the hairs list, so whichever is set last
 * decides what shows there. ResetBones stands apart from all this and only copies bone transforms.
 */
#include "presentation/PellaCustomization.h"

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

using namespace engine;

void HeadItemConfiguration::Reflect(RecordBuilder<HeadItemConfiguration>& r) {
    r.Field(PELLA_FIELD(HeadItemConfiguration, name));
    r.Field(PELLA_FIELD(HeadItemConfiguration, HeadItemIndex));
}

void DressConfiguration::Reflect(RecordBuilder<DressConfiguration>& r) {
    r.Field(PELLA_FIELD(DressConfiguration, name));
    r.Field(PELLA_FIELD(DressConfiguration, hairsIndex));
    r.Field(PELLA_FIELD(DressConfiguration, dressIndex));
    r.Field(PELLA_FIELD(DressConfiguration, hatIndex));
    r.Field(PELLA_FIELD(DressConfiguration, shoesIndex));
    r.Field(PELLA_FIELD(DressConfiguration, otherIndex));
    r.Field(PELLA_FIELD(DressConfiguration, skinIndex));
}

void FaceItemConfiguration::Reflect(RecordBuilder<FaceItemConfiguration>& r) {
    r.Field(PELLA_FIELD(FaceItemConfiguration, name));
    r.Field(PELLA_FIELD(FaceItemConfiguration, FaceItemIndex));
}

// Operations are registered under strings, and callers outside the code use them by name. Renaming
// a method must therefore leave its string as it is, including the spelling of "SetHeadITem".
PELLA_REFLECT(PellaCustomization) {
    ReflectSingleton(t);
    t.Field(PELLA_FIELD(PellaCustomization, hairs));
    t.Field(PELLA_FIELD(PellaCustomization, Dress));
    t.Field(PELLA_FIELD(PellaCustomization, hats));
    t.Field(PELLA_FIELD(PellaCustomization, FaceItem));
    t.Field(PELLA_FIELD(PellaCustomization, shoes));
    t.Field(PELLA_FIELD(PellaCustomization, other));
    t.Field(PELLA_FIELD(PellaCustomization, skin));
    t.Field(PELLA_FIELD(PellaCustomization, refBone));
    t.Field(PELLA_FIELD(PellaCustomization, targetBone));
    t.Field(PELLA_FIELD(PellaCustomization, HeadItemConfig));
    t.Field(PELLA_FIELD(PellaCustomization, HeadType));
    t.Field(PELLA_FIELD(PellaCustomization, dressConfig));
    t.Field(PELLA_FIELD(PellaCustomization, dType));
    t.Field(PELLA_FIELD(PellaCustomization, FaceItemConfig));
    t.Field(PELLA_FIELD(PellaCustomization, FItemType));
    t.Operation("SetHeadITem", &PellaCustomization::SetHeadITem);
    // The cast picks the overload that takes no preset, since the bare name stands for two
    // methods.
    t.Operation("SetNormalHeadItem",
                static_cast<void (PellaCustomization::*)()>(&PellaCustomization::SetNormalHeadItem));
    t.Operation("SetDress", &PellaCustomization::SetDress);
    t.Operation("SetNormalDress", static_cast<void (PellaCustomization::*)()>(&PellaCustomization::SetNormalDress));
    t.Operation("SetFaceItem", &PellaCustomization::SetFaceItem);
    t.Operation("SetNormalFaceItem",
                static_cast<void (PellaCustomization::*)()>(&PellaCustomization::SetNormalFaceItem));
    t.Operation("EditorSwitchHeadItem", &PellaCustomization::EditorSwitchHeadItem);
    t.Operation("EditorSwitchDress", &PellaCustomization::EditorSwitchDress);
    t.Operation("EditorSwitchFaceItem", &PellaCustomization::EditorSwitchFaceItem);
    t.Operation("ResetBones", &PellaCustomization::ResetBones);
}

namespace {

// The preset at `value` of `table`, or null (with one log line) when the table has none there.
template <class Config, class E>
const Config* PresetAt(const std::vector<Config>& table, E value, const char* operation) {
    // A signed, wide type keeps a negative value such as DressTypes::Custom (-1) negative, so the
    // range test rejects it instead of letting it wrap to a huge index.
    const auto index = static_cast<long long>(value);
    if (index >= 0 && index < static_cast<long long>(table.size())) return &table[static_cast<std::size_t>(index)];
    LogWarning(std::string("PellaCustomization.") + operation + ": no preset " + std::to_string(index) +
               " (the table has " + std::to_string(table.size()) + ")");
    return nullptr;
}

}  // namespace

// With index 2 and four entries, entry 2 goes on and 0, 1 and 3 go off. With -1 no position
// matches and the whole list is hidden. A missing object is skipped but still takes up its
// position, so the indices in the presets stay valid.
void PellaCustomization::ShowOnly(const Objects& list, int index) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (GameObject* part = list[i].Get()) part->SetActive(static_cast<int>(i) == index);
}

// HeadAccessories::Custom is 0 and so reads the first row of the table, unlike DressTypes::Custom,
// which lies outside its own.
void PellaCustomization::SetHeadITem(HeadAccessories HeadItemType) {
    if (const auto* config = PresetAt(HeadItemConfig, HeadItemType, "SetHeadITem")) SetNormalHeadItem(*config);
}

// Only hairs changes. A hat shown from the hats list by an earlier dress stays on.
void PellaCustomization::SetNormalHeadItem(const HeadItemConfiguration& config) {
    ShowOnly(hairs, config.HeadItemIndex);
}

void PellaCustomization::SetNormalHeadItem() { ShowOnly(hairs, 0); }

// DressTypes::Custom ends here with the log line, and the parts shown stay as they are.
void PellaCustomization::SetDress(DressTypes dressType) {
    if (const auto* config = PresetAt(dressConfig, dressType, "SetDress")) SetNormalDress(*config);
}

// Sets every part list except FaceItem, so glasses and the like survive a change of dress. An
// index of -1 in the preset means that nothing from that list is shown.
void PellaCustomization::SetNormalDress(const DressConfiguration& config) {
    ShowOnly(hairs, config.hairsIndex);
    ShowOnly(Dress, config.dressIndex);
    ShowOnly(hats, config.hatIndex);
    ShowOnly(shoes, config.shoesIndex);
    ShowOnly(other, config.otherIndex);
    ShowOnly(skin, config.skinIndex);
}

// The same indices as a default DressConfiguration: the first hair and dress, and nothing from the
// other four lists. It doesn't read dressConfig, so it works even when that table is empty.
void PellaCustomization::SetNormalDress() {
    ShowOnly(hairs, 0);
    ShowOnly(Dress, 0);
    ShowOnly(hats, -1);
    ShowOnly(shoes, -1);
    ShowOnly(other, -1);
    ShowOnly(skin, -1);
}

void PellaCustomization::SetFaceItem(FaceAccessories FaceItemType) {
    if (const auto* config = PresetAt(FaceItemConfig, FaceItemType, "SetFaceItem")) SetNormalFaceItem(*config);
}

void PellaCustomization::SetNormalFaceItem(const FaceItemConfiguration& config) {
    ShowOnly(FaceItem, config.FaceItemIndex);
}

// Shows the first face item rather than hiding them all, and needs no preset table.
void PellaCustomization::SetNormalFaceItem() { ShowOnly(FaceItem, 0); }

// These three take no argument and read the chosen preset from its field. Changing the field alone
// shows nothing new until the matching operation is run.
void PellaCustomization::EditorSwitchHeadItem() { SetHeadITem(HeadType); }
void PellaCustomization::EditorSwitchDress() { SetDress(dType); }
void PellaCustomization::EditorSwitchFaceItem() { SetFaceItem(FItemType); }

void PellaCustomization::ResetBones() {
    if (refBone.size() != targetBone.size())
        LogWarning("PellaCustomization.ResetBones: " + std::to_string(refBone.size()) + " reference bones but " +
                   std::to_string(targetBone.size()) + " target bones; the extra ones are left alone");
    // Unequal lists only cause a warning. With 10 reference bones and 8 target bones, the first 8
    // pairs are still copied.
    const std::size_t pairs = std::min(refBone.size(), targetBone.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        Transform* from = refBone[i].Get();
        Transform* to = targetBone[i].Get();
        if (!from || !to) continue;
        // The values are local, so the two bones coincide in the world only if their parents do
        // too.
        to->SetLocalScale(from->localScale());
        to->SetLocalPosition(from->localPosition());
        to->SetLocalRotation(from->localRotation());
    }
}
