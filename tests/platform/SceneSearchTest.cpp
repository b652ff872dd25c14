// The scene-wide searches (FindObjectsOfType, FindObjectOfType) read lists kept per type; after
// every kind of change to the scenes they must answer what a walk of the scenes answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"

namespace engine {
namespace {

using testing::TempAssets;

// Not a component, just a polymorphic base. The virtual destructor makes it usable with
// dynamic_cast, which Found needs to get from a SearchMarked pointer to its Component.
class SearchMarked {
public:
    virtual ~SearchMarked() = default;
};

class SearchPlain : public Behaviour {
    PELLA_COMPONENT(SearchPlain, Behaviour)
};
PELLA_REFLECT(SearchPlain) {}

// Searched for as itself, as SearchPlain, as Behaviour, and as SearchMarked.
class SearchSpecial : public SearchPlain, public SearchMarked {
    // The macro is given SearchPlain alone; SearchMarked is a base that only the C++ type knows
    // about.
    PELLA_COMPONENT(SearchSpecial, SearchPlain)
};
PELLA_REFLECT(SearchSpecial) {}

// No declaration of its own: it is a SearchPlain to the registry, and still found as itself.
class SearchUndeclared : public SearchPlain, public SearchMarked {};

// What the searches answered before they had lists: a depth-first walk of every loaded scene,
// casting every component.
template <class T>
std::vector<std::string> Walked(bool includeInactive) {
    std::vector<std::string> out;
    std::function<void(const GameObject&)> walk = [&](const GameObject& go) {
        // Leaves out the whole subtree, since nothing under an inactive object is active in the
        // hierarchy. A component's enabled flag is not looked at, so disabled ones count in both
        // modes.
        if (!includeInactive && !go.activeInHierarchy()) return;
        for (std::size_t i = 0; i < go.components().size(); ++i)
            if (dynamic_cast<T*>(go.components()[i].get())) out.push_back(go.Path() + "#" + std::to_string(i));
        for (const auto& child : go.children()) walk(*child);
    };
    // The order of the loaded scenes, then of their roots, is part of the answer, because the
    // results are compared as sequences.
    for (Scene* scene : Engine::Current().loadedScenes())
        for (const auto& root : scene->roots()) walk(*root);
    return out;
}

// Asks the real search and writes each hit in the same form as Walked, object path and component
// index, so that the two lists can be compared directly. "Root/First#1" is the second component of
// First, under Root.
template <class T>
std::vector<std::string> Found(bool includeInactive) {
    std::vector<std::string> out;
    for (T* t : FindObjectsOfType<T>(includeInactive)) {
        // For SearchMarked this is a sideways cast through the complete object, as that type is
        // unrelated to Component.
        const Component* c = dynamic_cast<const Component*>(t);
        const auto& list = c->gameObject().components();
        std::size_t i = 0;
        while (i < list.size() && list[i].get() != c) ++i;
        out.push_back(c->gameObject().Path() + "#" + std::to_string(i));
    }
    return out;
}

template <class T>
void ExpectAsWalked(const char* type) {
    for (bool includeInactive : {false, true}) {
        SCOPED_TRACE(std::string(type) + (includeInactive ? ", inactive included" : ""));
        const auto walked = Walked<T>(includeInactive);
        EXPECT_EQ(Found<T>(includeInactive), walked);
        // The single search must agree with the first entry of the full one, or give null when the
        // walk finds nothing.
        T* first = FindObjectOfType<T>(includeInactive);
        if (walked.empty()) {
            EXPECT_EQ(first, nullptr);
        } else {
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first, FindObjectsOfType<T>(includeInactive).front());
        }
    }
}

// The types cover a declared component, one derived from it, one without a declaration, a base
// that is no component, and two engine types. Transform reaches objects that have had nothing
// added to them.
void ExpectEverySearchAsWalked() {
    ExpectAsWalked<SearchPlain>("SearchPlain");
    ExpectAsWalked<SearchSpecial>("SearchSpecial");
    ExpectAsWalked<SearchUndeclared>("SearchUndeclared");
    ExpectAsWalked<SearchMarked>("SearchMarked");
    ExpectAsWalked<Behaviour>("Behaviour");
    ExpectAsWalked<Transform>("Transform");
}

// Goes through ForEachObject instead of the searches under test, and reaches inactive objects too,
// as reactivating A requires. It gives null for an unknown name, and the steps use the result
// unchecked, so their order matters.
GameObject* Named(const char* name) {
    GameObject* found = nullptr;
    Engine::Current().ForEachObject([&](GameObject& go) {
        if (go.name() == name) found = &go;
    });
    return found;
}

// Holds a disabled component and an inactive child, so loading it brings in both kinds of
// switched-off state at once.
constexpr const char* kScene = R"({"objects": [
    {"name": "Loaded", "components": [{"type": "SearchSpecial"}, {"type": "SearchPlain", "enabled": false}],
     "children": [{"name": "Hidden", "active": false, "components": [{"type": "SearchSpecial"}]}]}
]})";

TEST(SceneSearch, AnswersAsAWalkOfTheScenesAfterEveryKindOfChange) {
    TempAssets assets;
    assets.Write("scenes/0.json", kScene);
    Engine engine(testing::AssetsAt(assets.path()));
    // The lists exist before the scene does, so every change below has to reach them.
    ExpectEverySearchAsWalked();

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on one another: each starts from the scenes the one before left, so moving
    // or removing one changes what later steps find.
    const Step steps[] = {
        {"objects made",
         [] {
             // Gives the roots A and D, with B and C under A. B holds two matching components, so
             // order within one object is covered as well.
             GameObject* a = GameObject::Create("A");
             a->AddComponent<SearchPlain>();
             GameObject* b = GameObject::Create("B", &a->transform());
             b->AddComponent<SearchSpecial>();
             b->AddComponent<SearchUndeclared>();
             GameObject::Create("C", &a->transform())->AddComponent<SearchSpecial>();
             GameObject::Create("D")->AddComponent<SearchPlain>();
         }},
        {"a behaviour disabled", [] { Named("B")->GetComponent<SearchSpecial>()->SetEnabled(false); }},
        {"a parent deactivated", [] { Named("A")->SetActive(false); }},
        {"and active again", [] { Named("A")->SetActive(true); }},
        {"siblings reordered", [] { Named("C")->transform().SetSiblingIndex(0); }},
        {"a root moved under another object", [] { Named("D")->transform().SetParent(&Named("B")->transform()); }},
        {"an object moved out to the root", [] { Named("B")->transform().SetParent(nullptr); }},
        {"a component added to an object in the middle", [] { Named("A")->AddComponent<SearchSpecial>(); }},
        {"a component destroyed at the end of the frame",
         [] {
             // Destroy only takes effect at the end of a frame, so the step runs one; without it
             // the comparison would still see the component.
             Destroy(Named("A")->GetComponent<SearchPlain>());
             Engine::Current().RunFrame();
         }},
        {"an object destroyed at the end of the frame",
         [] {
             Destroy(Named("C"));
             Engine::Current().RunFrame();
         }},
        {"an object destroyed at once", [] { DestroyImmediate(Named("D")); }},
        {"a scene loaded",
         [] {
             // By now B is a root of its own, so it survives alone while A is left to go with the
             // old scene.
             DontDestroyOnLoad(Named("B"));
             SceneManager::LoadSceneAsync(0);
             Engine::Current().RunFrame();
         }},
        {"an inactive object activated", [] { Named("Hidden")->SetActive(true); }},
        {"a survivor's child moved back into the scene",
         [] {
             // E is created under the survivor B and then crosses into the loaded scene. Nothing
             // is added to it, so its Transform is what shows the move.
             GameObject::Create("E", &Named("B")->transform())->transform().SetParent(&Named("Loaded")->transform());
         }},
    };
    for (const Step& step : steps) {
        // Puts the name of the step into any failure message, since the same checks run after each
        // one.
        SCOPED_TRACE(step.name);
        step.change();
        ExpectEverySearchAsWalked();
    }
}

TEST(SceneSearch, ATypeIsFoundUnderEachOfItsBasesInSceneOrder) {
    Engine engine({});
    GameObject* root = GameObject::Create("Root");
    GameObject* first = GameObject::Create("First", &root->transform());
    first->AddComponent<SearchSpecial>();
    root->AddComponent<SearchPlain>();  // added last, yet its object comes first
    GameObject::Create("Second")->AddComponent<SearchSpecial>();
    // Index 0 is taken before anything is added, so the first added component is #1. Root comes
    // before First although its component was added later: scene order decides, not the order of
    // adding.
    EXPECT_EQ(Found<SearchPlain>(false), (std::vector<std::string>{"Root#1", "Root/First#1", "Second#1"}));
    EXPECT_EQ(Found<SearchSpecial>(false), (std::vector<std::string>{"Root/First#1", "Second#1"}));
    EXPECT_EQ(Found<SearchMarked>(false), (std::vector<std::string>{"Root/First#1", "Second#1"}));
    // The SearchMarked part lies at its own place inside the object, so the search has to return a
    // properly converted pointer, not the component's address under another type.
    EXPECT_EQ(FindObjectOfType<SearchMarked>(), dynamic_cast<SearchMarked*>(first->GetComponent<SearchSpecial>()));
}

}  // namespace
}  // namespace engine
