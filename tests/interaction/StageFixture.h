// The gameplay scene with the inventory bar and the test level merged in, and the verbs the
// interaction tests share: tapping through the stage camera, dragging a slot's picture, and stage
// objects made on the spot.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/VibrationManager.h"
#include "interaction/IInteractable.h"
#include "interaction/InputManager.h"
#include "interaction/InteractableItem.h"
#include "interaction/InventoryManager.h"
#include "interaction/InventorySlot.h"
#include "level/LevelManager.h"
#include "level/References.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/services/Haptics.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"
#include "support/SourceTree.h"
#include "ui/UIManager.h"

namespace interaction_test {

inline constexpr int kItemLayer = 8;  // the game data's interactable mask is 1 << 8

// A stage component that counts its taps; CanInteract as configured.
class Probe : public engine::Behaviour, public IInteractable {
    PELLA_COMPONENT(Probe, engine::Behaviour)

public:
    bool canInteract = true;
    int selected = 0;

    bool CanInteract() const override { return canInteract; }
    void SetCanInteract(bool value) override { canInteract = value; }
    engine::TweenHandle AnimTween() const override { return {}; }
    void SetAnimTween(engine::TweenHandle) override {}
    void ObjectSelected() override { ++selected; }
    void PlayItemAnim() override {}
    void EnableItemInteraction() override { canInteract = true; }
};

// The checkout's assets with tests/interaction/fixtures merged in: the fragment's roots replace the
// gameplay scene's roots of the same name and the others are added; Levels/ files replace the
// checkout's. Made once per test program.
inline const std::filesystem::path& FixtureAssets() {
    // Removed again when the test program exits.
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder{[] {
        namespace fs = std::filesystem;
        const fs::path source = support::SourcePath("assets");
        const fs::path fixtures = support::SourcePath("tests/interaction/fixtures");
        fs::path out = fs::temp_directory_path() / ("pella-interaction-assets-" + std::to_string(::getpid()));
        fs::remove_all(out);
        fs::copy(source, out, fs::copy_options::recursive);
        fs::copy(fixtures / "Levels", out / "Levels",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);

        auto scene = engine::ReadJsonFile(out / "scenes/1.json", "scenes/1.json");
        auto fragment = engine::ReadJsonFile(fixtures / "scene1-inventory.json", "scene1-inventory.json");
        if (!scene || !fragment) throw std::runtime_error("cannot read the scene or the inventory fragment");
        engine::Json& objects = scene.value()["objects"];
        for (const engine::Json& added : fragment.value()["objects"]) {
            engine::Json kept = engine::Json::array();
            for (const engine::Json& o : objects)
                if (o["name"] != added["name"]) kept.push_back(o);
            kept.push_back(added);
            objects = kept;
        }
        std::ofstream(out / "scenes/1.json") << scene.value().dump(1);
        return out;
    }()};
    return folder.path;
}

class Stage : public ::testing::Test {
protected:
    Stage() : h(support::Harness::Options{.assetsDir = FixtureAssets()}) {
        if (!engine::EventSystem::Current()) engine::InstallEventSystem(h.engine());
        engine::GameObject::Create("Vibration")->AddComponent<VibrationManager>();
    }

    // The gameplay scene with level `num` built and started.
    void StartLevel(int num = 1, bool tutorialsDone = true) {
        h.engine().prefs().SetInt("Tutorial1Completed", tutorialsDone ? 1 : 0);
        h.engine().prefs().SetInt("Tutorial2Completed", tutorialsDone ? 1 : 0);
        ASSERT_TRUE(h.LoadScene(1));
        LevelManager::Instance()->StartLevel(num);
        h.Frames(2);
        ASSERT_TRUE(h.Errors().empty()) << h.Errors().front();
    }

    InventoryManager& inventory() { return InventoryManager::Instance(); }
    InventorySlot& slot(int i) { return *inventory().Slots.at(static_cast<std::size_t>(i)); }
    bool allowed() { return InputManager::Instance().IsInteractionAllowed; }
    engine::GameObject* Find(const std::string& name) { return engine::FindObjectByName(name); }
    engine::Camera& camera() { return *References::Instance().cameraBrain->GetComponent<engine::Camera>(); }

    std::vector<engine::HapticKind> Haptics() {
        std::vector<engine::HapticKind> kinds;
        for (const auto& e : dynamic_cast<engine::RecordingHaptics&>(engine::Haptics(h.engine())).played())
            kinds.push_back(e.kind);
        return kinds;
    }

    // An object on the stage with a collider; components are added by the caller.
    engine::GameObject* Box(const std::string& name, engine::Vector3 position, int layer = kItemLayer) {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->SetLayer(layer);
        o->transform().SetPosition(position);
        o->AddComponent<engine::BoxCollider>();
        return o;
    }
    // A stage item whose fields are set before it wakes (it subscribes to its default cutscene then).
    InteractableItem* Item(const std::string& name, engine::Vector3 position, bool canInteract,
                           engine::PlayableDirector* defaultTimeline = nullptr,
                           std::vector<ItemDropScenarios> scenarios = {}) {
        engine::GameObject* o = Box(name, position);
        o->SetActive(false);
        auto* item = o->AddComponent<InteractableItem>();
        item->canInteract = canInteract;
        item->defaultTimeline = defaultTimeline;
        item->itemDropScenarios = std::move(scenarios);
        o->SetActive(true);
        return item;
    }
    // A cutscene player with an empty timeline of this length.
    engine::PlayableDirector* Cutscene(const std::string& name, double seconds) {
        auto* d = engine::GameObject::Create(name)->AddComponent<engine::PlayableDirector>();
        auto asset = engine::TimelineAsset::FromJson(
            engine::Json{{"duration", seconds}, {"tracks", engine::Json::array()}}, name);
        d->SetPlayableAsset(asset.value());
        return d;
    }

    engine::Vector2 ScreenPointOf(engine::GameObject* o) {
        auto* box = o->GetComponent<engine::BoxCollider>();
        engine::Vector3 p = camera().WorldToScreenPoint(o->transform().TransformPoint(box->center));
        return {p.x, p.y};
    }
    // The pointer goes down over the object's collider and comes up again a frame later.
    void Tap(engine::GameObject* o) { TapAt(ScreenPointOf(o)); }
    void TapAt(engine::Vector2 p) {
        h.engine().input().Feed(p, true);
        h.Frames(1);
        h.engine().input().Feed(p, false);
        h.Frames(1);
    }
    // Presses on slot i's picture, drags it in a few steps to `to` and lets go there.
    void Drag(int i, engine::Vector2 to) {
        engine::Vector2 from = slot(i).ItemImage->GetComponent<engine::RectTransform>()->screenCenter();
        auto& input = h.engine().input();
        input.Feed(from, false);
        h.Frames(1);  // the pointer enters the picture
        input.Feed(from, true);
        h.Frames(1);
        for (float t : {0.25f, 0.5f, 1.0f}) {
            input.Feed(from + (to - from) * t, true);
            h.Frames(1);
        }
        input.Feed(to, false);
        h.Frames(1);
    }
    // Local position and scale of slot i's picture as the drag left them.
    engine::Vector3 PicturePosition(int i) { return slot(i).ItemImage->transform().localPosition(); }

    support::Harness h;
};

}  // namespace interaction_test
