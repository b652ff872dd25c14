/*
 * Fills the level list once, in Awake: each level number gets a copy of the button template, which
 * is named, placed in the grid and then told its number. The level count comes from the game
 * manager's data, so that data must be set before the panel awakes. A missing template, parent or
 * game data is logged and adds no buttons.
 */
#include "level/LevelsPanel.h"

#include "platform/ui/RectTransform.h"

#include <string>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "level/LevelButton.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Resources.h"

using namespace engine;

PELLA_REFLECT(LevelsPanel) {
    t.Field(PELLA_FIELD(LevelsPanel, levelButtonTemplate));
    t.Field(PELLA_FIELD(LevelsPanel, levelParent));
    t.Field(PELLA_FIELD(LevelsPanel, gridColumns), {1, 100});
    t.Field(PELLA_FIELD(LevelsPanel, gridSpacing));
}

void LevelsPanel::Awake() {
    const Template* source = levelButtonTemplate.get();
    GameObject* parent = levelParent.Get();
    if (!source || !parent) {
        LogError("the level list has no button template or no parent for its buttons");
        return;
    }
    const GameData* data = GameManager::Instance().gameData.get();
    if (!data) {
        LogError("the level list cannot be filled: the game manager has no game data");
        return;
    }
    for (int num = 1; num <= data->totalLevels; ++num) {
        GameObject* root = Instantiate(*source, &parent->transform());
        LevelButton* entry = root ? root->GetComponent<LevelButton>() : nullptr;
        // Each copy comes from the same template, so the first failure ends the loop instead of
        // logging once per level.
        if (!entry) {
            LogError("the level button template has no LevelButton on its root");
            if (root) Destroy(root);
            return;
        }
        root->SetName("levelBtn" + std::to_string(num));
        PlaceInGrid(*root, num - 1);
        entry->SetLevelBtn(num);
    }
}

void LevelsPanel::PlaceInGrid(GameObject& button, int index) const {
    auto* rect = button.GetComponent<RectTransform>();
    // The column check also keeps the division and remainder below from dividing by zero.
    if (!rect || gridColumns <= 0) return;
    // Rows from the top of the parent, centred across it.
    const Vector2 cell = rect->sizeDelta;
    const int column = index % gridColumns;
    const int row = index / gridColumns;
    // With 3 columns, cells 200 wide and gaps of 40, the width is 680 and the column centres fall
    // at x = -240, 0 and 240.
    const float width = static_cast<float>(gridColumns) * cell.x + static_cast<float>(gridColumns - 1) * gridSpacing.x;
    rect->anchorMin = rect->anchorMax = {0.5f, 1.0f};
    rect->pivot = {0.5f, 1.0f};
    rect->SetAnchoredPosition({-width / 2 + cell.x / 2 + static_cast<float>(column) * (cell.x + gridSpacing.x),
                               -static_cast<float>(row) * (cell.y + gridSpacing.y)});
}
