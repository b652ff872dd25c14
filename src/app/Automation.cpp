/*
 * Steps the engine, finds and calls operations through the type registry, and turns the scene into
 * JSON. Frames and Wait ask ShouldStop before each frame, so a quit or the stop check ends them
 * early without an error. Call settles the target, the operation and the argument before it runs
 * anything, so an error status means nothing was called. Dump writes the text of DumpJson, which
 * is built object by object and component by component.
 */
#include "app/Automation.h"

#include <fstream>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/engine/detail/JsonWriter.h"
#include "platform/render/ScreenCapture.h"

namespace app {

namespace {

using engine::Component;
using engine::Error;
using engine::GameObject;
using engine::Json;
using engine::Status;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// ForEachObject runs on after a match, so the found check makes the remaining visits do nothing
// and keeps the first match. Null means no active object has the type or one derived from it.
Component* FirstActiveOfType(engine::Engine& engine, const engine::TypeInfo& type) {
    Component* found = nullptr;
    engine.ForEachObject([&](GameObject& go) {
        if (found || !go.activeInHierarchy()) return;
        for (const auto& c : go.components())
            if (c->GetType().IsA(type)) {
                found = c.get();
                return;
            }
    });
    return found;
}

Json DumpComponent(const Component& c) {
    const engine::TypeInfo& type = c.GetType();
    Json fields = Json::object();
    type.ForEachField([&](const engine::FieldInfo<Component>& f) { fields[f.name] = engine::FieldJson(f, c); });
    // Only behaviours have an enabled switch; other components are dumped as enabled.
    auto* behaviour = dynamic_cast<const engine::Behaviour*>(&c);
    return Json{{"type", type.name}, {"enabled", behaviour ? behaviour->enabled() : true}, {"fields", fields}};
}

Json DumpObject(const GameObject& go) {
    engine::Vector3 p = go.transform().position();
    Json components = Json::array();
    for (const auto& c : go.components()) components.push_back(DumpComponent(*c));
    return Json{{"name", go.name()},
                {"path", go.Path()},
                {"activeSelf", go.activeSelf()},
                {"activeInHierarchy", go.activeInHierarchy()},
                {"layer", go.layer()},
                {"position", Json::array({p.x, p.y, p.z})},
                {"components", components}};
}

}  // namespace

Automation::Automation(engine::Engine& engine, StopCheck stop) : engine_(engine), stop_(std::move(stop)) {}

// The stop check is optional, so it is tested for being set before it is called.
bool Automation::ShouldStop() const { return engine_.quitRequested() || engine_.quitTaken() || (stop_ && stop_()); }

void Automation::Frames(int count) {
    for (int i = 0; i < count && !ShouldStop(); ++i) engine_.RunFrame();
}

// If ten frames of 0.1 add up to 0.9999999999999999, a wait of 1 second from time 0 still ends
// there. Without the small allowance an eleventh frame would run.
void Automation::Wait(double seconds) {
    // Measured from the sum of steps so a wait of a whole number of frames is not cut short or
    // stretched by one frame through rounding.
    const double end = engine_.time().unscaledTime + seconds - 1e-9;
    while (engine_.time().unscaledTime < end && !ShouldStop()) engine_.RunFrame();
}

Status Automation::Call(std::string_view target, std::string_view operation, const std::optional<std::string>& arg) {
    Component* component = nullptr;
    const engine::OperationInfo* op = nullptr;
    if (target.starts_with("@")) {
        std::string_view typeName = target.substr(1);
        const engine::TypeInfo* type = engine::TypeRegistry::Get().Find(typeName);
        if (!type) return Error{"no component type " + Quoted(typeName)};
        component = FirstActiveOfType(engine_, *type);
        if (!component) return Error{"no " + std::string(typeName) + " on an active object"};
        // The lookup uses the component's own type, not the one named in the target, so "@Base"
        // also reaches operations that only the derived type registers.
        op = component->GetType().FindOperation(operation);
        if (!op) return Error{component->GetType().name + " has no operation " + Quoted(operation)};
    } else {
        GameObject* go = engine::FindObjectByName(target);
        if (!go) return Error{"no active object named " + Quoted(target)};
        for (const auto& c : go->components()) {
            // The assignment inside the condition is intended: it sets op together with its
            // component, and the first component that has the operation wins.
            if ((op = c->GetType().FindOperation(operation))) {
                component = c.get();
                break;
            }
        }
        if (!component) return Error{Quoted(target) + " has no component with an operation " + Quoted(operation)};
    }
    // The text is parsed against the operation's own declaration, so an argument that does not fit
    // is rejected before the call.
    auto parsed = engine::ParseOpArgText(*op, arg);
    if (!parsed) return Error{parsed.error()};
    op->call(*component, parsed.value());
    return {};
}

void Automation::SetClock(const WallInstant& instant) {
    engine_.SetWallClock(std::make_unique<engine::ManualWallClock>(instant.utc, instant.offset));
}

Status Automation::SetClock(std::string_view iso8601) {
    // Text that does not parse leaves the current clock in place.
    auto instant = ParseWallInstant(iso8601);
    if (!instant) return Error{instant.error()};
    SetClock(instant.value());
    return {};
}

Json Automation::DumpJson() const {
    Json objects = Json::array();
    engine_.ForEachObject([&](GameObject& go) { objects.push_back(DumpObject(go)); });
    Json statics = engine::WrittenJson([](engine::ValueWriter& w) { engine::StaticRegistry::Get().DumpAll(w); });
    // The engine's own static beside the game's: what ads and pauses do to game time.
    statics["Time.timeScale"] = engine_.time().timeScale;
    return Json{{"objects", objects}, {"statics", statics}};
}

Status Automation::Dump(const std::filesystem::path& file) const {
    // Text from the game may not be valid UTF-8; a dump shows it with replacement characters
    // rather than failing.
    std::string text = DumpJson().dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return Error{file.string() + ": cannot open for writing"};
    out << text;
    // Flushing first brings out write errors that buffering would hide, such as a full disk, so
    // the check below can report them.
    out.flush();
    if (!out) return Error{file.string() + ": cannot write"};
    return {};
}

Status Automation::Screenshot(const std::filesystem::path& file) const {
    auto* capture = engine_.GetSystem<engine::ScreenCapture>();
    // The screen capture system is optional in a run, so its absence is returned as an error.
    if (!capture) return Error{file.string() + ": no screenshot: nothing draws the screen in this run"};
    return capture->SaveScreenshot(file);
}

}  // namespace app
