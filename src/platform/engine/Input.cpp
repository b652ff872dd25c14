/*
 * Translates keys to names and back by scanning one table, and answers the static key query from
 * the running engine's input state.
 */
#include "platform/engine/Input.h"

#include <utility>

#include "platform/engine/Engine.h"

namespace engine {

namespace {

// A key missing from this table gets "?" from KeyName, and no text reads as it.
constexpr std::pair<Key, const char*> kKeyNames[] = {
    {Key::F1, "F1"},         {Key::F2, "F2"},   {Key::F3, "F3"},     {Key::F4, "F4"},
    {Key::F5, "F5"},         {Key::F6, "F6"},   {Key::F7, "F7"},     {Key::F8, "F8"},
    {Key::F9, "F9"},         {Key::F10, "F10"}, {Key::F11, "F11"},   {Key::F12, "F12"},
    {Key::Escape, "Escape"}, {Key::Up, "Up"},   {Key::Down, "Down"}, {Key::Enter, "Enter"}};

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    for (const auto& [key, text] : kKeyNames)
        if (name == text) return key;
    // The match is exact: "f1" finds nothing.
    return std::nullopt;
}

const char* KeyName(Key key) {
    for (const auto& [k, text] : kKeyNames)
        if (k == key) return text;
    return "?";
}

bool Input::GetKeyDown(Key key) { return Engine::Current().input().KeyDown(key); }

}  // namespace engine
