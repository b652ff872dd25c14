// Text: a line or block of text on the canvas.
#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/detail/Codec.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::pair<TextAlignment, const char*> kValues[] = {
        {TextAlignment::Left, "Left"}, {TextAlignment::Center, "Center"}, {TextAlignment::Right, "Right"}};
};

class Text final : public Behaviour {
    PELLA_COMPONENT(Text, Behaviour)

public:
    std::string text;
    // The id of the line in the language tables (see Localization.h). A text with an id shows its
    // id's line in the player's language from the moment it wakes, and again after every switch;
    // `text` as the data gives it is the English line. Code that writes `text` itself leaves the
    // id empty and sets the text again when the language changes.
    std::string textId;
    Color color{0, 0, 0, 1};
    float fontSize = 48;
    TextAlignment alignment = TextAlignment::Center;

    // The English line the data gave, kept when the text first shows another language.
    const std::string& englishText() const { return english_.empty() ? text : english_; }
    // Shows the line of the current language; called at waking and by the localization.
    void ShowLanguage();

    void Awake() override;
    void OnDestroy() override;

private:
    std::string english_;
};

}  // namespace engine
