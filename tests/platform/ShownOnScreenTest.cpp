// What counts as an element showing on the screen: the judge of the walkthrough tests and the level
// checker for the success and fail panels.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "UiFixtures.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ShownOnScreen.h"

namespace engine {

namespace {

using testing::At;
using testing::Element;

// A panel of 400 x 400 on the reference screen with one picture inside it, broken one way per case.
TEST(ShownOnScreen, APanelShowsWhenItHasASizeOnTheScreenAndDrawsAPicture) {
    struct Case {
        const char* name;
        // Gets the panel and its picture after both are built and changes one thing about them;
        // the first case changes nothing and shows that the setup itself passes.
        std::function<void(GameObject& panel, GameObject& picture)> breakIt;
        bool shows;
    } cases[] = {
        {"as built", [](GameObject&, GameObject&) {}, true},
        {"scaled to nothing",
         [](GameObject& p, GameObject&) {
             p.transform().SetLocalScale({0, 0, 1});
         },
         false},
        {"moved off the screen",
         [](GameObject& p, GameObject&) {
             p.GetComponent<RectTransform>()->SetAnchoredPosition({-1350, 100});
         },
         false},
        {"half off the screen, its centre on it",
         [](GameObject& p, GameObject&) {
             // The panel is 400 wide, so it now spans x = -150 to 250 with its centre at 50, still
             // on the screen. At -1350, in the case above, it ends at -950 and no part is left.
             p.GetComponent<RectTransform>()->SetAnchoredPosition({-150, 100});
         },
         true},
        {"inactive", [](GameObject& p, GameObject&) { p.SetActive(false); }, false},
        {"its picture inactive", [](GameObject&, GameObject& pic) { pic.SetActive(false); }, false},
        {"its picture transparent", [](GameObject&, GameObject& pic) { pic.GetComponent<Image>()->color.a = 0; },
         false},
        {"its picture filled to nothing",
         [](GameObject&, GameObject& pic) {
             auto* image = pic.GetComponent<Image>();
             image->filled = true;
             image->fillAmount = 0;
         },
         false},
        {"its picture a hidden mask", [](GameObject&, GameObject& pic) { pic.AddComponent<Mask>(); }, false},
        {"its picture clipped away",
         [](GameObject& p, GameObject&) {
             // The picture keeps its own colour and stays active; only the clipping window of no
             // size, put between it and the panel, can hide it.
             GameObject& window = Element("Window", p, At(0, 0, 0, 0), false).gameObject();
             window.AddComponent<RectMask2D>();
             p.transform().Find("Picture")->SetParent(&window.transform(), false);
         },
         false},
        {"its canvas disabled",
         [](GameObject& p, GameObject&) { p.parent()->GetComponent<Canvas>()->SetEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case keeps one case's damage out of the next.
        Engine engine{{}};
        GameObject& canvas = testing::MakeCanvas();
        // Built without a picture of its own, so the child below is all it has to draw; otherwise
        // the cases that blank the child would still show.
        GameObject& panel = Element("Panel", canvas, At(100, 100, 400, 400), false).gameObject();
        GameObject& picture = Element("Picture", panel, At(50, 50, 300, 300)).gameObject();
        picture.GetComponent<Image>()->color = {1, 1, 1, 1};
        c.breakIt(panel, picture);
        // No frame is run after the change, so the answer has to come from the objects as they
        // stand.
        EXPECT_EQ(ShowsOnScreen(panel), c.shows);
    }
}

}  // namespace

}  // namespace engine
