// HintsUI: the widgets of the HUD's hints panel, a plain record held by UIManager: the panel, its
// reveal and close buttons, and one text field per hint row.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

struct HintsUI {
    engine::Ref<engine::GameObject> hintsPanel;
    engine::Ref<engine::Button> revealHintsBtn;
    engine::Ref<engine::Button> hintsCrossBtn;
    // In display order; each field's parent is its row, hidden until the hints are revealed.
    std::vector<engine::Ref<engine::Text>> hintsText;

    // Hides the reveal button and shows one row per text, in order. Rows past the last text keep
    // their state; texts past the last row are dropped with one warning.
    void PopulateHints(const std::vector<std::string>& hintsStrings);

    static void Reflect(engine::RecordBuilder<HintsUI>& r);
};
