// pella_clipgen: renders the game's sounds from their note descriptions.
//   pella_clipgen <clips.txt> <output folder> [clip name...]
// Writes <output folder>/<name>.wav for every clip, or only for the clips named.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "clipgen/ClipScript.h"
#include "clipgen/Synth.h"
#include "clipgen/WavWriter.h"

// Returns 2 for wrong usage, 1 when reading, parsing or writing fails or a named clip does not
// exist, and 0 otherwise. Clipping only prints a warning.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <clips.txt> <output folder> [clip name...]\n", argv[0]);
        return 2;
    }
    const std::string script = argv[1];
    const std::filesystem::path outDir = argv[2];
    // Empty when no names are given, which the loop below takes as every clip.
    const std::set<std::string> only(argv + 3, argv + argc);

    std::ifstream in(script, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty script sets the fail bit on `text`, not on `in`, so it passes this check and
    // ParseClips reports that it has no clips.
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", script.c_str());
        return 1;
    }
    const clipgen::Parsed parsed = clipgen::ParseClips(text.str(), script);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 1;
    }
    std::error_code ec;
    // The error code keeps this from throwing and is not looked at; if the folder is absent,
    // WriteFile fails and names the file.
    std::filesystem::create_directories(outDir, ec);

    // Starts as all requested names and loses each one found, so what remains after the loop
    // matches no clip.
    std::set<std::string> missing = only;
    bool clipped = false;
    for (const clipgen::Clip& clip : parsed.clips) {
        if (!only.empty() && !only.count(clip.name)) continue;
        missing.erase(clip.name);
        const clipgen::Rendered r = clipgen::Render(clip);
        const auto bytes = clipgen::EncodeWav(r.samples, 1, clip.sampleRate);
        const std::filesystem::path file = outDir / (clip.name + ".wav");
        if (std::string error = clipgen::WriteFile(file, bytes); !error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            // Stops at the first failed write; files written before it stay in place.
            return 1;
        }
        std::printf("%-20s %6.2f s  peak %.2f%s\n", (clip.name + ".wav").c_str(),
                    static_cast<double>(r.samples.size()) / clip.sampleRate, r.peak, r.peak > 1 ? "  CLIPPED" : "");
        clipped = clipped || r.peak > 1;
    }
    for (const std::string& name : missing)
        std::fprintf(stderr, "%s: no clip named '%s'\n", script.c_str(), name.c_str());
    if (clipped) std::fprintf(stderr, "warning: a clip went past full scale; lower its master or voice volumes\n");
    return missing.empty() ? 0 : 1;
}
