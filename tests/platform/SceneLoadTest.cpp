/*
 * Checks what an asynchronous scene load does to the objects of the old and the new scene. Scene
 * files are written to a temporary asset folder and loaded by index; the request only queues the
 * load, which is carried out at the end of the frame. StartInFirstScene brings up scene 0 and
 * marks one object to be kept, after which a test requests another scene, runs a frame and looks
 * at the Ref handles, the searches and the shared Journal of callbacks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"

namespace engine {
namespace {

using testing::CapturedLog;
using testing::Hooks;
using testing::Journal;
using testing::Note;
using testing::RunJournalledFrames;
using testing::TempAssets;

// Recorders that scene files can name.
class SceneProbe : public testing::Recorder {
    PELLA_COMPONENT(SceneProbe, testing::Recorder)
};
PELLA_REFLECT(SceneProbe) {}

// An empty marker that only Keeper carries, so a search for this type has one right answer.
class SceneSurvivor : public Behaviour {
    PELLA_COMPONENT(SceneSurvivor, Behaviour)
};
PELLA_REFLECT(SceneSurvivor) {}

constexpr const char* kFirstScene = R"({"objects": [
    {"name": "Old", "components": [{"type": "SceneProbe"}]},
    {"name": "Keeper", "components": [{"type": "SceneProbe"}, {"type": "SceneSurvivor"}]}
]})";
constexpr const char* kSecondScene = R"({"objects": [
    {"name": "New", "components": [{"type": "SceneProbe"}],
     "children": [{"name": "NewChild", "components": [{"type": "SceneProbe"}]}]}
]})";

class SceneLoad : public ::testing::Test {
protected:
    // Members are built before this body runs, the engine included; the files only have to exist
    // by the time a load reads them. The Journal is shared between tests, so it is emptied here.
    SceneLoad() {
        assets.Write("scenes/0.json", kFirstScene);
        assets.Write("scenes/1.json", kSecondScene);
        Journal().clear();
    }

    // Scene 0 loaded and running, its "Keeper" kept across loads.
    void StartInFirstScene() {
        auto op = SceneManager::LoadSceneAsync(0);
        engine.RunFrame();
        ASSERT_TRUE(op->isDone());
        ASSERT_FALSE(op->failed());
        old = FindObjectByName("Old");
        keeper = FindObjectByName("Keeper");
        ASSERT_TRUE(old && keeper);
        DontDestroyOnLoad(keeper.Get());
        // Start comes in the frame after the load. Letting it pass before the journal is cleared
        // makes each test's journal open with Update.
        engine.RunFrame();
        Journal().clear();
    }

    // Declared before the engine, which is given this folder's path when it is built.
    TempAssets assets;
    Engine engine{testing::AssetsAt(assets.path())};
    Ref<GameObject> old, keeper;
};

TEST_F(SceneLoad, ReplacesAllButSurvivorsAndCompletesBetweenAwakeAndStart) {
    StartInFirstScene();
    std::shared_ptr<AsyncOperation> op;
    // A Hooks object writes nothing to the journal by itself. It is kept across the load, so its
    // update hook runs in the second frame too.
    GameObject* loader = GameObject::Create("Loader");
    DontDestroyOnLoad(loader);
    loader->AddComponent<Hooks>()->onUpdate = [&](Hooks&) {
        // Set in the first frame, so the Update of the second one does not ask for another load.
        if (op) return;
        op = SceneManager::LoadSceneAsync(1);
        // Registering after the request is in time, since the load waits for the end of the frame.
        // By the time this runs the old objects are gone and the new ones are awake, but none has
        // had Start.
        op->OnCompleted([&] {
            Note("completed");
            EXPECT_EQ(FindObjectByName("Old"), nullptr);
            EXPECT_NE(FindObjectByName("NewChild"), nullptr);
        });
        EXPECT_FALSE(op->isDone());
    };

    RunJournalledFrames(engine, 1);
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->isDone()) << "a load finishes at the end of the frame that asked for it";
    EXPECT_FALSE(op->failed());
    RunJournalledFrames(engine, 1);

    // Keeper updates before New because it was there first, although a search of the scenes lists
    // it last.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Old.Update",          "Keeper.Update",
                                                   "Old.LateUpdate",      "Keeper.LateUpdate",  //
                                                   "Old.OnDisable",       "Old.OnDestroy",      //
                                                   "New.Awake",           "New.OnEnable",
                                                   "NewChild.Awake",      "NewChild.OnEnable",  //
                                                   "completed",           "|",                  //
                                                   "New.Start",           "NewChild.Start",     //
                                                   "Keeper.Update",       "New.Update",
                                                   "NewChild.Update",  //
                                                   "Keeper.LateUpdate",   "New.LateUpdate",
                                                   "NewChild.LateUpdate", "|"}));
    EXPECT_FALSE(old);
    EXPECT_TRUE(keeper);
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
}

TEST_F(SceneLoad, ObjectMovedUnderASurvivorSurvivesWithIt) {
    StartInFirstScene();
    Ref<GameObject> moved(GameObject::Create("moved"));
    Ref<GameObject> left(GameObject::Create("left"));
    // Reparenting also moves the object into Keeper's scene, and that alone saves it: it is never
    // passed to DontDestroyOnLoad. The other object stays a root of the scene being replaced and
    // goes with it.
    moved->transform().SetParent(&keeper->transform());
    SceneManager::LoadSceneAsync(1);
    engine.RunFrame();
    EXPECT_TRUE(moved);
    EXPECT_FALSE(left);
    EXPECT_EQ(moved->scene(), keeper->scene());
}

TEST_F(SceneLoad, FindObjectOfTypeSeesTheSurvivingObjects) {
    StartInFirstScene();
    SceneManager::LoadSceneAsync(1);
    engine.RunFrame();
    ASSERT_TRUE(keeper);
    EXPECT_EQ(FindObjectOfType<SceneSurvivor>(), keeper->GetComponent<SceneSurvivor>());
    std::vector<std::string> names;
    for (SceneProbe* p : FindObjectsOfType<SceneProbe>()) names.push_back(p->gameObject().name());
    // The loaded scene comes first, parent before child, and the survivor after it.
    EXPECT_EQ(names, (std::vector<std::string>{"New", "NewChild", "Keeper"}));
}

TEST_F(SceneLoad, SurvivorSwitchedOffIsFoundOnlyWhenAskedToIncludeInactive) {
    StartInFirstScene();
    keeper->SetActive(false);
    EXPECT_EQ(FindObjectOfType<SceneSurvivor>(), nullptr);
    EXPECT_EQ(FindObjectOfType<SceneSurvivor>(true), keeper->GetComponent<SceneSurvivor>());
}

struct BrokenScene {
    const char* name;
    std::optional<std::string> text;  // absent: no file at all
    const char* fragment;             // expected in the one error line
    friend void PrintTo(const BrokenScene& b, std::ostream* os) { *os << b.name; }
};

// The cases stop a load at four points: reading the file, parsing it, looking up a component type
// and setting a field.
const BrokenScene kBrokenScenes[] = {
    {"MissingFile", std::nullopt, "scenes/2.json: cannot be read"},
    {"InvalidJson", R"({"objects": [)", "scenes/2.json"},
    {"UnknownComponentType", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})",
     "unknown component type \"NoSuchType\""},
    {"BadFieldValue", R"({"objects": [{"name": "X", "components": [{"type": "SceneProbe", "enabled": 3}]}]})",
     "expected true or false"},
};

class FailedSceneLoad : public SceneLoad, public ::testing::WithParamInterface<BrokenScene> {};

TEST_P(FailedSceneLoad, LeavesTheOldSceneInPlaceWithOneError) {
    StartInFirstScene();
    // Nothing is written for MissingFile, and the fixture itself provides scenes 0 and 1 only.
    if (GetParam().text) assets.Write("scenes/2.json", *GetParam().text);
    // Made after the first scene has loaded, so the single error expected belongs to this load.
    CapturedLog log;
    auto op = SceneManager::LoadSceneAsync(2);
    engine.RunFrame();

    // A failed load still counts as done, so code that waits on isDone is not left hanging and
    // must ask failed as well.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(GetParam().fragment), std::string::npos) << log.Errors()[0];
    EXPECT_TRUE(old);
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 0);
    // No OnDisable or OnDestroy from the old objects and no Awake from X: the load is given up
    // before any callback of either scene runs.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"Old.Update", "Keeper.Update", "Old.LateUpdate", "Keeper.LateUpdate"}));
}

INSTANTIATE_TEST_SUITE_P(Files, FailedSceneLoad, ::testing::ValuesIn(kBrokenScenes),
                         [](const ::testing::TestParamInfo<BrokenScene>& p) { return p.param.name; });

}  // namespace
}  // namespace engine
