// Level: the root of a level description. Says which environment pieces the level needs, what
// moves when the view pans, how many screens there are and which hints it offers, and receives
// the level's cutscene signals.
#pragma once

#include <string>
#include <vector>

#include "level/ReferenceNames.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"

struct ScreenData {
    std::int32_t totalScreens = 1;
    // A level is a handful of screens side by side.
    static void Reflect(engine::RecordBuilder<ScreenData>& r) {
        r.Field(PELLA_FIELD(ScreenData, totalScreens), {1, 100});
    }
};

// The colliders of the interactable items on one screen.
struct ScreenInteractableItems {
    std::vector<engine::Ref<engine::BoxCollider>> screenInteractableItems;
    static void Reflect(engine::RecordBuilder<ScreenInteractableItems>& r) {
        r.Field(PELLA_FIELD(ScreenInteractableItems, screenInteractableItems));
    }
};

class Level : public engine::Behaviour {
    PELLA_COMPONENT(Level, engine::Behaviour)

public:
    std::vector<EnvironmentType> environments;
    engine::Ref<engine::CameraBrain> cmBrain;
    engine::Ref<engine::VirtualCamera> vCam;
    std::vector<engine::Ref<engine::Transform>> toMoveObjects;
    ScreenData screenData;
    // One entry per screen, in screen order.
    std::vector<ScreenInteractableItems> items;
    std::vector<std::string> hints;
    // Solutions the designer means to allow although they skip something the level's own solve
    // walkthrough uses, each written as the level checker prints its moves ("tap Bin, drag 0
    // EndDoor"). The game never reads them; the checker reports any other such shortcut.
    std::vector<std::string> intendedSolutions;
    // The hints' ids in the language tables, one per hint.
    std::vector<std::string> hintIds;

    void ActivateScreenItemCollision(int screenNum);
    void DeActivateScreenItemCollision(int screenNum);

    // Cutscene signals.
    void OnLevelCompleteSignal();
    void OnLevelFailSignal();
    void AddNonInteractableItemSignal(int itemNum);
    void PlayBGMusic1Signal(const std::shared_ptr<engine::AudioClip>& clip);
    void PlayBGMusic2Signal(const std::shared_ptr<engine::AudioClip>& clip);
    void StopBGMusic1Signal();
    void StopBGMusic2Signal();

protected:
    void Start() override;

private:
    void SetScrollButtons();
    void SetScreenColliders(int screenNum, bool enabled);
};
