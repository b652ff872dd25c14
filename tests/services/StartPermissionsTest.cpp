/*
 * Checks that StartPermissions requests storage access only when its flag is set, and that in both
 * cases it changes the sleep timeout and moves its object to the scene that survives loading. The
 * first test builds the component by hand on a fresh engine; the second loads the boot scene
 * through the harness and reads the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EngineFixtures.h"
#include "platform/engine/Application.h"
#include "platform/services/Permissions.h"
#include "services/StartPermissions.h"
#include "support/Harness.h"
#include "support/SourceTree.h"

namespace {

using engine::testing::CapturedLog;

TEST(StartPermissions, AsksForStorageOnlyWhenConfiguredAndAlwaysKeepsTheScreenAwake) {
    for (bool ask : {true, false}) {
        SCOPED_TRACE(ask ? "asking" : "not asking");
        CapturedLog log;
        engine::Engine e(engine::testing::AssetsAt(support::SourcePath("assets")));
        // The cast is unchecked, so it relies on the engine's permissions service being the
        // logging one.
        auto& permissions = static_cast<engine::LoggedPermissions&>(engine::Permissions(e));
        ASSERT_EQ(engine::Application::sleepTimeout(), -2) << "the system's setting until asked";
        // Fields are set before Awake, as a scene sets them.
        engine::GameObject* host = engine::GameObject::Create("Start");
        host->SetActive(false);
        host->AddComponent<StartPermissions>()->startPermissions = ask;
        // Awake runs within this call, so the checks below need no frame.
        host->SetActive(true);

        const std::vector<std::string> storage = {"android.permission.READ_EXTERNAL_STORAGE",
                                                  "android.permission.WRITE_EXTERNAL_STORAGE"};
        EXPECT_EQ(permissions.requested(), ask ? storage : std::vector<std::string>{});
        EXPECT_EQ(engine::testing::Contains(log.Lines(engine::LogLevel::Info),
                                            "permission requested: android.permission.WRITE_EXTERNAL_STORAGE"),
                  ask);
        EXPECT_EQ(engine::Application::sleepTimeout(), -1);
        EXPECT_EQ(host->scene(), &e.dontDestroyOnLoadScene());
    }
}

TEST(StartPermissions, TheBootSceneAsksAtOnceBeforeConsent) {
    support::Harness harness;
    // No consent is given in this test; loading the scene and its one frame must be enough for the
    // request.
    ASSERT_TRUE(harness.LoadScene(0));
    const auto info = harness.LogLines(engine::LogLevel::Info);
    EXPECT_TRUE(engine::testing::Contains(info, "permission requested: android.permission.READ_EXTERNAL_STORAGE"));
    EXPECT_EQ(engine::Application::sleepTimeout(), -1);
}

}  // namespace
