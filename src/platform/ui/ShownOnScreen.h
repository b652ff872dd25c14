// Whether an element is there for a player to see, rather than only active: what the tests and
// the level checker take as a panel being up. An element shows when it is laid out on a canvas
// that is drawn, its rectangle has a size and its centre lies on the screen, and at least one
// picture is drawn inside it: an enabled image at or below it, in a colour that is not fully
// transparent, filled by more than nothing, with a size on screen and some part on the screen
// and inside whatever mask clips it. A panel shrunk to nothing, slid off the screen, or with
// every picture hidden does not show, whatever its object's state says.
#pragma once

namespace engine {

class GameObject;

bool ShowsOnScreen(const GameObject& element);

}  // namespace engine
