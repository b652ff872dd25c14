// The level checker on a small level made for it (fixtures/level.json: a key, a locked door, two
// cutscenes): the level as written passes, and each broken copy of it in the table below fails
// with a line that names the file, the object, the field and the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/LocalServices.h"
#include "platform/engine/detail/JsonFile.h"
#include "support/AssetsCopy.h"
#include "tools/levelcheck/LevelCheck.h"
#include "tools/levelcheck/LevelRules.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;

// The level the fixtures are written as: one the game plays without tutorials.
constexpr int kLevel = 2;
// Problem lines name the level this way even though the checked file lies in the temporary copy.
constexpr const char* kFile = "assets/Levels/2.json";

// Handed to the checker so that its engines get the local services; with no data folder, nothing
// is stored on disk.
void Services(engine::Engine& e) { app::InstallLocalServices(e, std::nullopt); }

// The checkout's assets, copied once per test program; each case writes its level over Levels/2.
const fs::path& Assets() { return support::AssetsCopy("levelcheck"); }

// Reads the file anew on each call, so a case can change its level without touching the next one.
// It throws because gtest's ASSERT macros cannot be used in a function that returns a value.
Json Fixture() {
    auto json = engine::ReadJsonFile(fs::path(PELLA_SOURCE_DIR) / "tests/tools/fixtures/level.json", "level.json");
    if (!json) throw std::runtime_error(json.error());
    return json.value();
}

// Searches depth first, the node itself before its objects and children, and returns the first
// match or null. The pointer leads into the given level, so adding to an array that holds the
// object can leave it dangling.
Json* FindObject(Json& node, const std::string& name) {
    if (node.is_object() && node.value("name", "") == name) return &node;
    for (const char* list : {"objects", "children"})
        if (node.is_object() && node.contains(list))
            for (Json& child : node[list])
                if (Json* found = FindObject(child, name)) return found;
    return nullptr;
}

// The fields of the first component of `type` on the named object.
Json& Fields(Json& level, const std::string& object, const std::string& type) {
    // A wrong object or component name throws, so a misspelt case fails with a clear message
    // instead of leaving the level unbroken.
    Json* o = FindObject(level, object);
    if (!o) throw std::runtime_error("the fixture has no object " + object);
    for (Json& c : (*o)["components"])
        if (c["type"] == type) {
            // A component written without fields gets an empty object, so the caller can assign
            // through the returned reference and change the level itself.
            if (!c.contains("fields")) c["fields"] = Json::object();
            return c["fields"];
        }
    throw std::runtime_error(object + " has no " + type);
}

// The reference leads into the level, so pushing onto it adds a track. The unlocking cutscene has
// two tracks as written, which is why an added one is reported as tracks[2].
Json& Tracks(Json& level, const std::string& cutscene) {
    return Fields(level, cutscene, "PlayableDirector")["playableAsset"]["tracks"];
}

std::vector<std::string> Lines(const levelcheck::LevelReport& report) {
    std::vector<std::string> lines;
    for (const auto& p : report.problems) lines.push_back(p.Line());
    return lines;
}

// Overwrites the same level file for each case. The temporary stream closes at the end of its
// statement, so the checker reads complete text.
levelcheck::LevelReport Check(const Json& level) {
    std::ofstream(Assets() / "Levels/2.json") << level.dump(1);
    return levelcheck::CheckLevel(Assets(), kLevel, Services);
}

// Each line starts with a line break, so the list begins below the message it is appended to; an
// empty list still prints something readable.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += "\n  " + l;
    return text.empty() ? "\n  (no problems)" : text;
}

// Guards the table below: the unbroken level has to be free of problems, or a broken copy might be
// reported for a fault that was there already. The solution is the list of moves the checker
// found, in playing order.
TEST(LevelCheck, TheFixtureAsWrittenPassesAndIsSolvedByTakingTheKeyToTheDoor) {
    const auto report = Check(Fixture());
    EXPECT_TRUE(report.problems.empty()) << Joined(Lines(report));
    EXPECT_EQ(report.solution, (std::vector<std::string>{"tap Key", "drag 0 Door"}));
    EXPECT_FALSE(report.failingMove);
}

// One way to break the fixture. The name becomes part of a test name, so it may hold only letters,
// digits and underscores and has to be unique in the table.
struct BrokenLevel {
    const char* name;
    std::function<void(Json&)> breakIt;
    // A problem line holds this text.
    const char* expected;
};

// Each entry changes the fixture just enough to cause its fault. The expected text carries the
// object, field or index where it helps to pin the place; indexes count from 0 and refer to the
// level after the change.
const BrokenLevel kBrokenLevels[] = {
    {"ObjectIdThatIsNotInTheFile", [](Json& l) { Fields(l, "Door", "InteractableItem")["defaultTimeline"] = 99; },
     "no object with id 99"},
    {"EnvironmentPieceThatDoesNotExist", [](Json& l) { Fields(l, "Fixture", "Level")["environments"] = {"Gym"}; },
     "unknown value \"Gym\""},
    {"SpriteWithoutAPicture", [](Json& l) { Fields(l, "Key", "SpriteRenderer")["sprite"] = "stage/no_such_picture"; },
     "object 'Fixture/Key' component 'SpriteRenderer' field sprite: no picture \"stage/no_such_picture\""},
    {"InventoryPictureWithoutAPicture", [](Json& l) { Fields(l, "Key", "Collectable")["objSprite"] = "items/nothing"; },
     "object 'Fixture/Key' component 'Collectable' field objSprite: no picture \"items/nothing\""},
    {"AudioClipThatDoesNotExist",
     [](Json& l) {
         // The new track takes its binding from its name: "Level" is a name the timeline already
         // binds, so only the missing clip is at fault.
         Tracks(l, "Cutscene_Unlock")
             .push_back({{"name", "Level"},
                         {"kind", "Audio"},
                         {"clips", {{{"start", 0}, {"duration", 0.5}, {"clip", "audio/creak"}}}}});
     },
     "field playableAsset.tracks[2] 'Level' clips[0].clip: "},
    {"SignalArgumentThatIsNoClip",
     [](Json& l) {
         // The track has one marker as written, so the added one is reported as markers[1].
         Tracks(l, "Cutscene_Unlock")[1]["markers"].push_back(
             {{"time", 0}, {"operation", "PlayBGMusic1Signal"}, {"argument", "audio/no_music"}});
     },
     "'Level' markers[1]: PlayBGMusic1Signal argument: "},
    {"SignalThatNoComponentReceives",
     [](Json& l) { Tracks(l, "Cutscene_Unlock")[1]["markers"][0]["operation"] = "OnLevelWonSignal"; },
     "component 'PlayableDirector' field playableAsset.tracks[1] 'Level' markers[0]: no component of 'Fixture' has "
     "the operation OnLevelWonSignal"},
    {"TrackBoundToNothing",
     [](Json& l) {
         // No binding is added for "Ghost", and that is the fault; the clip itself is complete.
         Tracks(l, "Cutscene_Unlock")
             .push_back({{"name", "Ghost"}, {"kind", "Activation"}, {"clips", {{{"start", 0}, {"duration", 1}}}}});
     },
     "object 'Fixture/Cutscene_Unlock' component 'PlayableDirector' field playableAsset.tracks[2] 'Ghost': bound to "
     "nothing"},
    {"BindingForATrackTheTimelineLacks",
     [](Json& l) {
         // The misspelt track name is the fault. The fixture has one binding already, hence
         // bindings[1] in the message.
         Fields(l, "Cutscene_Unlock", "PlayableDirector")["bindings"].push_back({{"track", "Lvel"}, {"object", 1}});
     },
     "field bindings[1].track: the timeline has no track named \"Lvel\""},
    {"RegistryNameThatNoPieceOfTheLevelRegisters",
     [](Json& l) {
         // Appended after the one name the fixture lists, so it is reported as allReferences[1].
         Fields(l, "Cutscene_Unlock", "TimelineLoadReference")["allReferences"].push_back("Corridor_TrashLid");
     },
     "component 'TimelineLoadReference' field allReferences[1]: nothing in this level registers Corridor_TrashLid"},
    {"RegistryNameTrackNotListed",
     [](Json& l) { Fields(l, "Cutscene_Unlock", "TimelineLoadReference")["allReferences"] = Json::array(); },
     "'Pella': bound to nothing: Pella is a registry name, but not in this object's TimelineLoadReference"},
    {"ScreenCountAndListsDisagree", [](Json& l) { Fields(l, "Fixture", "Level")["screenData"]["totalScreens"] = 2; },
     "component 'Level' field items: lists 1 screens, screenData.totalScreens is 2"},
    {"ColliderOnTwoScreens",
     [](Json& l) {
         // The screen count is raised together with the list, so the two still agree and the only
         // fault is object 11, the door, appearing on both screens.
         Json& level = Fields(l, "Fixture", "Level");
         level["screenData"]["totalScreens"] = 2;
         level["items"].push_back({{"screenInteractableItems", {11}}});
     },
     "field items[1].screenInteractableItems[0]: 'Fixture/Door' is already on screen 0"},
    {"TappableObjectOnNoScreen",
     [](Json& l) { Fields(l, "Fixture", "Level")["items"][0]["screenInteractableItems"] = {11}; },
     "object 'Fixture/Key' component 'BoxCollider': takes taps but is on no screen"},
    {"FirstScreenColliderThatStartsDisabled",
     [](Json& l) {
         // "enabled" sits beside "fields" in the component and not inside it, so the component is
         // looked up directly instead of through Fields.
         for (Json& c : (*FindObject(l, "Door"))["components"])
             if (c["type"] == "BoxCollider") c["enabled"] = false;
     },
     "'Fixture/Door' is on the first screen but starts disabled"},
    {"ItemKindNothingGives",
     [](Json& l) { Fields(l, "Door", "InteractableItem")["itemDropScenarios"][0]["requiredItemType"] = "Item3"; },
     "object 'Fixture/Door' component 'InteractableItem' field itemDropScenarios[0].requiredItemType: nothing in the "
     "level gives Item3"},
    {"CutsceneThatNeverGivesInputBack", [](Json& l) { Tracks(l, "Cutscene_Locked")[0]["markers"] = Json::array(); },
     "object 'Fixture/Cutscene_Locked' component 'PlayableDirector' field playableAsset: plays when 'Door' is tapped, "
     "but neither ends the level nor gives input back"},
    {"LockedStageFoundByPlaying", [](Json& l) { Tracks(l, "Cutscene_Locked")[0]["markers"][0]["time"] = 5; },
     "after tap Door the stage never takes input again (played: 'Fixture/Cutscene_Locked')"},
    {"LevelThatCannotBeSolved",
     [](Json& l) { Tracks(l, "Cutscene_Unlock")[1]["markers"][0]["operation"] = "OnLevelFailSignal"; },
     "object 'Fixture' component 'Level': cannot be solved"},
    {"CollectableNothingReveals",
     [](Json& l) {
         // A copy by value, so it stays valid while the fixture's children array grows. It gets
         // its own id and name, starts inactive, and nothing in the level switches it on.
         Json key = *FindObject(l, "Key");
         key["id"] = 12;
         key["name"] = "Coin";
         key["active"] = false;
         (*FindObject(l, "Fixture"))["children"].push_back(key);
         // Putting the coin on the first screen's list leaves its never being revealed as the
         // reason it cannot be collected.
         Fields(l, "Fixture", "Level")["items"][0]["screenInteractableItems"].push_back(12);
     },
     "object 'Fixture/Coin' component 'Collectable': is never collected"},
    {"DropScenarioThatNeverPlays",
     [](Json& l) {
         // Becomes itemDropScenarios[1], after the one the door has as written.
         Fields(l, "Door", "InteractableItem")["itemDropScenarios"].push_back(
             {{"requiredItemType", "Item4"}, {"timeline", 20}});
         Fields(l, "Door", "InteractableItem")["dependentObject"] = nullptr;
     },
     "field itemDropScenarios[1]: never plays: Item4 is never in hand while 'Door' can take it"},
    {"HintThatNamesNothing", [](Json& l) { Fields(l, "Fixture", "Level")["hints"][1] = "Think harder."; },
     "object 'Fixture' component 'Level' field hints[1]: \"Think harder.\" names no object"},
};

// gtest finds this by argument-dependent lookup and prints the case's name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const BrokenLevel& level, std::ostream* os) { *os << level.name; }

class BrokenLevels : public ::testing::TestWithParam<BrokenLevel> {};

// One line has to hold the expected text and also begin with the level's file name. Other problem
// lines may appear beside it, since one change can cause several faults.
TEST_P(BrokenLevels, AreFoundWithALineNamingThePlace) {
    Json level = Fixture();
    GetParam().breakIt(level);
    const auto lines = Lines(Check(level));
    const bool found = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find(GetParam().expected) != std::string::npos && l.starts_with(kFile);
    });
    EXPECT_TRUE(found) << "expected a line holding: " << GetParam().expected << "\ngot:" << Joined(lines);
}

// Names each test after its table entry instead of its index, so one case can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Fixture, BrokenLevels, ::testing::ValuesIn(kBrokenLevels),
                         [](const auto& shot) { return std::string(shot.param.name); });

// Object names are split at capitals and underscores, and one part found in the hint is enough.
// Case, a plural ending and a trailing number do not matter: "TOWELS" names FallenTowel2.
TEST(LevelCheck, AHintNamesAnObjectByAWordOfItsName) {
    EXPECT_TRUE(levelcheck::HintNames("Check the bin.", "Bin"));
    EXPECT_TRUE(levelcheck::HintNames("Try the door at the end.", "EndDoor"));
    EXPECT_TRUE(levelcheck::HintNames("Give the kite back to Dezo by the gate.", "DezoAtGate"));
    EXPECT_TRUE(levelcheck::HintNames("Two TOWELS fell.", "FallenTowel2"));
    EXPECT_TRUE(levelcheck::HintNames("The lid rattles.", "Corridor_TrashLid"));
    EXPECT_FALSE(levelcheck::HintNames("Binoculars help.", "Bin")) << "whole words only";
    // The hint shares "at" with DezoAtGate, but such a joining word does not count.
    EXPECT_FALSE(levelcheck::HintNames("Look at the sky.", "DezoAtGate")) << "joining words name nothing";
    EXPECT_FALSE(levelcheck::HintNames("Something with a long handle.", "PipeOverBucket"));
}

TEST(LevelCheck, ADescriptionBeyondTheGamesLevelCountIsReported) {
    const fs::path extra = Assets() / "Levels/999.json";
    // The fixture's content is sound, so the file's number is all that can be reported.
    std::ofstream(extra) << Fixture().dump();
    std::vector<levelcheck::Problem> problems;
    const int count = levelcheck::LevelsToCheck(Assets(), Services, problems);
    // Removed before the checks, so that a failed assertion cannot leave the extra level in the
    // copy the other tests share.
    fs::remove(extra);
    EXPECT_GE(count, 3);
    // Exactly one problem: the levels within the game's count are not reported, and the index
    // below is valid.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Line(),
              "assets/Levels/999.json: is never played: GameData.json's totalLevels is " + std::to_string(count));
}

}  // namespace
