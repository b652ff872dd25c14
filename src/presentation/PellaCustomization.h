// PellaCustomization: the heroine's interchangeable parts. Each part list (hair and head items,
// dresses, hats, face items, shoes, other accessories, skins) shows exactly one entry, chosen by
// index or through a named preset; and the outfit's bones can be snapped onto the body's bones.
//
// Nothing in the code calls these operations: cutscene signals, buttons and level data do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/GenericSingletonClass.h"
#include "platform/engine/EnumNames.h"
#include "platform/engine/Transform.h"

enum class DressTypes : std::int32_t { Custom = -1, Default = 0, Graduation = 1, Casual = 2, Date = 3 };

enum class HeadAccessories : std::int32_t {
    Custom = 0,
    Default = 1,
    BaseBallHat = 2,
    BoaterHat = 3,
    BucketHat = 4,
    DeerStalkerHat = 5,
    FedoraHat = 6,
    Hair1 = 7,
    Hair2 = 8,
    Hair3 = 9
};

enum class FaceAccessories : std::int32_t { Custom = 0, Default = 1, Glasses1 = 2, Glasses2 = 3, Glasses3 = 4 };

template <>
struct engine::EnumNames<DressTypes> {
    static constexpr std::pair<DressTypes, const char*> kValues[] = {{DressTypes::Custom, "Custom"},
                                                                     {DressTypes::Default, "Default"},
                                                                     {DressTypes::Graduation, "Graduation"},
                                                                     {DressTypes::Casual, "Casual"},
                                                                     {DressTypes::Date, "Date"}};
};

template <>
struct engine::EnumNames<HeadAccessories> {
    static constexpr std::pair<HeadAccessories, const char*> kValues[] = {
        {HeadAccessories::Custom, "Custom"},
        {HeadAccessories::Default, "Default"},
        {HeadAccessories::BaseBallHat, "BaseBallHat"},
        {HeadAccessories::BoaterHat, "BoaterHat"},
        {HeadAccessories::BucketHat, "BucketHat"},
        {HeadAccessories::DeerStalkerHat, "DeerStalkerHat"},
        {HeadAccessories::FedoraHat, "FedoraHat"},
        {HeadAccessories::Hair1, "Hair1"},
        {HeadAccessories::Hair2, "Hair2"},
        {HeadAccessories::Hair3, "Hair3"}};
};

template <>
struct engine::EnumNames<FaceAccessories> {
    static constexpr std::pair<FaceAccessories, const char*> kValues[] = {{FaceAccessories::Custom, "Custom"},
                                                                          {FaceAccessories::Default, "Default"},
                                                                          {FaceAccessories::Glasses1, "Glasses1"},
                                                                          {FaceAccessories::Glasses2, "Glasses2"},
                                                                          {FaceAccessories::Glasses3, "Glasses3"}};
};

struct HeadItemConfiguration {
    std::string name;
    std::int32_t HeadItemIndex = 0;
    static void Reflect(engine::RecordBuilder<HeadItemConfiguration>& r);
};

struct DressConfiguration {
    std::string name;
    std::int32_t hairsIndex = 0;
    std::int32_t dressIndex = 0;
    std::int32_t hatIndex = -1;
    std::int32_t shoesIndex = -1;
    std::int32_t otherIndex = -1;
    std::int32_t skinIndex = -1;
    static void Reflect(engine::RecordBuilder<DressConfiguration>& r);
};

struct FaceItemConfiguration {
    std::string name;
    std::int32_t FaceItemIndex = 0;
    static void Reflect(engine::RecordBuilder<FaceItemConfiguration>& r);
};

class PellaCustomization : public GenericSingletonClass<PellaCustomization> {
    PELLA_COMPONENT(PellaCustomization, engine::Behaviour)

public:
    using Objects = std::vector<engine::Ref<engine::GameObject>>;

    Objects hairs;
    Objects Dress;
    Objects hats;
    Objects FaceItem;
    Objects shoes;
    Objects other;
    Objects skin;
    std::vector<engine::Ref<engine::Transform>> refBone;
    // Same length and order as refBone.
    std::vector<engine::Ref<engine::Transform>> targetBone;
    // Indexed by HeadAccessories value.
    std::vector<HeadItemConfiguration> HeadItemConfig;
    HeadAccessories HeadType = HeadAccessories::Default;
    // Indexed by DressTypes value (Custom, -1, is outside it).
    std::vector<DressConfiguration> dressConfig;
    DressTypes dType = DressTypes::Default;
    // Indexed by FaceAccessories value.
    std::vector<FaceItemConfiguration> FaceItemConfig;
    FaceAccessories FItemType = FaceAccessories::Default;

    // A preset outside its table logs one line and changes nothing.
    void SetHeadITem(HeadAccessories HeadItemType);
    void SetNormalHeadItem(const HeadItemConfiguration& config);
    void SetNormalHeadItem();
    void SetDress(DressTypes dressType);
    void SetNormalDress(const DressConfiguration& config);
    void SetNormalDress();
    void SetFaceItem(FaceAccessories FaceItemType);
    void SetNormalFaceItem(const FaceItemConfiguration& config);
    void SetNormalFaceItem();
    void EditorSwitchHeadItem();
    void EditorSwitchDress();
    void EditorSwitchFaceItem();
    // For each pair, in order: the target bone takes the reference bone's local scale, position
    // and rotation. Pairs beyond the shorter list, or with a bone missing, are skipped.
    void ResetBones();

    // Entry i of `list` active exactly when i == index; an index outside the list turns all off.
    static void ShowOnly(const Objects& list, int index);
};
