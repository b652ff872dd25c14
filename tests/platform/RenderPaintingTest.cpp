// How draw lists become pixels in the desktop's offscreen pictures: plain fills and copies, cut-outs,
// and draws that repeat being copied from a picture made of them the second time. The lists are
// written by hand at one output pixel per screen pixel, so every pixel is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "EngineFixtures.h"
#include "platform/backend/sdl/SdlContext.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/render/DrawList.h"

namespace engine {

namespace {

using sdl::OffscreenTarget;

constexpr int kSize = 200;
constexpr Color kGreen{0, 0.5f, 0, 1};

// A 16 x 16 picture, opaque blue, or blue at half alpha.
constexpr const char* kOpaqueSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                                   R"(<rect width="16" height="16" fill="#0000ff"/></svg>)";
constexpr const char* kHalfSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                                 R"(<rect width="16" height="16" fill="#0000ff" fill-opacity="0.5"/></svg>)";
// Left half red, right half yellow: which way round it is drawn shows.
constexpr const char* kHalvesSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                                   R"(<rect width="8" height="16" fill="#ff0000"/>)"
                                   R"(<rect x="8" width="8" height="16" fill="#ffff00"/></svg>)";

class RenderPainting : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = sdl::SdlContext::Start(sdl::SdlContext::Video::Offscreen);
        ASSERT_TRUE(started.ok()) << started.error();
        context = std::move(started.value());
        assets.Write("sprites/opaque.svg", kOpaqueSvg);
        assets.Write("sprites/half.svg", kHalfSvg);
        assets.Write("sprites/halves.svg", kHalvesSvg);
        auto made = OffscreenTarget::Create(kSize, kSize, assets.path());
        ASSERT_TRUE(made.ok()) << made.error();
        target = std::move(made.value());
    }

    static DrawList List() {
        DrawList list({kSize, kSize});
        list.background = kGreen;
        return list;
    }

    std::vector<Color> Pixels() const { return PixelsOf(*target); }
    static std::vector<Color> PixelsOf(const OffscreenTarget& picture) {
        std::vector<Color> out;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) out.push_back(picture.PixelAt(x, y));
        return out;
    }

    testing::TempAssets assets;
    std::unique_ptr<sdl::SdlContext> context;
    std::unique_ptr<OffscreenTarget> target;
};

::testing::AssertionResult Near(Color actual, Color expected, float tolerance = 2.5f / 255) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") is not ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// The number of pixels of two pictures further apart than a rounding step.
int Differing(const std::vector<Color>& a, const std::vector<Color>& b) {
    int differing = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) differing += Near(a[i], b[i]) ? 0 : 1;
    return differing;
}

TEST_F(RenderPainting, OpaqueAndTranslucentDrawsBlendOnlyWhereTheyShowThrough) {
    struct Case {
        const char* name;
        std::string sprite;
        Color color;
        Color expected;  // over the green background
    };
    const std::vector<Case> cases = {
        {"opaque fill", "", {1, 0, 0, 1}, {1, 0, 0, 1}},
        {"translucent fill", "", {1, 0, 0, 0.5f}, {0.5f, 0.25f, 0, 1}},
        {"faint fill", "", {1, 1, 1, 0.1f}, {0.1f, 0.55f, 0.1f, 1}},
        {"invisible fill", "", {1, 0, 0, 0}, kGreen},
        {"opaque picture", "sprites/opaque", {1, 1, 1, 1}, {0, 0, 1, 1}},
        {"opaque picture drawn at half alpha", "sprites/opaque", {1, 1, 1, 0.5f}, {0, 0.25f, 0.5f, 1}},
        {"opaque picture tinted", "sprites/opaque", {1, 1, 0.5f, 1}, {0, 0, 0.5f, 1}},
        {"translucent picture", "sprites/half", {1, 1, 1, 1}, {0, 0.25f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list = List();
        // At the picture's own size and scaled up, both copies.
        list.AddRect(c.sprite, {20, 20, 16, 16}, c.color);
        list.AddRect(c.sprite, {100, 100, 80, 80}, c.color);
        // Three frames: drawn directly, then from the picture made of a repeating draw.
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            target->Draw(list);
            EXPECT_TRUE(Near(target->PixelAt(28, 28), c.expected));
            EXPECT_TRUE(Near(target->PixelAt(140, 140), c.expected));
            EXPECT_TRUE(Near(target->PixelAt(60, 60), kGreen));
        }
    }
}

TEST_F(RenderPainting, RepeatedDrawsLookTheSameFromTheirPreparedPictures) {
    // Draws the renderer would scale, tint, mirror, turn or rasterise: the first frame draws them
    // directly, the second makes their pictures, the third only copies them.
    DrawList list = List();
    list.AddRect("sprites/halves", {10, 10, 50, 30}, {1, 1, 1, 1});
    list.AddRect("sprites/halves", {70, 10, 50, 30}, {1, 1, 1, 1}, {1, 0, -1, 1});  // mirrored
    list.AddRect("sprites/half", {130, 10, 60, 60}, {1, 0.5f, 1, 0.8f});
    list.AddQuad("sprites/halves", {Vector2{20, 100}, Vector2{40, 160}, Vector2{100, 140}, Vector2{80, 80}},
                 {Vector2{0, 1}, Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}}, {1, 1, 1, 1});
    std::vector<DrawVertex> ellipse;
    for (Vector2 p : EllipseOutline({60, 40})) ellipse.push_back({p + Vector2{150, 150}, {1, 1, 0, 0.6f}, {}});
    list.AddConvexPolygon("", ellipse);
    list.SetClip(Rect{0, 170, 200, 30});
    list.AddRect("sprites/halves", {10, 160, 180, 30}, {0.5f, 1, 1, 1});  // half clipped away

    target->Draw(list);
    const std::vector<Color> direct = Pixels();
    EXPECT_TRUE(Near(target->PixelAt(20, 25), {1, 0, 0, 1})) << "the left half on the left";
    EXPECT_TRUE(Near(target->PixelAt(80, 25), {1, 1, 0, 1})) << "mirrored: the right half on the left";
    EXPECT_TRUE(Near(target->PixelAt(100, 165), kGreen)) << "clipped away";
    target->Draw(list);
    EXPECT_EQ(Differing(direct, Pixels()), 0) << "the frame that makes the pictures";
    target->Draw(list);
    EXPECT_EQ(Differing(direct, Pixels()), 0) << "a frame that copies them";
}

// A window makes a new scene's draws ready over a few frames before it paints it: painted then, it
// shows what painting it straight away shows, and nothing is made once the frame's time is up.
TEST_F(RenderPainting, AListMadeReadyAheadPaintsWhatItWouldHavePainted) {
    DrawList list = List();
    list.AddRect("sprites/halves", {70, 10, 50, 30}, {1, 1, 1, 1}, {1, 0, -1, 1});  // mirrored
    list.AddQuad("sprites/halves", {Vector2{20, 100}, Vector2{40, 160}, Vector2{100, 140}, Vector2{80, 80}},
                 {Vector2{0, 1}, Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}}, {1, 0.5f, 1, 0.9f});
    list.AddText({"12", {100, 150, 80, 40}, 30, FontWeight::Regular, TextAlignment::Center, {0, 0, 0, 1}, {}});
    auto straight = OffscreenTarget::Create(kSize, kSize, assets.path());
    ASSERT_TRUE(straight.ok()) << straight.error();
    straight.value()->Draw(list);

    const Viewport whole{0, 0, kSize, kSize};
    SoftPainter& painter = target->painter();
    EXPECT_FALSE(painter.PrepareFor(list, whole, std::chrono::steady_clock::now()));
    EXPECT_TRUE(painter.heldSprites().empty()) << "nothing is made once the time is up";
    EXPECT_TRUE(painter.PrepareFor(list, whole, std::chrono::steady_clock::now() + std::chrono::minutes(1)));
    EXPECT_FALSE(painter.heldSprites().empty());
    target->Draw(list);
    EXPECT_EQ(Differing(PixelsOf(*straight.value()), Pixels()), 0);
}

TEST_F(RenderPainting, AChangedDrawIsNotServedFromThePictureOfHowItWas) {
    struct Change {
        const char* name;
        Rect rect;
        std::string sprite;
        Color color;
        Vector2 probe;  // shows the change
        Color expected;
    };
    const Rect at{20, 20, 50, 50};
    const std::vector<Change> changes = {
        {"moved", {120, 120, 50, 50}, "sprites/half", {1, 1, 1, 1}, {145, 145}, {0, 0.25f, 0.5f, 1}},
        {"another picture", at, "sprites/halves", {1, 1, 1, 1}, {30, 45}, {1, 0, 0, 1}},
        {"another colour", at, "sprites/half", {1, 1, 1, 0.2f}, {45, 45}, {0, 0.45f, 0.1f, 1}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        DrawList before = List();
        before.AddRect("sprites/half", at, {1, 1, 1, 1});
        for (int frame = 0; frame < 3; ++frame) target->Draw(before);
        DrawList after = List();
        after.AddRect(c.sprite, c.rect, c.color);
        target->Draw(after);
        EXPECT_TRUE(Near(target->PixelAt(static_cast<int>(c.probe.x), static_cast<int>(c.probe.y)), c.expected));
        if (c.rect != at) {
            EXPECT_TRUE(Near(target->PixelAt(45, 45), kGreen)) << "where it was";
        }
    }
}

// A backdrop, a piece on it, a panel with a label over both and a piece beside them: after each
// change, painting only what changed gives the picture a whole repaint gives, and a frame that
// changes nothing on screen paints nothing; meshes that come with identities are told apart by
// them.
TEST_F(RenderPainting, PaintingWhatChangedGivesTheWholePicture) {
    struct Scene {
        Rect piece{40, 40, 50, 50};
        std::string pieceSprite = "sprites/halves";
        Color pieceColor{1, 1, 1, 1};
        bool pieceShown = true;
        float panelScale = 1;
        std::string label = "12";
    };
    // The backdrop and the piece come with identities, as a composer's stage meshes do: one per
    // look of the piece.
    std::map<std::string, std::uint64_t> identities;
    auto identify = [&](DrawList& list, const std::string& look) {
        auto [it, added] = identities.emplace(look, identities.size() + 1);
        std::get<DrawMesh>(list.commands.back()).identity = it->second;
    };
    auto listOf = [&](const Scene& s) {
        DrawList list = List();
        list.AddRect("sprites/opaque", {0, 100, kSize, 100}, {1, 1, 1, 1});
        identify(list, "backdrop");
        if (s.pieceShown) {
            list.AddRect(s.pieceSprite, s.piece, s.pieceColor);
            identify(list, ::testing::PrintToString(std::vector<float>{
                               s.piece.x, s.piece.y, s.piece.width, s.piece.height, s.pieceColor.r, s.pieceColor.a}) +
                               s.pieceSprite);
        }
        const float w = 120 * s.panelScale, h = 80 * s.panelScale;
        const Rect panel{100 - w / 2, 100 - h / 2, w, h};
        list.AddRect("", panel, {1, 1, 1, 0.6f});
        list.AddText({s.label, panel, 30 * s.panelScale, FontWeight::Regular, TextAlignment::Center, {0, 0, 0, 1}, {}});
        list.AddRect("sprites/half", {150, 10, 40, 40}, {1, 1, 1, 1});
        return list;
    };
    struct Step {
        const char* name;
        std::function<void(Scene&)> change;
    };
    const std::vector<Step> steps = {
        {"nothing", [](Scene&) {}},
        {"the piece moves under the panel",
         [](Scene& s) {
             s.piece = {70, 60, 50, 50};
         }},
        {"nothing to see: it moves by less than rounds to another pixel",
         [](Scene& s) {
             s.piece = {70.2f, 59.8f, 50.1f, 50};
         }},
        {"it changes picture", [](Scene& s) { s.pieceSprite = "sprites/half"; }},
        {"it changes colour",
         [](Scene& s) {
             s.pieceColor = {1, 0.5f, 0.5f, 0.7f};
         }},
        {"it is hidden", [](Scene& s) { s.pieceShown = false; }},
        {"it shows again", [](Scene& s) { s.pieceShown = true; }},
        {"the panel starts growing", [](Scene& s) { s.panelScale = 1.1f; }},
        {"and grows on", [](Scene& s) { s.panelScale = 1.25f; }},
        {"its label changes", [](Scene& s) { s.label = "13"; }},
        {"nothing again", [](Scene&) {}},
    };
    auto whole = OffscreenTarget::Create(kSize, kSize, assets.path());
    ASSERT_TRUE(whole.ok()) << whole.error();
    Scene scene;
    target->Draw(listOf(scene));
    EXPECT_TRUE(target->lastPaint().whole);
    std::vector<Color> before = Pixels();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(scene);
        const DrawList list = listOf(scene);
        target->Draw(list);
        const OffscreenTarget::PaintStats painted = target->lastPaint();
        const std::vector<Color> changed = Pixels();
        whole.value()->ForgetLastFrame();
        whole.value()->Draw(list);
        EXPECT_EQ(Differing(changed, PixelsOf(*whole.value())), 0);
        EXPECT_FALSE(painted.whole);
        const std::string name = step.name;
        if (name.starts_with("nothing to see")) {
            // Painted again, where it moved, but to the same pixels.
            EXPECT_EQ(Differing(changed, before), 0);
        } else if (name.starts_with("nothing")) {
            EXPECT_EQ(painted.pixels, 0);
        } else {
            EXPECT_GT(painted.pixels, 0);
            EXPECT_LT(painted.pixels, kSize * kSize / 2);
        }
        before = changed;
    }
}

TEST_F(RenderPainting, ACutOutOverlayLeavesItsHoleAndDarkensTheRestEvenly) {
    DrawList list = List();
    // A diamond hole: every row of the overlay around it has slanted edges.
    list.AddRectWithHoles("", {0, 0, kSize, kSize}, {0, 0, 0, 0.5f}, {{{100, 40}, {160, 100}, {100, 160}, {40, 100}}});
    target->Draw(list);
    const Color darkened{0, 0.25f, 0, 1};
    struct Probe {
        int x, y;
        Color expected;
    };
    for (const Probe& p : std::vector<Probe>{{100, 100, kGreen},
                                             {100, 150, kGreen},
                                             {60, 100, kGreen},
                                             {5, 5, darkened},
                                             {195, 195, darkened},
                                             {60, 60, darkened},
                                             {140, 140, darkened},
                                             {100, 170, darkened}}) {
        SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y);
        EXPECT_TRUE(Near(target->PixelAt(p.x, p.y), p.expected));
    }
    // Every pixel is either darkened once or left alone: no seam between the overlay's pieces
    // darkens twice, none is skipped.
    for (const Color& c : Pixels()) ASSERT_TRUE(Near(c, kGreen) || Near(c, darkened));
}

// Level after level brings new backgrounds; the ones no longer drawn must not stay for the
// rest of the run, while one still on screen stays however rarely it is painted.
TEST_F(RenderPainting, PicturesNoLongerDrawnGoPastTheBudgetAndOnesOnScreenStay) {
    constexpr int kPictures = 8;
    for (int i = 0; i < kPictures; ++i) assets.Write("sprites/level" + std::to_string(i) + ".svg", kOpaqueSvg);
    SoftPainter& painter = target->painter();
    // Room for about three of them as they are drawn here.
    DrawList probe = List();
    probe.AddRect("sprites/level0", {0, 0, 100, 100}, {1, 1, 1, 1});
    target->Draw(probe);
    const std::size_t one = painter.heldSpriteBytes();
    ASSERT_GT(one, 0u);
    painter.SetSpriteBytesKept(3 * one);

    for (int i = 0; i < kPictures; ++i) {
        SCOPED_TRACE(i);
        DrawList list = List();
        // The halves picture stays in the corner, drawn the same every frame: painted once only.
        list.AddRect("sprites/halves", {150, 150, 40, 40}, {1, 1, 1, 1});
        list.AddRect("sprites/level" + std::to_string(i), {0, 0, 100, 100}, {1, 1, 1, 1});
        target->Draw(list);
        const std::vector<std::string> held = painter.heldSprites();
        EXPECT_LE(painter.heldSpriteBytes(), 3 * one);
        EXPECT_NE(std::find(held.begin(), held.end(), "sprites/halves"), held.end());
        EXPECT_NE(std::find(held.begin(), held.end(), "sprites/level" + std::to_string(i)), held.end());
        EXPECT_TRUE(Near(target->PixelAt(50, 50), {0, 0, 1, 1}));
    }
}

}  // namespace

}  // namespace engine
