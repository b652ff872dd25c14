// Scene and piece files: the JSON reader, then the template check (structure, ids, component
// types, and every field read into a scratch component, assets by path included).

#include <memory>
#include <string>

#include "FuzzTarget.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/engine/detail/Template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One engine for the whole run: fields that name assets load them from the checkout's assets.
    static engine::Engine* running = [] {
        engine::LogSinks::Get().SetStderr(false);
        engine::EngineOptions options;
        options.assetsDir = PELLA_SOURCE_DIR "/assets";
        return new engine::Engine(std::move(options));
    }();
    (void)running;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // As the loader reads a file, and as a document made elsewhere is checked.
    auto document = engine::ParseData(text, "fuzz.json");
    if (document) (void)engine::Template::FromData(document.value().root(), "fuzz.json");
    auto json = engine::ParseJson(text, "fuzz.json");
    if (!json) return 0;
    auto loaded = engine::Template::FromJson(json.value(), "fuzz.json");
    (void)loaded;
    return 0;
}
