// The `click` verb presses where the button is drawn, through the event system, and refuses, with
// the reason and naming the button, what a finger could not click there.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/UiFixtures.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "support/Harness.h"

namespace {

using engine::Button;
using engine::GameObject;
using engine::testing::At;
using engine::testing::Element;
using Ending = app::ScriptResult::Ending;

// One canvas on the reference screen (a canvas unit is a screen pixel), a button for each way a
// press can miss, and a count of the clicks each one hears.
class Click : public ::testing::Test {
protected:
    Click() : canvas(engine::testing::MakeCanvas()) {
        Add("Open", At(100, 100, 200, 100));
        Add("Covered", At(100, 300, 200, 100));
        Element("Cover", canvas, At(50, 250, 400, 200));  // a later sibling draws, and takes rays, above
        Add("Tiny", At(100, 600, 200, 100))->transform().SetLocalScale({0, 0, 1});
        Add("Away", At(1200, 100, 200, 100));
        Add("Glass", At(100, 800, 200, 100))->GetComponent<engine::Image>()->raycastTarget = false;
        Add("Greyed", At(100, 1000, 200, 100))->GetComponent<Button>()->interactable = false;
        Add("Sleeping", At(100, 1200, 200, 100))->SetActive(false);
        Element("Plain", canvas, At(600, 100, 200, 100));
        h.Frames(1);
    }

    GameObject* Add(const char* name, const engine::testing::Placement& at) {
        GameObject& go = Element(name, canvas, at).gameObject();
        auto* button = go.AddComponent<Button>();
        heard.push_back(button->onClick().Connect([this, n = std::string(name)] { ++clicks[n]; }));
        return &go;
    }

    support::Harness h;
    GameObject& canvas;
    std::map<std::string, int> clicks;
    std::vector<engine::Connection> heard;
};

TEST_F(Click, PressesAndReleasesAtTheButtonsCentreThroughTheEventSystem) {
    const auto before = h.engine().time().frameCount;
    const app::ScriptResult run = h.RunScript("click Open\n", "t.script");
    ASSERT_EQ(run.ending, Ending::Completed) << run.error;
    EXPECT_EQ(clicks["Open"], 1);
    EXPECT_EQ(h.engine().time().frameCount - before, 2u) << "a press, and the release in the next frame";
    const engine::PointerState& pointer = h.engine().input().pointer();
    EXPECT_FALSE(pointer.held);
    EXPECT_EQ(pointer.position, (engine::Vector2{200, 150})) << "released over its centre";
}

TEST_F(Click, RefusesWhatAFingerCouldNotClickThereNamingTheButtonAndWhy) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Covered", R"("Covered" is covered at its centre (200, 350) by 'Canvas/Cover')"},
        {"Tiny", R"("Tiny" has no size on screen (0 x 0 pixels))"},
        {"Away", R"("Away" is off the screen (its centre at (1300, 150), the screen 1080 x 2340))"},
        {"Glass", R"("Glass" takes no press at its centre (200, 850): nothing of it is a ray target)"},
        {"Greyed", R"("Greyed" is not interactable)"},
        {"Sleeping", R"(no active object named "Sleeping")"},
        {"Plain", R"("Plain" is not a button)"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        const auto before = h.engine().time().frameCount;
        const app::ScriptResult run = h.RunScript("click " + name + "\n", "t.script");
        EXPECT_EQ(run.ending, Ending::Failed);
        EXPECT_EQ(run.error, "t.script:1: click: " + reason);
        EXPECT_EQ(h.engine().time().frameCount, before) << "nothing was pressed";
    }
    EXPECT_TRUE(std::all_of(clicks.begin(), clicks.end(), [](const auto& c) { return c.second == 0; }));
}

// A button that the game moves away between the press and the release is not clicked, and the
// verb says so rather than reporting a click that never happened.
TEST_F(Click, AReleaseThatDoesNotClickFails) {
    GameObject* open = engine::FindObjectByName("Open");
    auto* rect = open->GetComponent<engine::RectTransform>();
    // Moves the button aside at the end of the press frame, as a tween would.
    class Mover : public engine::Behaviour {
    public:
        engine::RectTransform* rect = nullptr;
        void Update() override {
            if (engine::Engine::Current().input().pointer().pressedThisFrame) rect->SetAnchoredPosition({700, 700});
        }
    };
    GameObject::Create("Mover")->AddComponent<Mover>()->rect = rect;
    const app::ScriptResult run = h.RunScript("click Open\n", "t.script");
    EXPECT_EQ(run.ending, Ending::Failed);
    EXPECT_EQ(run.error, R"(t.script:1: click: "Open" was pressed but the release did not click it)");
    EXPECT_EQ(clicks["Open"], 0);
}

}  // namespace
