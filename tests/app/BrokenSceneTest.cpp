// Copies of the gameplay scene with one part broken the way a careless edit would break it: a
// button shrunk to nothing and taken off the pointer's path, the success panel shrunk to nothing.
// The end-to-end checks, a stored walkthrough and the level checker, must fail and name what broke.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "WalkthroughPlay.h"
#include "app/LocalServices.h"
#include "platform/engine/detail/JsonFile.h"
#include "support/AssetsCopy.h"
#include "support/NamedObject.h"
#include "tools/levelcheck/LevelCheck.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;

void ShrinkToNothing(Json& object) { object["transform"]["scale"] = Json::array({0, 0, 0}); }

void OffThePointersPath(Json& object) {
    for (Json& c : object["components"])
        if (c["type"] == "Image") c["fields"]["raycastTarget"] = false;
}

struct Breakage {
    const char* tag;
    const char* object;
    std::function<void(Json&)> apply;
    const char* walkthroughSays;  // in the message of the failing walkthrough
    const char* checkerSays;      // in one of the level checker's lines
};

void PrintTo(const Breakage& b, std::ostream* os) { *os << b.tag; }

const Breakage kBreakages[] = {
    {"pan-arrow", "rightBtn",
     [](Json& o) {
         ShrinkToNothing(o);
         OffThePointersPath(o);
     },
     R"(click: "rightBtn" has no size on screen (0 x 0 pixels))",
     R"(the pan button cannot be pressed: "rightBtn" has no size on screen (0 x 0 pixels))"},
    {"popup-close", "newItemCloseBtn",
     [](Json& o) {
         ShrinkToNothing(o);
         OffThePointersPath(o);
     },
     R"(click: "newItemCloseBtn" has no size on screen (0 x 0 pixels))",
     R"(the new-item popup's close button cannot be pressed: "newItemCloseBtn" has no size on screen)"},
    // Left on the ray path, but not shrunk: a second reason.
    {"popup-close-glass", "newItemCloseBtn", OffThePointersPath,
     R"(click: "newItemCloseBtn" takes no press at its centre (540, 890): nothing of it is a ray target)",
     R"("newItemCloseBtn" takes no press at its centre)"},
    {"success-panel", "SuccessPanel", ShrinkToNothing,
     "the walkthrough ends without the level solved (the success panel on the screen",
     "the level ended but 'HUD/SuccessPanel' never shows on the screen"},
};

// The assets with the breakage written into their gameplay scene, one copy per breakage.
const fs::path& Broken(const Breakage& b) {
    const fs::path& assets = support::AssetsCopy(std::string("broken-") + b.tag);
    const fs::path scene = assets / "scenes/1.json";
    auto json = engine::ReadJsonFile(scene, "scenes/1.json");
    if (!json) throw std::runtime_error(json.error());
    Json* object = support::FindNamedObject(json.value(), b.object);
    if (!object) throw std::runtime_error(std::string("the gameplay scene has no object ") + b.object);
    b.apply(*object);
    std::ofstream(scene) << json.value().dump(1);
    return assets;
}

class BrokenScene : public ::testing::TestWithParam<Breakage> {};

// Stage 4 closes the new-item popup twice and pans once on its way to the success panel.
constexpr int kLevel = 3;

TEST_P(BrokenScene, FailsTheWalkthroughAndTheLevelCheckerNamingWhatBroke) {
    const Breakage& b = GetParam();
    const fs::path& assets = Broken(b);

    const std::string walkthrough = apptest::PlayWalkthrough({kLevel, apptest::Ending::Solve}, assets);
    EXPECT_NE(walkthrough.find(b.walkthroughSays), std::string::npos) << walkthrough;

    const levelcheck::LevelReport report =
        levelcheck::CheckLevel(assets, kLevel, [](engine::Engine& e) { app::InstallLocalServices(e, std::nullopt); });
    std::string lines;
    for (const auto& p : report.problems) lines += "\n  " + p.Line();
    EXPECT_NE(lines.find(b.checkerSays), std::string::npos) << lines;
    EXPECT_TRUE(report.solution.empty()) << "solved with the scene broken";
}

INSTANTIATE_TEST_SUITE_P(Gameplay, BrokenScene, ::testing::ValuesIn(kBreakages),
                         [](const ::testing::TestParamInfo<Breakage>& p) {
                             std::string name = p.param.tag;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
