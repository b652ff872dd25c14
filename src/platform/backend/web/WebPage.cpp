/*
 * Connects the page's JavaScript to callbacks the program hands over at run time. The Expose
 * functions store them in function-local statics, and the exported C functions look them up on
 * each call and answer with JSON text. Until a callback is stored, the page gets a JSON error
 * instead of a call into nothing. Script outcomes go the other way, parsed into window.pella,
 * which has to exist by then.
 */
#include "platform/backend/web/WebPage.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/backend/web/WebWindow.h"

namespace engine::web {

namespace {
EM_JS(void, SetScriptOutcome, (const char* json), { window.pella.scriptOutcome = JSON.parse(UTF8ToString(json)); });

struct Locator {
    std::function<Result<Vector2>(const std::string&)> locate;
    // Not owned: the window has to outlive the page's calls to pella_where_is.
    const WebWindow* window = nullptr;
};
Locator& PointLocator() {
    static Locator locator;
    return locator;
}

std::function<std::string(const std::string&)>& Runner() {
    static std::function<std::string(const std::string&)> run;
    return run;
}
}  // namespace

void ExposeScriptRunner(std::function<std::string(const std::string& path)> run) { Runner() = std::move(run); }

void ExposeLocator(std::function<Result<Vector2>(const std::string& name)> locate, const WebWindow& window) {
    PointLocator() = {std::move(locate), &window};
}

void ReportScriptOutcome(const std::string& json) { SetScriptOutcome(json.c_str()); }

}  // namespace engine::web

// Called by the page (pella.whereIs in web/pre.js).
extern "C" EMSCRIPTEN_KEEPALIVE const char* pella_where_is(const char* name) {
    // Static so that the returned pointer stays valid after the return; the next call overwrites
    // the text.
    static std::string result;
    const auto& locator = engine::web::PointLocator();
    nlohmann::json answer;
    if (!locator.locate || !locator.window) {
        answer = {{"error", "the program has not started"}};
    } else if (auto at = locator.locate(name); !at) {
        answer = {{"error", at.error()}};
    } else {
        const engine::Vector2 css = locator.window->ScreenToPage(at.value());
        answer = {{"x", css.x}, {"y", css.y}};
    }
    // Bytes that are not valid UTF-8, say from a name echoed in an error, become replacement
    // characters; the default handler would throw.
    result = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return result.c_str();
}

// Called by the page (pella.runScript in web/pre.js); the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pella_run_script(const char* path) {
    static std::string result;
    auto& run = engine::web::Runner();
    result = run ? run(path) : std::string(R"({"ok": false, "error": "the program has not started"})");
    return result.c_str();
}
