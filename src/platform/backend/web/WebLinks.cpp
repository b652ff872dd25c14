#include "platform/backend/web/WebLinks.h"

#include <emscripten.h>

#include "platform/engine/Log.h"

namespace engine::web {

namespace {
// noopener: the new page gets no handle on the game's.
EM_JS(int, OpenInNewTab, (const char* url), {
    const opened = window.open(UTF8ToString(url), '_blank', 'noopener');
    Module.pellaOpenedLinks = (Module.pellaOpenedLinks || []).concat([UTF8ToString(url)]);
    return opened == null ? 0 : 1;
});
}  // namespace

bool WebUrlOpener::Open(const std::string& url) {
    // With noopener the browser gives no handle back, so a refusal cannot be told from success.
    OpenInNewTab(url.c_str());
    Log("opening " + url + " in a new tab");
    return true;
}

}  // namespace engine::web
