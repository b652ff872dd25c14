/*
 * Shows or hides a replay button each frame from the state of the subtitle writer, the input
 * manager and the UI, and passes a click on to the writer. The click is connected between OnEnable
 * and OnDisable, while the writer is looked up on demand.
 */
#include "presentation/SubtitleAgainButton.h"

#include "interaction/InputManager.h"
#include "platform/engine/Engine.h"
#include "presentation/TimelineTextTypeWriter.h"
#include "ui/UIManager.h"

using namespace engine;

PELLA_REFLECT(SubtitleAgainButton) {
    t.Field(PELLA_FIELD(SubtitleAgainButton, againBtn));
    t.Operation("OnClickAgainBtn", &SubtitleAgainButton::OnClickAgainBtn);
}

void SubtitleAgainButton::OnEnable() {
    if (Button* button = againBtn.Get())
        click_ = button->onClick().Connect(this, &SubtitleAgainButton::OnClickAgainBtn);
}

void SubtitleAgainButton::OnDisable() { click_.Disconnect(); }

// Searches again only while the cached reference is empty; the result can still be null, so both
// callers test it.
TimelineTextTypeWriter* SubtitleAgainButton::Writer() {
    // The level's own subtitle: it goes with its level, and the next level brings another.
    if (!writer_) writer_ = Ref<TimelineTextTypeWriter>(FindObjectOfType<TimelineTextTypeWriter>());
    return writer_.Get();
}

void SubtitleAgainButton::OnClickAgainBtn() {
    if (TimelineTextTypeWriter* writer = Writer()) writer->ShowLastLineAgain();
}

void SubtitleAgainButton::LateUpdate() {
    Button* button = againBtn.Get();
    if (!button) return;
    const TimelineTextTypeWriter* writer = Writer();
    const InputManager* input = InputManager::RegisteredInstance();
    // The null tests come before the uses, so a missing writer or input manager hides the button.
    const bool offered = writer && !writer->LineShown() && !writer->lastLine().empty() && input &&
                         input->IsInteractionAllowed && !UIManager::IsUIOpen();
    GameObject& shown = button->gameObject();
    if (shown.activeSelf() != offered) shown.SetActive(offered);
}
