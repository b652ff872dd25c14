#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixtures.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

namespace engine {

namespace {

using testing::At;
using testing::Element;
using testing::MakeCanvas;

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Hears every pointer event and notes it as "<object>.<Event>".
class Probe : public Behaviour,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler {
public:
    PointerEventData last;
    std::function<void(Probe&)> onDrag;

    void OnPointerEnter(const PointerEventData& e) override { Note("Enter", e); }
    void OnPointerExit(const PointerEventData& e) override { Note("Exit", e); }
    void OnPointerDown(const PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(const PointerEventData& e) override { Note("Click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Note("BeginDrag", e); }
    void OnDrag(const PointerEventData& e) override {
        Note("Drag", e);
        if (onDrag) onDrag(*this);
    }
    void OnEndDrag(const PointerEventData& e) override { Note("EndDrag", e); }

private:
    void Note(const char* what, const PointerEventData& e) {
        last = e;
        Events().push_back(gameObject().name() + "." + what);
    }
};

// Only clicks, like a button's parent panel.
class ClickSink : public Behaviour, public IPointerClickHandler {
public:
    void OnPointerClick(const PointerEventData&) override { Events().push_back(gameObject().name() + ".Click"); }
};

class Counter : public Behaviour {
public:
    int hits = 0;
    void Hit() { ++hits; }
};

struct Step {
    Vector2 canvasPoint;  // where the pointer is, in canvas units
    bool down;
    std::vector<std::string> expected;
};

// Half the reference screen, so hit tests and the drag threshold must convert screen pixels to
// canvas units (2 units per pixel).
class UiEvents : public ::testing::Test {
protected:
    UiEvents() {
        Events().clear();
        engine.input().SetScreenSize({540, 1170});
        InstallEventSystem(engine);
    }

    void Play(const std::vector<Step>& steps) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            Events().clear();
            engine.input().Feed(steps[i].canvasPoint * 0.5f, steps[i].down);
            engine.RunFrame();
            EXPECT_EQ(Events(), steps[i].expected) << "frame " << i;
        }
    }

    Engine engine{{}};
    GameObject& canvas = MakeCanvas();
};

using E = std::vector<std::string>;

TEST_F(UiEvents, FrameTableFromHoverThroughDragAndClick) {
    auto* a = Element("A", canvas, At(100, 100, 200, 200)).gameObject().AddComponent<Probe>();
    Element("B", canvas, At(600, 100, 200, 200)).gameObject().AddComponent<Probe>();
    Play({
        {{50, 50}, false, E{}},
        {{200, 200}, false, E{"A.Enter"}},
        {{200, 200}, true, E{"A.Down"}},
        {{208, 200}, true, E{}},  // 8 units: below the threshold
        {{220, 200}, true, E{"A.BeginDrag", "A.Drag"}},
        {{220, 200}, true, E{}},  // held still: no drag event
        {{230, 210}, true, E{"A.Drag"}},
    });
    EXPECT_EQ(a->last.delta, (Vector2{5, 5})) << "screen pixels";
    EXPECT_EQ(a->last.pressPosition, (Vector2{100, 100}));
    EXPECT_TRUE(a->last.dragging);

    // Leaving A while dragging: hover moves on, the drag stays captured by A.
    Play({
        {{700, 200}, true, E{"A.Exit", "B.Enter", "A.Drag"}},
    });
    EXPECT_EQ(a->last.pointerCurrent->name(), "B");
    EXPECT_EQ(a->last.pointerDrag, &a->gameObject());
    EXPECT_EQ(a->last.pointerPress, &a->gameObject());

    Play({
        {{700, 200}, false, E{"A.Up", "A.EndDrag"}},  // a drag never clicks
        {{200, 200}, false, E{"B.Exit", "A.Enter"}},  // hover continues after release
        {{200, 200}, true, E{"A.Down"}},
        {{205, 205}, false, E{"A.Up", "A.Click"}},  // moved under the threshold: still a click
        // Dragged off and back before release: still a drag, not a click.
        {{200, 200}, true, E{"A.Down"}},
        {{700, 200}, true, E{"A.Exit", "B.Enter", "A.BeginDrag", "A.Drag"}},
        {{200, 200}, true, E{"B.Exit", "A.Enter", "A.Drag"}},
        {{200, 200}, false, E{"A.Up", "A.EndDrag"}},
        {{50, 50}, false, E{"A.Exit"}},
        // A press on nothing captures nothing, even when the pointer then crosses A.
        {{50, 50}, true, E{}},
        {{200, 200}, true, E{"A.Enter"}},
        {{200, 200}, false, E{}},
    });
}

TEST_F(UiEvents, ClickNeedsReleaseOverThePressedElementAndBubblesToTheNearestHandler) {
    // A button on a panel, its picture as a child without handlers: the picture is what the
    // pointer hits, the button is the nearest click handler above it.
    GameObject& panel = Element("panel", canvas, At(0, 0, 1080, 1000)).gameObject();
    panel.AddComponent<ClickSink>();
    GameObject& buttonObject = Element("button", panel, At(100, 100, 300, 100)).gameObject();
    auto* button = buttonObject.AddComponent<Button>();
    auto* counter = buttonObject.AddComponent<Counter>();
    Connection hits = button->onClick().Connect(counter, &Counter::Hit);
    Element("label", buttonObject, At(10, 10, 100, 50));

    ASSERT_NE(UiRaycast({65, 65}), nullptr);
    EXPECT_EQ(UiRaycast({65, 65})->name(), "label");
    Play({
        {{130, 130}, true, E{}},
        {{130, 130}, false, E{}},
    });
    EXPECT_EQ(counter->hits, 1) << "press and release on the label clicked the button";

    // Released off the button, on the panel: no click for either.
    Play({
        {{130, 130}, true, E{}},
        {{600, 600}, true, E{}},
        {{600, 600}, false, E{}},
    });
    EXPECT_EQ(counter->hits, 1);

    // The panel's own clicks still arrive.
    Play({
        {{600, 600}, true, E{}},
        {{600, 600}, false, E{"panel.Click"}},
    });
    // Direct clicks stay available.
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(counter->hits, 2);
}

TEST_F(UiEvents, ButtonThatCannotBeUsedGetsNothing) {
    struct Case {
        const char* name;
        bool interactable, enabled;
        int buttonHits;
        E behind;  // what the panel behind hears
    };
    const Case cases[] = {
        {"usable", true, true, 1, E{}},
        {"not interactable: swallowed", false, true, 0, E{}},
        {"disabled: as if absent", true, false, 0, E{"panel.Click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& panel = Element("panel", canvas, At(0, 0, 1080, 1000)).gameObject();
        panel.AddComponent<ClickSink>();
        GameObject& buttonObject = Element("button", panel, At(100, 100, 300, 100)).gameObject();
        auto* button = buttonObject.AddComponent<Button>();
        auto* counter = buttonObject.AddComponent<Counter>();
        Connection hits = button->onClick().Connect(counter, &Counter::Hit);
        button->interactable = c.interactable;
        button->SetEnabled(c.enabled);
        Play({
            {{130, 130}, true, E{}},
            {{130, 130}, false, c.behind},
        });
        EXPECT_EQ(counter->hits, c.buttonHits);
        DestroyImmediate(&panel);
    }
}

// The hover test is skipped while nothing it depends on changes; everything that can put an
// element under a still pointer or take it away must still be seen in the next frame.
TEST_F(UiEvents, AStillPointerSeesWhatMovesUnderIt) {
    RectTransform& a = Element("A", canvas, At(100, 100, 200, 200));
    a.gameObject().AddComponent<Probe>();
    GameObject& cover = Element("Cover", canvas, At(0, 0, 400, 400)).gameObject();
    cover.AddComponent<Probe>();
    cover.SetActive(false);
    const Vector2 still{200, 200};
    struct Case {
        const char* name;
        std::function<void()> change;
        E expected;
    };
    const Case cases[] = {
        {"nothing changes", [] {}, E{"A.Enter"}},
        {"still nothing", [] {}, E{}},
        {"a cover appears on top", [&] { cover.SetActive(true); }, E{"A.Exit", "Cover.Enter"}},
        {"its image stops taking rays", [&] { cover.GetComponent<Image>()->SetEnabled(false); },
         E{"Cover.Exit", "A.Enter"}},
        {"A moves away",
         [&] {
             a.SetAnchoredPosition({600, 600});
         },
         E{"A.Exit"}},
        {"and back",
         [&] {
             a.SetAnchoredPosition({100, 100});
         },
         E{"A.Enter"}},
        {"A is put under the cover's object", [&] { a.transform().SetParent(&cover.transform(), false); },
         E{"Cover.Enter"}},  // the same place, now with the cover's object in the hovered chain
        {"the cover's object scaled to nothing",
         [&] {
             cover.transform().SetLocalScale({0, 0, 1});
         },
         E{"A.Exit", "Cover.Exit"}},
        {"A destroyed while away", [&] { DestroyImmediate(&a.gameObject()); }, E{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        Events().clear();
        engine.input().Feed(still * 0.5f, false);
        engine.RunFrame();
        EXPECT_EQ(Events(), c.expected);
    }
}

TEST_F(UiEvents, EnterAndExitFollowTheHoveredChain) {
    GameObject& parent = Element("parent", canvas, At(100, 100, 400, 400)).gameObject();
    parent.AddComponent<Probe>();
    Element("child", parent, At(0, 0, 100, 100)).gameObject().AddComponent<Probe>();
    Play({
        {{150, 150}, false, E{"parent.Enter", "child.Enter"}},
        {{300, 300}, false, E{"child.Exit"}},  // still over the parent
        {{150, 150}, false, E{"child.Enter"}},
        {{900, 900}, false, E{"child.Exit", "parent.Exit"}},
    });
}

TEST_F(UiEvents, CapturedElementDestroyedMidDragHearsNoMore) {
    auto* a = Element("A", canvas, At(100, 100, 200, 200)).gameObject().AddComponent<Probe>();
    a->onDrag = [](Probe& self) { Destroy(&self.gameObject()); };
    Play({
        {{200, 200}, true, E{"A.Enter", "A.Down"}},
        {{300, 200}, true, E{"A.BeginDrag", "A.Drag"}},
        {{400, 200}, true, E{}},
        {{400, 200}, false, E{}},
    });
}

TEST_F(UiEvents, SwitchedOffDropsThePressWithoutEvents) {
    Element("A", canvas, At(100, 100, 200, 200)).gameObject().AddComponent<Probe>();
    Play({{{200, 200}, true, E{"A.Enter", "A.Down"}}});
    EventSystem::Current()->sendEvents = false;
    Play({{{200, 200}, false, E{}}});
    EventSystem::Current()->sendEvents = true;
    Play({{{200, 200}, false, E{"A.Enter"}}});
    EXPECT_TRUE(EventSystem::Current()->IsPointerOverUi());
}

}  // namespace

}  // namespace engine
