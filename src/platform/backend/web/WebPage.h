// What the page's JavaScript can ask of the running program: run an automation script (the same
// runner and vocabulary as --script) and read how the last frames went. Results come back as JSON
// text.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Result.h"

namespace engine::web {

// The program's script runner: takes the path of a script file in the program's file system and
// returns the outcome as JSON ({"ok": true} or {"ok": false, "error": "..."}).
void ExposeScriptRunner(std::function<std::string(const std::string& path)> run);

// Where the page's pointer reaches what a name names: `locate` gives engine screen points, the page
// gets the canvas's CSS pixels (window.pella.whereIs(name) -> {x, y} or {error}).
class WebWindow;
void ExposeLocator(std::function<Result<Vector2>(const std::string& name)> locate, const WebWindow& window);

// The outcome of the script the page's address named (?script=), as the same JSON, readable as
// window.pella.scriptOutcome.
void ReportScriptOutcome(const std::string& json);

}  // namespace engine::web
