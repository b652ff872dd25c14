/*
 * Builds a scene of two objects in code and checks its JSON dump: active state, positions,
 * components, reflected fields and registered statics. The Dump fixture makes the scene anew for
 * each test on a harness of its own. The last test takes the dump through a script command and
 * compares the file with a direct dump.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AppProbes.h"
#include "platform/engine/GameObject.h"
#include "support/Harness.h"

namespace {

using apptest::CallProbe;
using apptest::TagProbe;
using engine::GameObject;
using engine::Json;

// Root (layer 5, at 1,2,3) with a probe; under it an inactive Child one unit along x with a tag
// and a disabled probe.
class Dump : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the harness h exists by the time the first
    // object is created, even though it is declared further down.
    Dump() {
        GameObject* root = GameObject::Create("Root");
        root->SetLayer(5);
        root->transform().SetPosition({1, 2, 3});
        CallProbe* probe = root->AddComponent<CallProbe>();
        probe->label = "root probe";
        // Raises both count and the static totalBumps to 1, the values the tests expect.
        probe->Bump();
        GameObject* child = GameObject::Create("Child", &root->transform());
        child->transform().SetLocalPosition({1, 0, 0});
        child->AddComponent<TagProbe>();
        child->AddComponent<CallProbe>()->SetEnabled(false);
        child->SetActive(false);
    }

    support::Harness h;
};

// Returns a pointer into dump, which must therefore outlive it, or null if no object has the path.
const Json* FindObject(const Json& dump, const std::string& path) {
    for (const Json& o : dump.at("objects"))
        if (o.at("path") == path) return &o;
    return nullptr;
}

TEST_F(Dump, ShowsEveryObjectWithItsStateAndEveryReflectedField) {
    Json dump = h.Dump();
    ASSERT_EQ(dump.at("objects").size(), 2u);

    const Json* root = FindObject(dump, "Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->at("name"), "Root");
    EXPECT_EQ(root->at("activeSelf"), true);
    EXPECT_EQ(root->at("activeInHierarchy"), true);
    EXPECT_EQ(root->at("layer"), 5);
    EXPECT_EQ(root->at("position"), Json::array({1.0, 2.0, 3.0}));
    const Json& rootComponents = root->at("components");
    // The Transform is listed as a component and comes first, hence two entries after one
    // AddComponent.
    ASSERT_EQ(rootComponents.size(), 2u);
    EXPECT_EQ(rootComponents[0].at("type"), "Transform");
    EXPECT_EQ(rootComponents[0].at("fields").at("localPosition"), Json::array({1.0, 2.0, 3.0}));
    EXPECT_EQ(rootComponents[1].at("type"), "CallProbe");
    EXPECT_EQ(rootComponents[1].at("enabled"), true);
    // The base type's fields come with the type's own.
    EXPECT_EQ(rootComponents[1].at("fields"),
              (Json{{"enabled", true}, {"count", 1}, {"label", "root probe"}, {"speed", 1.5}}));

    const Json* child = FindObject(dump, "Root/Child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->at("activeSelf"), false);
    EXPECT_EQ(child->at("activeInHierarchy"), false);
    // This is the world position: the parent's 1,2,3 plus the local 1,0,0.
    EXPECT_EQ(child->at("position"), Json::array({2.0, 2.0, 3.0}));
    const Json& childComponents = child->at("components");
    ASSERT_EQ(childComponents.size(), 3u);
    EXPECT_EQ(childComponents[1].at("type"), "TagProbe");
    EXPECT_EQ(childComponents[1].at("enabled"), true);  // not a behaviour: nothing to switch off
    EXPECT_EQ(childComponents[1].at("fields"), (Json{{"tag", "plain"}}));
    EXPECT_EQ(childComponents[2].at("enabled"), false);
}

TEST_F(Dump, ShowsRegisteredStaticsAndLeavesNoTraceOfAnEarlierEngine) {
    // The static outlives each scene, and each test's fixture bumps it once. It stays at 1 in a
    // shared process only if a new harness puts it back to 0.
    EXPECT_EQ(h.Dump().at("statics").at("CallProbe.totalBumps"), 1);
}

TEST_F(Dump, ScriptWritesTheSameJsonToTheNamedFile) {
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("pella-dump-" + std::to_string(::getpid()) + ".json");
    app::ScriptResult result = h.RunScript("dump \"" + file.string() + "\"");
    ASSERT_EQ(result.ending, app::ScriptResult::Ending::Completed) << result.error;
    std::ifstream in(file);
    Json written = Json::parse(in);
    // Compares parsed values, so spacing and line breaks in the file do not matter.
    EXPECT_EQ(written, h.Dump());
    fs::remove(file);
}

}  // namespace
