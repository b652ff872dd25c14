// The heroine's outfits: every list switch shows exactly one entry (or none), presets pick the
// entries, and the outfit's bones take the reference bones' local poses.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PresentationFixtures.h"
#include "platform/EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "presentation/PellaCustomization.h"

namespace {

using namespace engine;
using presentation_testing::Build;

// The part lists and their sizes, in the order the snapshot shows them.
struct PartList {
    const char* field;
    int size;
    // Entries take consecutive ids from here, so hats become 30 and 31. The starts are ten apart,
    // so a list of more than ten entries would run into the next one's ids.
    int firstId;
};
// Snapshot pairs these rows by position with its own array of lists, so a row added or moved here
// has to be added or moved there too.
constexpr PartList kLists[] = {{"hairs", 4, 10}, {"Dress", 3, 20}, {"hats", 2, 30}, {"FaceItem", 2, 40},
                               {"shoes", 2, 50}, {"other", 2, 60}, {"skin", 2, 70}};

// A heroine whose parts are all showing, with presets: head items by HeadAccessories value (only
// FedoraHat points past hair 0), dresses Default and Graduation (the second is hairs 2, dress 1,
// no hat, shoes 0, no other, skin 0), and face items up to Glasses2 (glasses 1).
std::string OutfitDocument() {
    // One pass fills two strings: the id lists for the component's fields and the child objects
    // those ids refer to. Hats give "hats": [30, 31] in one, and children named hats0 and hats1 in
    // the other.
    std::string children, lists;
    for (const PartList& list : kLists) {
        lists += std::string(lists.empty() ? "" : ", ") + "\"" + list.field + "\": [";
        for (int i = 0; i < list.size; ++i) {
            const int id = list.firstId + i;
            lists += (i ? ", " : "") + std::to_string(id);
            // Each child ends in a comma, and the very last comma is cut off when the document is
            // put together.
            children += R"({"id": )" + std::to_string(id) + R"(, "name": ")" + list.field + std::to_string(i) + "\"},";
        }
        lists += "]";
    }
    // Presets are found by their position in each table, so the unnamed entries are fillers that
    // put fedora at 6 and the second glasses at 3. The dType value is only stored here; nothing is
    // switched until a method is called.
    return R"({"objects": [{"id": 1, "name": "Pella", "components": [{"type": "PellaCustomization", "fields": {
        "isDontDestroyable": false, )" +
           lists + R"(,
        "HeadItemConfig": [{"name": "custom", "HeadItemIndex": 0}, {"name": "default", "HeadItemIndex": 0},
            {"HeadItemIndex": 0}, {"HeadItemIndex": 0}, {"HeadItemIndex": 0}, {"HeadItemIndex": 0},
            {"name": "fedora", "HeadItemIndex": 3}],
        "dressConfig": [
            {"name": "default", "hairsIndex": 0, "dressIndex": 0, "hatIndex": 0, "shoesIndex": 0, "otherIndex": 0, "skinIndex": 0},
            {"name": "graduation", "hairsIndex": 2, "dressIndex": 1, "hatIndex": -1, "shoesIndex": 0, "otherIndex": -1, "skinIndex": 0}],
        "dType": "Graduation",
        "FaceItemConfig": [{"FaceItemIndex": 0}, {"FaceItemIndex": 0}, {"FaceItemIndex": 0}, {"FaceItemIndex": 1}]}}],
      "children": [)" +
           children.substr(0, children.size() - 1) + "]}]}";
}

// "hairs=1111 Dress=111 ..." : 1 for each active entry.
std::string Snapshot(const PellaCustomization& outfit) {
    // Must keep the order of kLists, because the loop takes the field name from one array and the
    // parts from the other at the same position.
    const PellaCustomization::Objects* lists[] = {&outfit.hairs, &outfit.Dress, &outfit.hats, &outfit.FaceItem,
                                                  &outfit.shoes, &outfit.other, &outfit.skin};
    std::string out;
    for (std::size_t l = 0; l < std::size(kLists); ++l) {
        out += std::string(l ? " " : "") + kLists[l].field + "=";
        // Reads each part's own active flag, so the string shows what the switches set on the
        // parts themselves.
        for (const auto& part : *lists[l]) out += part->activeSelf() ? '1' : '0';
    }
    return out;
}

struct SwitchCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::function<void(PellaCustomization&)> act;
    const char* expected;
};

// Each case starts with every part showing, so a list still full of ones was not touched. For
// Graduation, hairs index 2 gives 0010, dress 1 gives 010, shoes and skin 0 give 10, and -1 for
// the hat and other turns those lists off entirely. FaceItem has no index in a dress preset and
// stays at 11.
const SwitchCase kSwitchCases[] = {
    {"GraduationPresetLeavesTheGlasses", [](PellaCustomization& p) { p.SetDress(DressTypes::Graduation); },
     "hairs=0010 Dress=010 hats=00 FaceItem=11 shoes=10 other=00 skin=10"},
    {"EditorSwitchAppliesTheChosenDress", [](PellaCustomization& p) { p.EditorSwitchDress(); },
     "hairs=0010 Dress=010 hats=00 FaceItem=11 shoes=10 other=00 skin=10"},
    {"HeadItemTouchesOnlyTheHairs", [](PellaCustomization& p) { p.SetHeadITem(HeadAccessories::FedoraHat); },
     "hairs=0001 Dress=111 hats=11 FaceItem=11 shoes=11 other=11 skin=11"},
    {"PlainDressTurnsOffTheExtras", [](PellaCustomization& p) { p.SetNormalDress(); },
     "hairs=1000 Dress=100 hats=00 FaceItem=11 shoes=00 other=00 skin=00"},
    {"IndicesOutsideTheListsTurnThemOff",
     [](PellaCustomization& p) {
         // After the name come hairs, dress, hat, shoes, other and skin. The 4 and the 2 are one
         // past the end of the four hairs and two hats, and -1 and -7 lie below zero; all four
         // turn their list off. The valid 1 and 0 that follow still give 01 and 10.
         p.SetNormalDress({"odd", 4, -1, 2, -7, 1, 0});
     },
     "hairs=0000 Dress=000 hats=00 FaceItem=11 shoes=00 other=01 skin=10"},
    {"FaceItemPresetTouchesOnlyTheGlasses", [](PellaCustomization& p) { p.SetFaceItem(FaceAccessories::Glasses2); },
     "hairs=1111 Dress=111 hats=11 FaceItem=01 shoes=11 other=11 skin=11"},
    {"PlainHeadAndFaceItemsShowTheFirstEntry",
     [](PellaCustomization& p) {
         p.SetNormalHeadItem();
         p.SetNormalFaceItem();
     },
     "hairs=1000 Dress=111 hats=11 FaceItem=10 shoes=11 other=11 skin=11"},
    {"PresetsOutsideTheirTablesChangeNothing",
     [](PellaCustomization& p) {
         // Four calls in a row must leave everything showing: a preset that cannot be found is
         // ignored as a whole, unlike an index outside a list, which hides that list's parts.
         p.SetDress(DressTypes::Date);
         p.SetDress(DressTypes::Custom);
         p.SetHeadITem(HeadAccessories::Hair3);
         p.SetFaceItem(FaceAccessories::Glasses3);
     },
     "hairs=1111 Dress=111 hats=11 FaceItem=11 shoes=11 other=11 skin=11"},
};

class OutfitSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(OutfitSwitch, ShowsExactlyTheChosenEntries) {
    engine::testing::CapturedLog log;
    Engine engine({});
    GameObject* pella = Build(OutfitDocument());
    ASSERT_NE(pella, nullptr);
    auto* outfit = pella->GetComponent<PellaCustomization>();
    // Shows that building the heroine does not apply the stored Graduation dress. Without this
    // check, the cases that expect that outfit could pass before their action ran.
    ASSERT_EQ(Snapshot(*outfit), "hairs=1111 Dress=111 hats=11 FaceItem=11 shoes=11 other=11 skin=11");
    GetParam().act(*outfit);
    EXPECT_EQ(Snapshot(*outfit), GetParam().expected);
}

// Names each test after its case, so a failure reports the preset and not just a position in the
// table.
INSTANTIATE_TEST_SUITE_P(Presets, OutfitSwitch, ::testing::ValuesIn(kSwitchCases),
                         [](const ::testing::TestParamInfo<SwitchCase>& c) { return std::string(c.param.name); });

TEST(PellaCustomization, PresetOutsideItsTableSaysSo) {
    engine::testing::CapturedLog log;
    Engine engine({});
    GameObject* pella = Build(OutfitDocument());
    ASSERT_NE(pella, nullptr);
    pella->GetComponent<PellaCustomization>()->SetDress(DressTypes::Date);
    ASSERT_EQ(log.Warnings().size(), 1u);
    // Date has the value 3 while the dress table holds only entries 0 and 1. The message has to
    // give both the number asked for and the table's size.
    EXPECT_NE(log.Warnings()[0].find("SetDress: no preset 3 (the table has 2)"), std::string::npos);
}

TEST(PellaCustomization, ScriptsAndSignalsPickPresetsByNumber) {
    engine::testing::CapturedLog log;
    Engine engine({});
    GameObject* pella = Build(OutfitDocument());
    ASSERT_NE(pella, nullptr);
    auto* outfit = pella->GetComponent<PellaCustomization>();
    // The bare number 1 has to pick the same preset as DressTypes::Graduation, so the snapshot
    // matches that case in the table above.
    ASSERT_TRUE(CallOperation(*outfit, "SetDress", OpArg{1}));
    EXPECT_EQ(Snapshot(*outfit), "hairs=0010 Dress=010 hats=00 FaceItem=11 shoes=10 other=00 skin=10");
    // The shared instance must be this component even though isDontDestroyable is false.
    EXPECT_EQ(&PellaCustomization::Instance(), outfit);
}

TEST(PellaCustomization, ResetBonesCopiesEachReferencePoseOntoItsTarget) {
    Engine engine({});
    GameObject* root = Build(R"({"objects": [{"id": 1, "name": "Pella",
      "components": [{"type": "PellaCustomization", "fields": {"isDontDestroyable": false,
        "refBone": [2, 3, 4], "targetBone": [5, 6, 7, 8]}}],
      "children": [
        {"id": 2, "name": "RefHips", "transform": {"position": [1, 2, 3], "rotation": [0, 0, 30], "scale": [2, 2, 2]}},
        {"id": 3, "name": "RefSpine", "transform": {"position": [0, 1, 0], "rotation": [10, 0, 0]}},
        {"id": 4, "name": "RefHead", "transform": {"position": [0, 0.5, 0], "scale": [1, 3, 1]}},
        {"id": 5, "name": "Hips", "children": [{"id": 6, "name": "Spine", "children": [{"id": 7, "name": "Head"}]}]},
        {"id": 8, "name": "Extra", "transform": {"position": [9, 9, 9]}}]}]})");
    ASSERT_NE(root, nullptr);
    auto* outfit = root->GetComponent<PellaCustomization>();
    // The reference bones are siblings under the root, while Hips, Spine and Head are nested in
    // each other. Copying local values keeps each bone relative to its parent; with world poses,
    // the double scale and 30 degree turn of RefHips would change what Spine needs as its local
    // pose.
    outfit->ResetBones();
    // Covers the three pairs that exist. The target list is one longer than the reference list, so
    // the copy has to stop at the shorter of the two.
    for (int i = 0; i < 3; ++i) {
        const Transform* from = outfit->refBone[i].Get();
        const Transform* to = outfit->targetBone[i].Get();
        EXPECT_EQ(to->localPosition(), from->localPosition()) << i;
        EXPECT_EQ(to->localRotation(), from->localRotation()) << i;
        EXPECT_EQ(to->localScale(), from->localScale()) << i;
    }
    // The fourth target has no reference bone: it keeps its pose.
    EXPECT_EQ(outfit->targetBone[3]->localPosition(), (Vector3{9, 9, 9}));
}

}  // namespace

namespace {

TEST(PellaCustomization, TheRegistryHoldsTheOutfitAndRefusesAnythingElse) {
    // Installed before the build, because the refused reference is reported while the scene is
    // being built.
    engine::testing::CapturedLog log;
    engine::Engine engine({});
    // A reference is written as an object's id and resolved to the component of the field's type
    // on that object. Id 3 carries a PellaCustomization, while id 4 is the second registry's own
    // object and has none.
    engine::GameObject* root = presentation_testing::Build(R"({"objects": [{"id": 1, "name": "Scene", "children": [
      {"id": 2, "name": "Registry", "components": [{"type": "References", "fields": {"isDontDestroyable": false,
         "pellaCustomization": 3}}]},
      {"id": 3, "name": "Pella", "components": [{"type": "PellaCustomization", "fields": {"isDontDestroyable": false}}]},
      {"id": 4, "name": "Impostor", "components": [{"type": "CharacterAnimation"}, {"type": "References",
         "fields": {"isDontDestroyable": false, "pellaCustomization": 4}}]}]}]})");
    ASSERT_NE(root, nullptr);
    auto* registry = presentation_testing::Child(root, "Registry")->GetComponent<References>();
    EXPECT_EQ(registry->pellaCustomization.Get(),
              presentation_testing::Child(root, "Pella")->GetComponent<PellaCustomization>());
    auto* second = presentation_testing::Child(root, "Impostor")->GetComponent<References>();
    // The field stays null instead of holding a component of the wrong type. The single error
    // names the field and the type found there, and the good reference adds none.
    EXPECT_EQ(second->pellaCustomization.Get(), nullptr);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("pellaCustomization is a CharacterAnimation"), std::string::npos);
}

}  // namespace
