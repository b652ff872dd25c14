// Automation scripts as the runner reads them before anything runs: words, quotes, comments, every
// verb's arguments.

#include <string_view>

#include "FuzzTarget.h"
#include "app/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const app::ScriptRunner runner;
    auto script = runner.Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    (void)script;
    return 0;
}
