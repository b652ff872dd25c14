// Runs a fuzz target over files and folders of inputs, each folder's files in name order. Fails
// (by crashing under the sanitizers, as the fuzzer would) on the first input that breaks the target.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path given = argv[i];
        std::error_code error;
        if (fs::is_directory(given, error)) {
            std::vector<fs::path> found;
            for (const auto& entry : fs::recursive_directory_iterator(given))
                if (entry.is_regular_file() && entry.path().filename() != "README.md") found.push_back(entry.path());
            std::sort(found.begin(), found.end());
            inputs.insert(inputs.end(), found.begin(), found.end());
        } else if (fs::is_regular_file(given, error)) {
            inputs.push_back(given);
        } else if (!fs::exists(given, error)) {
            // A folder of crash inputs exists only once something was found.
            continue;
        } else {
            std::fprintf(stderr, "%s: not a file or folder of inputs\n", argv[i]);
            return 2;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 2;
    }
    for (const fs::path& input : inputs) {
        const std::string bytes = ReadAll(input);
        std::fprintf(stderr, "replaying %s\n", input.c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    return 0;
}
