// The level checker on a small level made for it (fixtures/level.json: a key, a locked door, two
// cutscenes, and its solve walkthrough fixtures/level-solve.txt): the level as written passes, and
// each broken copy of it in the table below fails with a line that names the file, the object, the
// field and the fault. Copies of two shipped stages as they once were show the traps the checker
// is there to find: a pipe that locks the player out, a nest reached without the puzzle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/LocalServices.h"
#include "platform/engine/detail/JsonFile.h"
#include "support/AssetsCopy.h"
#include "support/NamedObject.h"
#include "support/SourceTree.h"
#include "tools/levelcheck/LevelCheck.h"
#include "tools/levelcheck/LevelRules.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;

// The level the fixtures are written as: one the game plays without tutorials.
constexpr int kLevel = 2;
// The start of each problem line for this level, given from the checkout's root and not from where
// the copy lies. It has to agree with `kLevel` and with the paths that `Check` writes.
constexpr const char* kFile = "assets/Levels/2.json";

// Handed to the checker as a callback, which lets it set up services on an engine that the test
// itself never creates.
void Services(engine::Engine& e) { app::InstallLocalServices(e, std::nullopt); }

// The checkout's assets, copied once per test program; each case writes its level over Levels/2.
const fs::path& Assets() { return support::AssetsCopy("levelcheck"); }

// Read anew from the checkout on each call, so a case can break its copy without touching the next
// one's. It throws because GoogleTest's ASSERT macros need a function returning void; the
// framework reports the exception as a failure of the running test.
Json Fixture() {
    auto json = engine::ReadJsonFile(support::SourceDir() / "tests/tools/fixtures/level.json", "level.json");
    if (!json) throw std::runtime_error(json.error());
    return json.value();
}

// The fields of the first component of `type` on the named object.
Json& Fields(Json& level, const std::string& object, const std::string& type) {
    // The search is depth first and stops at the first match, so names have to be unique for an
    // edit to land on the intended object.
    Json* o = support::FindNamedObject(level, object);
    if (!o) throw std::runtime_error("the fixture has no object " + object);
    for (Json& c : (*o)["components"])
        if (c["type"] == type) {
            // A component may be written without "fields"; adding an empty object gives the caller
            // something to write into. The reference returned points into `level`, so it holds
            // only while the arrays around it are not grown.
            if (!c.contains("fields")) c["fields"] = Json::object();
            return c["fields"];
        }
    throw std::runtime_error(object + " has no " + type);
}

// The tracks lie inside the director's own fields, so an edit through this reference changes the
// timeline of that one cutscene.
Json& Tracks(Json& level, const std::string& cutscene) {
    return Fields(level, cutscene, "PlayableDirector")["playableAsset"]["tracks"];
}

// Flattens the problems to the text a user would read, since the cases compare wording and not the
// parts of a problem.
std::vector<std::string> Lines(const levelcheck::LevelReport& report) {
    std::vector<std::string> lines;
    for (const auto& p : report.problems) lines.push_back(p.Line());
    return lines;
}

fs::path FixtureFile(const std::string& name) { return support::SourceDir() / "tests/tools/fixtures" / name; }

// Writes both files on each call, so a case does not depend on what an earlier one left in the
// shared copy. The walkthrough is the same for all the broken levels: it is the intended route
// that the checker compares shortcuts with.
levelcheck::LevelReport Check(const Json& level, const levelcheck::CheckOptions& options = {}) {
    std::ofstream(Assets() / "Levels/2.json") << level.dump(1);
    // The stream is a temporary and closes with this statement, so the checker reads a complete
    // file.
    fs::copy_file(FixtureFile("level-solve.txt"), Assets() / "Levels/walkthroughs/2-solve.txt",
                  fs::copy_options::overwrite_existing);
    return levelcheck::CheckLevel(Assets(), kLevel, Services, options);
}

// Each line starts with its own break so that the list reads well straight after "got:", and an
// empty list says so instead of printing nothing.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += "\n  " + l;
    return text.empty() ? "\n  (no problems)" : text;
}

TEST(LevelCheck, TheFixtureAsWrittenPassesAndIsSolvedByTakingTheKeyToTheDoor) {
    const auto report = Check(Fixture());
    EXPECT_TRUE(report.problems.empty()) << Joined(Lines(report));
    // Moves are written as the walkthroughs write them. In "drag 0 Door" the 0 is the inventory
    // slot, the first one, which holds the key after "tap Key".
    EXPECT_EQ(report.solution, (std::vector<std::string>{"tap Key", "drag 0 Door"}));
    EXPECT_FALSE(report.failingMove);
}

struct BrokenLevel {
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores only.
    const char* name;
    // Edits a fresh fixture in place; the edit is then written to disk and checked like a real
    // level file.
    std::function<void(Json&)> breakIt;
    // A problem line holds this text.
    const char* expected;
};

// Two rows of the table share this edit because it causes two separate problems, a soft lock and a
// tap without a reaction, and each row looks for one line.
void DoorWithoutAnAnswer(Json& level) {
    Fields(level, "Door", "InteractableItem").erase("defaultTimeline");
    Fields(level, "Door", "InteractableItem").erase("dependentObject");
}

// Each row makes one fault and names one line that must appear; further lines may appear beside
// it. The rows rely on the fixture's numbering: object 10 is the key, 11 the door, and an entry
// appended to a list takes the next index, which the expected text then names.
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
         // `Cutscene_Unlock` already has tracks 0 and 1, so the appended track is reported as
         // `tracks[2]`. The expected text stops after "clip: " and leaves the reason open.
         Tracks(l, "Cutscene_Unlock")
             .push_back({{"name", "Level"},
                         {"kind", "Audio"},
                         {"clips", {{{"start", 0}, {"duration", 0.5}, {"clip", "audio/creak"}}}}});
     },
     "field playableAsset.tracks[2] 'Level' clips[0].clip: "},
    {"SignalArgumentThatIsNoClip",
     [](Json& l) {
         // Goes in behind the marker that is already on this track, hence `markers[1]` in the
         // expected line.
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
         // No entry is added to the director's bindings for "Ghost", and that absence is the fault
         // under test.
         Tracks(l, "Cutscene_Unlock")
             .push_back({{"name", "Ghost"}, {"kind", "Activation"}, {"clips", {{{"start", 0}, {"duration", 1}}}}});
     },
     "object 'Fixture/Cutscene_Unlock' component 'PlayableDirector' field playableAsset.tracks[2] 'Ghost': bound to "
     "nothing"},
    {"BindingForATrackTheTimelineLacks",
     [](Json& l) {
         // The fault is in the track's name, one letter short of "Level". The entry follows the
         // fixture's one binding, so it is `bindings[1]`.
         Fields(l, "Cutscene_Unlock", "PlayableDirector")["bindings"].push_back({{"track", "Lvel"}, {"object", 1}});
     },
     "field bindings[1].track: the timeline has no track named \"Lvel\""},
    {"RegistryNameThatNoPieceOfTheLevelRegisters",
     [](Json& l) {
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
         // The screen count is raised together with the list. With one screen declared and two
         // listed, the level would also have the mismatch that the row on disagreeing counts
         // covers.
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
         // "enabled" sits on the component itself, beside "fields" and not inside it, so `Fields`
         // cannot reach it and the components are walked here.
         for (Json& c : (*support::FindNamedObject(l, "Door"))["components"])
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
         // A copy by value, so the real key stays as it is and the level can still be solved with
         // it. The copy needs its own id and name to be told apart in the report, and it starts
         // inactive with nothing that switches it on.
         Json key = *support::FindNamedObject(l, "Key");
         key["id"] = 12;
         key["name"] = "Coin";
         key["active"] = false;
         (*support::FindNamedObject(l, "Fixture"))["children"].push_back(key);
         // Puts the coin on the first screen as the key is, so that being on no screen is not a
         // second fault.
         Fields(l, "Fixture", "Level")["items"][0]["screenInteractableItems"].push_back(12);
     },
     "object 'Fixture/Coin' component 'Collectable': is never collected"},
    {"DropScenarioThatNeverPlays",
     [](Json& l) {
         Fields(l, "Door", "InteractableItem")["itemDropScenarios"].push_back(
             {{"requiredItemType", "Item4"}, {"timeline", 20}});
         // Clears the door's dependency as part of the same fault, so the expected line is about
         // the item alone: Item4 is not in hand at any moment when the door would accept it.
         Fields(l, "Door", "InteractableItem")["dependentObject"] = nullptr;
     },
     "field itemDropScenarios[1]: never plays: Item4 is never in hand while 'Door' can take it"},
    {"HintThatNamesNothing", [](Json& l) { Fields(l, "Fixture", "Level")["hints"][1] = "Think harder."; },
     "object 'Fixture' component 'Level' field hints[1]: \"Think harder.\" names no object"},
    {"SoftLockWhereNothingEndsTheLevel",
     [](Json& l) {
         // The locked door's line makes the key vanish: tapped first, nothing can end the level.
         Tracks(l, "Cutscene_Locked").push_back({{"name", "Key"}, {"kind", "Activation"}, {"clips", Json::array()}});
         // The binding ties the new track to the key by the track's name. Without it the track
         // would be bound to nothing, as "Ghost" is above, and the key would stay on stage.
         Fields(l, "Cutscene_Locked", "PlayableDirector")["bindings"].push_back({{"track", "Key"}, {"object", 10}});
     },
     "object 'Fixture' component 'Level': soft lock: after tap Door no taps, drags or pans lead to the success "
     "panel or a fail panel"},
    // A tap on the door plays nothing and leaves it refusing the key's drag.
    {"SoftLockOnlyAnUntaughtMoveLeaves", DoorWithoutAnAnswer,
     "soft lock: after tap Door no taps, drags or pans lead to the success panel or a fail panel (only selecting "
     "an inventory slot and then tapping a stage item does, which nothing teaches)"},
    {"DropTargetThatTakesATapWithoutAnAnswer", DoorWithoutAnAnswer,
     "object 'Fixture/Door' component 'InteractableItem': takes a plain tap without any reaction: tapped at the "
     "start, it plays nothing, and from then on it refuses drags"},
    {"ShortcutAroundTheWalkthroughsItem",
     [](Json& l) {
         // The locked door's cutscene now completes the level instead of giving input back, so one
         // tap on the door wins and the key is never needed.
         Tracks(l, "Cutscene_Locked")[0]["markers"][0] = {{"time", 1}, {"operation", "OnLevelCompleteSignal"}};
     },
     "object 'Fixture' component 'Level': shortcut: tap Door solves it without Key, which the solve walkthrough "
     "(assets/Levels/walkthroughs/2-solve.txt) goes through"},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name with a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const BrokenLevel& level, std::ostream* os) { *os << level.name; }

class BrokenLevels : public ::testing::TestWithParam<BrokenLevel> {};

TEST_P(BrokenLevels, AreFoundWithALineNamingThePlace) {
    Json level = Fixture();
    GetParam().breakIt(level);
    const auto lines = Lines(Check(level));
    // The line has to hold the expected text and start with the level's file; a match on the text
    // alone would pass a report that blames the wrong file.
    const bool found = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find(GetParam().expected) != std::string::npos && l.starts_with(kFile);
    });
    EXPECT_TRUE(found) << "expected a line holding: " << GetParam().expected << "\ngot:" << Joined(lines);
}

INSTANTIATE_TEST_SUITE_P(Fixture, BrokenLevels, ::testing::ValuesIn(kBrokenLevels),
                         [](const auto& shot) { return std::string(shot.param.name); });

// Makes the same edit as the shortcut row of the table, then lists the move under
// "intendedSolutions". The solution reported is then the single tap, not the walkthrough's two
// moves.
TEST(LevelCheck, AShortcutTheLevelMarksAsIntendedIsNoProblem) {
    Json level = Fixture();
    Tracks(level, "Cutscene_Locked")[0]["markers"][0] = {{"time", 1}, {"operation", "OnLevelCompleteSignal"}};
    Fields(level, "Fixture", "Level")["intendedSolutions"] = {"tap Door"};
    const auto report = Check(level);
    EXPECT_TRUE(report.problems.empty()) << Joined(Lines(report));
    EXPECT_EQ(report.solution, (std::vector<std::string>{"tap Door"}));
}

// A level whose states grow with the product of what it offers (here 36 switches that each take
// one tap) stops at the search's bound on moves played, says so, and tells its progress on the way.
TEST(LevelCheck, ASearchBeyondItsBoundsStopsThereSaysSoAndToldItsProgress) {
    Json level = Fixture();
    // Both references stay valid through the loop: it grows the root's "children", while `screen`
    // lies in the root's own components. A reference to a child such as the door would not survive
    // the growth.
    Json& root = *support::FindNamedObject(level, "Fixture");
    Json& screen = Fields(level, "Fixture", "Level")["items"][0]["screenInteractableItems"];
    for (int i = 0; i < 36; ++i) {
        // Ids run from 100 to 135, clear of the ones the fixture uses. Each switch is tapped or
        // not, which allows up to 2^36 combinations, far more than any search could visit.
        const int id = 100 + i;
        root["children"].push_back(
            {{"id", id},
             {"name", "Switch" + std::to_string(i)},
             {"layer", 8},
             {"transform", {{"position", {-2.5 + (i % 6), 0.5 + (i / 6), 0}}}},
             {"components",
              {{{"type", "BoxCollider"}, {"enabled", true}, {"fields", {{"size", {0.8, 0.8, 1}}}}},
               {{"type", "InteractableItem"}, {"fields", {{"canInteract", true}}}}}}});
        screen.push_back(id);
    }
    levelcheck::CheckOptions options;
    // 40 plays with a report after every 10 make the four progress calls asserted below; change
    // one of these numbers and that count changes with it.
    options.limits.plays = 40;
    options.limits.progressEvery = 10;
    std::vector<levelcheck::SearchProgress> told;
    options.progress = [&](int n, const levelcheck::SearchProgress& p) {
        EXPECT_EQ(n, kLevel);
        told.push_back(p);
    };
    const auto report = Check(level, options);
    EXPECT_FALSE(report.complete);
    EXPECT_EQ(report.plays, 40);
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told.back().plays, 40);
    EXPECT_GT(told.back().states, 30);
    const auto lines = Lines(report);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        // Only the 40 is set by this test. The 2000 states and 50 moves are the checker's default
        // limits, so changing those defaults means changing this text.
        return l.find(
                   "component 'Level': the search stopped at its bounds (2000 states, 50 moves deep, 40 moves "
                   "played)") != std::string::npos;
    })) << Joined(lines);
}

// Broken copies of shipped stages as they were before their traps were closed: each is checked in
// the place of its level, with the solve walkthrough it had, and must show its traps.
struct BrokenStage {
    const char* name;
    // Counted from zero, while the row's name counts stages from one: Stage12 is level 11 and
    // Stage8 is level 7.
    int level;
    const char* file;         // the level in tests/tools/fixtures, with "-solve.txt" its walkthrough
    const char* expected[3];  // lines holding these texts
};

// The expected lines quote whole move sequences, so they depend on the order in which the search
// finds its routes as well as on the fixture files.
const BrokenStage kBrokenStages[] = {
    {"Stage12PipeTappedBeforeTheWrench",
     11,
     "stage12-pipe-lock",
     {"object 'Level11' component 'Level': soft lock: after pan right, tap Bucket, pan left, drag 0 DrainPipe, tap "
      "PipeOverBucket no taps, drags or pans lead to the success panel or a fail panel (only selecting an inventory "
      "slot and then tapping a stage item does",
      "object 'Level11/PipeOverBucket' component 'InteractableItem': takes a plain tap without any reaction",
      "object 'Level11/DrainPipe' component 'InteractableItem': takes a plain tap without any reaction"}},
    {"Stage8NestReachedWithoutTheLadder",
     7,
     "stage8-nest-shortcut",
     {"object 'Level7' component 'Level': shortcut: pan right, tap Chick, pan right, select slot 0, tap Nest solves it "
      "without ShedKey and Ladder, which the solve walkthrough (assets/Levels/walkthroughs/7-solve.txt) goes through",
      "object 'Level7/Nest' component 'InteractableItem': takes a plain tap without any reaction: tapped after tap "
      "FlowerPot, tap ShedKey, pan right, pan right, drag 0 ShedDoor, tap Ladder, drag 0 NestTreeTrunk, it plays "
      "nothing",
      nullptr}},
};

void PrintTo(const BrokenStage& stage, std::ostream* os) { *os << stage.name; }

class BrokenStages : public ::testing::TestWithParam<BrokenStage> {};

TEST_P(BrokenStages, ShowTheirTraps) {
    const BrokenStage& stage = GetParam();
    const fs::path level = Assets() / ("Levels/" + std::to_string(stage.level) + ".json");
    const fs::path walkthrough = Assets() / ("Levels/walkthroughs/" + std::to_string(stage.level) + "-solve.txt");
    // Replaces the shipped level and walkthrough in the shared copy, because the checker finds
    // both by level number and the expected lines name these paths.
    fs::copy_file(FixtureFile(std::string(stage.file) + ".json"), level, fs::copy_options::overwrite_existing);
    fs::copy_file(FixtureFile(std::string(stage.file) + "-solve.txt"), walkthrough,
                  fs::copy_options::overwrite_existing);
    const auto lines = Lines(levelcheck::CheckLevel(Assets(), stage.level, Services));
    // The shipped level comes back for whatever runs next in this program.
    const fs::path shipped = support::SourceDir() / "assets";
    // The path relative to the copy's root, such as "Levels/11.json", is the same under the
    // checkout's assets. The files are put back before the comparison below, so a missing line
    // cannot leave the broken stage in place.
    fs::copy_file(shipped / fs::relative(level, Assets()), level, fs::copy_options::overwrite_existing);
    fs::copy_file(shipped / fs::relative(walkthrough, Assets()), walkthrough, fs::copy_options::overwrite_existing);
    for (const char* expected : stage.expected) {
        // A stage with fewer than three lines to show leaves the remaining entries null, as stage
        // 8 does with its third.
        if (!expected) continue;
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(expected) != std::string::npos &&
                   l.starts_with("assets/Levels/" + std::to_string(stage.level) + ".json");
        });
        EXPECT_TRUE(found) << "expected a line holding: " << expected << "\ngot:" << Joined(lines);
    }
}

INSTANTIATE_TEST_SUITE_P(TodaysCopies, BrokenStages, ::testing::ValuesIn(kBrokenStages),
                         [](const auto& stage) { return std::string(stage.param.name); });

// The cases treat a name as words split at capitals, underscores and digits: "Corridor_TrashLid"
// offers Corridor, Trash and Lid, and "lid" in the hint is enough. Case does not matter, and a
// plural counts, as "TOWELS" does for "FallenTowel2".
TEST(LevelCheck, AHintNamesAnObjectByAWordOfItsName) {
    EXPECT_TRUE(levelcheck::HintNames("Check the bin.", "Bin"));
    EXPECT_TRUE(levelcheck::HintNames("Try the door at the end.", "EndDoor"));
    EXPECT_TRUE(levelcheck::HintNames("Give the kite back to Dezo by the gate.", "DezoAtGate"));
    EXPECT_TRUE(levelcheck::HintNames("Two TOWELS fell.", "FallenTowel2"));
    EXPECT_TRUE(levelcheck::HintNames("The lid rattles.", "Corridor_TrashLid"));
    EXPECT_FALSE(levelcheck::HintNames("Binoculars help.", "Bin")) << "whole words only";
    EXPECT_FALSE(levelcheck::HintNames("Look at the sky.", "DezoAtGate")) << "joining words name nothing";
    EXPECT_FALSE(levelcheck::HintNames("Something with a long handle.", "PipeOverBucket"));
}

TEST(LevelCheck, ADescriptionBeyondTheGamesLevelCountIsReported) {
    const fs::path extra = Assets() / "Levels/999.json";
    std::ofstream(extra) << Fixture().dump();
    std::vector<levelcheck::Problem> problems;
    const int count = levelcheck::LevelsToCheck(Assets(), Services, problems);
    // Removed before the first assertion, so a failing one cannot leave the extra level behind for
    // other tests that share the copy.
    fs::remove(extra);
    EXPECT_GE(count, 3);
    // Fatal on purpose: the next line reads `problems[0]`, which does not exist when the list is
    // empty.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Line(),
              "assets/Levels/999.json: is never played: GameData.json's totalLevels is " + std::to_string(count));
}

}  // namespace
