/*
 * Plays touches and key presses into the running game. A name or slot is first turned into a
 * screen point, and a failed lookup returns before any input is fed. The gesture then calls the
 * step made by StepsOf, which feeds the pointer and runs a frame, so the game can react between
 * steps. The point is not worked out again during a gesture, so a moving object is not followed.
 */
#include "app/StageAutomation.h"

#include "interaction/StageGestures.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace app {

namespace {

using engine::Error;
using engine::Status;
using engine::Vector2;

// Where the named object's collider centre appears on the screen.
engine::Result<Vector2> ScreenPointOf(std::string_view name) {
    engine::GameObject* go = engine::FindObjectByName(name);
    if (!go) return Error{"no active object named \"" + std::string(name) + "\""};
    return ColliderScreenPoint(*go);
}

PointerStep StepsOf(Automation& a) {
    return [&a](Vector2 at, bool down) {
        // False tells the gesture that nothing was fed because the run is stopping.
        if (a.ShouldStop()) return false;
        // Feed comes first so that the frame run next sees this pointer state.
        a.engine().input().Feed(at, down);
        a.Frames(1);
        return true;
    };
}

}  // namespace

Status ClickButton(Automation& a, std::string_view name) {
    engine::GameObject* go = engine::FindObjectByName(name);
    if (!go) return Error{"no active object named \"" + std::string(name) + "\""};
    auto* button = go->GetComponent<engine::Button>();
    if (!button) return Error{"\"" + std::string(name) + "\" is not a button"};
    auto at = ButtonPressPoint(*button);
    if (!at) return Error{at.error()};
    bool clicked = false;
    // Listening to the button itself shows whether the release really clicked it; the handler must
    // be connected before the gesture starts.
    engine::Connection heard = button->onClick().Connect([&clicked] { clicked = true; });
    TapGesture(StepsOf(a), at.value());
    // Between the press and the release the game may have moved, covered or disabled it.
    if (!clicked && !a.ShouldStop())
        return Error{"\"" + std::string(name) + "\" was pressed but the release did not click it"};
    return {};
}

Status TapObject(Automation& a, std::string_view name) {
    auto at = ScreenPointOf(name);
    if (!at) return Error{at.error()};
    TapGesture(StepsOf(a), at.value());
    return {};
}

Status TapAt(Automation& a, Vector2 reference) {
    Vector2 screen = a.engine().input().screenSize();
    // Each axis scales on its own: on a 540 by 1170 screen, the point 540, 1170 becomes 270, 585.
    TapGesture(StepsOf(a), {reference.x * screen.x / 1080.0f, reference.y * screen.y / 2340.0f});
    return {};
}

Status DragSlotTo(Automation& a, int slot, std::string_view name) {
    auto from = SlotPictureScreenPoint(slot);
    if (!from) return Error{from.error()};
    // Both ends are found before the first press, so an unknown name leaves no drag half done.
    auto to = ScreenPointOf(name);
    if (!to) return Error{to.error()};
    DragGesture(StepsOf(a), from.value(), to.value());
    return {};
}

Status EnterSlot(Automation& a, int slot) {
    auto at = SlotPictureScreenPoint(slot);
    if (!at) return Error{at.error()};
    StepsOf(a)(at.value(), false);
    return {};
}

void PressKey(Automation& a, engine::Key key) {
    if (a.ShouldStop()) return;
    a.engine().input().FeedKey(key);
    a.Frames(1);
}

void SetNetwork(Automation& a, bool reachable) {
    a.engine().application().reachability = reachable ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                      : engine::NetworkReachability::NotReachable;
}

engine::Result<Vector2> TouchPointOf(std::string_view name) {
    if (name.starts_with("slot:")) {
        const std::string number(name.substr(5));
        // Digits only, and at most three, so stoi below can neither throw nor see a sign: slot:007
        // is 7, slot:1000 is refused.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 3)
            return Error{"\"" + std::string(name) + "\": a slot is slot:N with N a number"};
        return SlotPictureScreenPoint(std::stoi(number));
    }
    engine::GameObject* go = engine::FindObjectByName(name);
    if (!go) return Error{"no active object named \"" + std::string(name) + "\""};
    // A button where the click verb presses it, another widget at its centre.
    if (auto* button = go->GetComponent<engine::Button>()) return ButtonPressPoint(*button);
    // Tried after the button, so a button that also has this component keeps its press point.
    if (auto* widget = go->GetComponent<engine::RectTransform>()) return widget->screenCenter();
    return ColliderScreenPoint(*go);
}

}  // namespace app
