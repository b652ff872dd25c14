// How wide a text is and into how many lines it wraps, as the painter's font lays it out: the
// font's advance widths, read from the font file itself for every language's letters, and its
// line height (DejaVu Sans, the regular face the window draws texts with), and the painter's wrapping, greedy at
// spaces, a word wider than the box broken where a line is full. The font library hints each advance to whole pixels,
// which moves it by up to half a pixel either way depending on the size; every character is counted half a pixel wider,
// so a text never wraps into more lines than measured (it may now and then take one fewer). Measure at the size in
// screen pixels that the text is drawn at.
#pragma once

#include <string_view>

namespace engine {

// The advance of `text` at `fontSize` pixels; a character the table does not know counts as wide
// as a digit.
float TextAdvance(std::string_view text, float fontSize);
// The distance from one line's baseline to the next at `fontSize` pixels.
float TextLineHeight(float fontSize);
// The lines `text` takes in a box `width` pixels wide (a line break starts a line too); 0 for an
// empty text.
int WrappedLineCount(std::string_view text, float fontSize, float width);

}  // namespace engine
