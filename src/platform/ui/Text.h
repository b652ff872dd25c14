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

// Holds data only. Its fields are registered by name in Widgets.cpp, so a field added or renamed
// here needs a matching change there to be reflected.
class Text final : public Behaviour {
    PELLA_COMPONENT(Text, Behaviour)

public:
    std::string text;
    Color color{0, 0, 0, 1};
    float fontSize = 48;
    TextAlignment alignment = TextAlignment::Center;
};

}  // namespace engine
