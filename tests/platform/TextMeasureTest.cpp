// The game's own measure of texts against the text rasteriser the painter draws them with: every
// caption of the shipped levels, at the sizes a window draws it at, wraps into no more lines than
// measured and at most one fewer, so a bubble sized from the measure holds its line.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/detail/JsonFile.h"
#include "platform/paint/TextRaster.h"
#include "platform/ui/TextMeasure.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;

// The regular face the painter opens.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void CollectCaptions(const engine::Json& node, std::vector<std::string>& out) {
    if (node.is_object()) {
        if (node.value("kind", "") == "SubtitleTrack")
            for (const auto& clip : node["clips"])
                if (clip.contains("data") && clip["data"].contains("text")) out.push_back(clip["data"]["text"]);
        for (const auto& [key, value] : node.items()) CollectCaptions(value, out);
    } else if (node.is_array()) {
        for (const auto& value : node) CollectCaptions(value, out);
    }
}

TEST(TextMeasure, EveryShippedCaptionWrapsIntoNoMoreLinesThanMeasured) {
    std::vector<std::string> captions = {"", "one", "a word-that-is-far-too-long-for-any-line-of-the-box at all",
                                         "first line\nsecond line"};
    for (const auto& entry : fs::directory_iterator(support::SourcePath("assets/Levels"))) {
        if (entry.path().extension() != ".json") continue;
        auto json = engine::ReadJsonFile(entry.path(), entry.path().string());
        ASSERT_TRUE(json) << json.error();
        CollectCaptions(json.value(), captions);
    }
    ASSERT_GT(captions.size(), 60u);

    auto face = engine::FontFace::Open(kFont);
    ASSERT_TRUE(face.ok()) << face.error();
    // The caption's size and box, as a phone, the default window and a large one draw them.
    for (float scale : {0.5f, 0.75f, 1.0f, 1.5f}) {
        const int size = static_cast<int>(std::lround(48 * scale));
        const float lineHeight = engine::TextLineHeight(static_cast<float>(size));
        EXPECT_NEAR(static_cast<float>(face.value()->Draw("one", size, engine::TextAlignment::Left, 1000).height),
                    lineHeight, 1.0f);
        for (int width : {static_cast<int>(860 * scale), static_cast<int>(600 * scale)}) {
            for (const std::string& caption : captions) {
                // The painter draws nothing of an empty text.
                int lines = 0;
                if (!caption.empty()) {
                    const engine::TextCoverage drawn =
                        face.value()->Draw(caption, size, engine::TextAlignment::Center, width);
                    lines = static_cast<int>(std::lround(static_cast<float>(drawn.height) / lineHeight));
                }
                const int measured =
                    engine::WrappedLineCount(caption, static_cast<float>(size), static_cast<float>(width));
                EXPECT_GE(measured, lines) << "\"" << caption << "\" at " << size << " px in " << width << " px";
                EXPECT_LE(measured, lines + 1) << "\"" << caption << "\" at " << size << " px in " << width << " px";
            }
        }
    }
}

}  // namespace
