// LevelsPanel: fills the level list with one button per level description when the panel first
// exists in the gameplay scene (at the latest when it is first shown).
#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"

class LevelsPanel : public engine::Behaviour {
    PELLA_COMPONENT(LevelsPanel, engine::Behaviour)

public:
    // Its root carries a LevelButton. Each copy is named "levelBtn" + its one-based number.
    // A resource path or a template in place (see Instantiate.h).
    std::shared_ptr<engine::Template> levelButtonTemplate;
    engine::Ref<engine::GameObject> levelParent;  // receives the buttons in level order
    // The buttons are laid out in rows of this many, from the parent's top, centred across it.
    int gridColumns = 3;
    engine::Vector2 gridSpacing{40, 40};

protected:
    void Awake() override;

private:
    void PlaceInGrid(engine::GameObject& button, int index) const;
};
