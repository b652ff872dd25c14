// TimelineTextTypeWriter: the subtitle track's target. Wraps a text widget and writes a line into
// it only when the line changes, so a line that holds over many frames is not rewritten each one.
//
// With `charactersPerSecond` above 0 a new line is typed out: it starts empty and gains that many
// characters (code points) per second of game time, so it stands still while the time scale is 0.
// At 0, the default, a line shows whole at once.
//
// `backing`, when set, is the picture behind the line: it is as opaque as the line (its own alpha
// times the line's), so it fades in and out with the text and never stays up empty.
#pragma once

#include <cstddef>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class TimelineTextTypeWriter final : public engine::Behaviour {
    PELLA_COMPONENT(TimelineTextTypeWriter, engine::Behaviour)

public:
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> backing;
    // The line last given to SetText, in full.
    std::string previousText;
    float charactersPerSecond = 0;

    // Nothing when `t` is the line already shown (or being typed) or when `text` is not set.
    void SetText(const std::string& t);
    void SetColor(engine::Color c);

protected:
    void Awake() override;
    void Update() override;

private:
    // Puts the first `count` characters of previousText into the widget.
    void ShowCharacters(std::size_t count);

    double typingSeconds_ = 0;
    std::size_t shownCharacters_ = 0;
    bool typing_ = false;
    float backingAlpha_ = 1;  // the backing's own opacity, as configured
};
