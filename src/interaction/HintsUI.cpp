/*
 * Writes the given hints into the panel's text rows, shows those rows and hides the reveal button.
 */
#include "interaction/HintsUI.h"

#include "platform/engine/Log.h"

using namespace engine;

void HintsUI::Reflect(RecordBuilder<HintsUI>& r) {
    r.Field(PELLA_FIELD(HintsUI, hintsPanel));
    r.Field(PELLA_FIELD(HintsUI, revealHintsBtn));
    r.Field(PELLA_FIELD(HintsUI, hintsCrossBtn));
    r.Field(PELLA_FIELD(HintsUI, hintsText));
}

void HintsUI::PopulateHints(const std::vector<std::string>& hintsStrings) {
    if (Button* reveal = revealHintsBtn.Get()) reveal->gameObject().SetActive(false);
    if (hintsStrings.size() > hintsText.size())
        LogWarning("the hints panel has " + std::to_string(hintsText.size()) + " rows for " +
                   std::to_string(hintsStrings.size()) + " hints; the rest are not shown");
    // Five hints with three rows fill rows 0 to 2; with fewer hints than rows, the remaining rows
    // keep their state.
    for (std::size_t i = 0; i < hintsStrings.size() && i < hintsText.size(); ++i) {
        Text* text = hintsText[i].Get();
        if (!text) continue;
        // The text's parent is shown as the row; a text without a parent is activated itself.
        GameObject* row = text->gameObject().parent();
        (row ? row : &text->gameObject())->SetActive(true);
        text->text = hintsStrings[i];
    }
}
