// What a frame looks like when it is drawn offscreen: tiny scenes whose pixels are known.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "UiFixtures.h"
#include "platform/backend/sdl/SdlContext.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/paint/PictureSize.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameComposer.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Material.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

// Draws the image next to it "not equal", as a tutorial's darkening overlay does.
class CutoutProbe final : public Behaviour, public IMaterialModifier {
    PELLA_COMPONENT(CutoutProbe, Behaviour)

public:
    // Builds a new material on each call, with the comparison as its one setting. This is what
    // makes the overlay that carries the component leave out the shapes of the masks below it.
    UiMaterial materialForRendering() const override {
        UiMaterial m;
        m.SetInt(UiMaterial::kStencilComp, static_cast<int>(StencilComparison::NotEqual));
        return m;
    }
};

PELLA_REFLECT(CutoutProbe) {}

using sdl::OffscreenTarget;
using sdl::SdlContext;
using testing::At;
using testing::CapturedLog;
using testing::Element;
using testing::MakeCanvas;
using testing::TempAssets;

// The three colours stay apart under Looks, which ignores alpha: the background has no red, while
// red and yellow differ by a full step of green.
constexpr Color kBackground{0, 0.5f, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kYellow{1, 1, 0, 1};

::testing::AssertionResult Looks(Color actual, Color expected, float tolerance = 0.02f) {
    // The default tolerance of 0.02 is about five steps of an 8-bit channel, enough for rounding.
    // Text tests pass 0.1 to take in slightly blended pixels too.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") is not (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ")";
}

// An engine whose stage camera looks at the origin from 10 units back, 10 units high on screen.
class RenderScreenshot : public ::testing::Test {
protected:
    // The SDL context has to run before Draw makes its target. With an orthographic size of 5 the
    // view is 10 units high, so on a picture 2340 pixels high one unit is 234 pixels, the figure
    // the probes below are worked out from.
    void SetUp() override {
        auto started = SdlContext::Start(SdlContext::Video::Offscreen);
        ASSERT_TRUE(started.ok()) << started.error();
        context = std::move(started.value());
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->transform().SetPosition({0, 0, -10});
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        camera->backgroundColor = kBackground;
    }

    // Composes the engine's current state and paints it. The target is made on the first call and
    // reused, so the returned reference always shows the latest frame: a later Draw changes what
    // an earlier reference reads.
    OffscreenTarget& Draw() {
        if (!target) {
            auto made = OffscreenTarget::Create(1080, 2340, assets.path());
            // ASSERT_TRUE works only in functions returning void, and this one returns a
            // reference.
            EXPECT_TRUE(made.ok()) << made.error();
            target = std::move(made.value());
        }
        target->Draw(ComposeFrame(engine));
        return *target;
    }

    // Puts a shape on the stage, with its position and size in stage units. The returned component
    // can still be altered before the next Draw, which is how tests set its kind and corner
    // radius.
    ShapeRenderer& Shape(const char* name, Vector3 position, Vector2 size, Color color, int order = 0) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(position);
        auto* shape = o->AddComponent<ShapeRenderer>();
        shape->size = size;
        shape->color = color;
        shape->order = order;
        return *shape;
    }

    // The order of these members matters. The engine's initialiser reads assets.path(), so assets
    // must come first; destruction runs backwards, so the target goes before the SDL context, and
    // the folder goes last.
    TempAssets assets;
    Engine engine{testing::AssetsAt(assets.path())};
    std::unique_ptr<SdlContext> context;
    Camera* camera = nullptr;
    std::unique_ptr<OffscreenTarget> target;
};

TEST_F(RenderScreenshot, ARedBoxInTheCentreOfTheStageIsRedInTheCentreOfThePicture) {
    // 2 x 2 units at 234 pixels a unit: 468 pixels square around (540, 1170).
    Shape("Box", {0, 0, 0}, {2, 2}, kRed);
    OffscreenTarget& picture = Draw();
    struct Probe {
        int x, y;
        Color expected;
    };
    // The box reaches 234 pixels from its centre, so probes at 220 fall 14 pixels inside the edge
    // and those at 250 fall 16 pixels outside. The margins keep softened edge pixels out of the
    // test.
    for (const Probe& p : std::vector<Probe>{{540, 1170, kRed},
                                             {540 - 220, 1170 + 220, kRed},
                                             {540 + 220, 1170 - 220, kRed},
                                             {540 - 250, 1170, kBackground},
                                             {540, 1170 + 250, kBackground},
                                             {10, 10, kBackground},
                                             {1070, 2330, kBackground}}) {
        SCOPED_TRACE(::testing::Message() << "pixel " << p.x << ", " << p.y);
        EXPECT_TRUE(Looks(picture.PixelAt(p.x, p.y), p.expected));
    }
}

TEST_F(RenderScreenshot, StageShapesDrawByOrderThenFartherFirst) {
    struct Case {
        const char* name;
        int orderA;
        float zA;
        int orderB;
        float zB;
        Color top;
    };
    // The camera stands at z = -10, so z = -5 is 5 units away and z = 5 is 15 away. In the first
    // case red is farther but has the higher order, so order must be compared before depth.
    const std::vector<Case> cases = {
        {"higher order on top though nearer below", 1, 5, 0, -5, kRed},
        {"same order: the nearer on top", 0, -5, 0, 5, kRed},
        {"same order: the farther below", 0, 5, 0, -5, kYellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeRenderer& a = Shape("A", {0, 0, c.zA}, {2, 2}, kRed, c.orderA);
        ShapeRenderer& b = Shape("B", {0, 0, c.zB}, {2, 2}, kYellow, c.orderB);
        EXPECT_TRUE(Looks(Draw().PixelAt(540, 1170), c.top));
        // Both shapes go at once, since all cases draw at the same spot and a leftover from one
        // would cover or lie under the next pair.
        DestroyImmediate(&a.gameObject());
        DestroyImmediate(&b.gameObject());
    }
}

TEST_F(RenderScreenshot, EllipsesAndRoundedRectanglesLeaveTheirCornersEmpty) {
    // Centres 1.2 units (281 pixels) either side of the middle, 234 pixels from centre to edge;
    // the rounded corners have a radius of 117 pixels.
    Shape("Ellipse", {-1.2f, 0, 0}, {2, 2}, kRed).shape = ShapeKind::Ellipse;
    ShapeRenderer& rounded = Shape("Rounded", {1.2f, 0, 0}, {2, 2}, kRed);
    rounded.shape = ShapeKind::RoundedRectangle;
    rounded.cornerRadius = 0.5f;
    OffscreenTarget& picture = Draw();
    // These are 540 - 281 and 540 + 281, the two centres in pixels.
    const int ellipse = 259, box = 821, mid = 1170;
    struct Probe {
        const char* what;
        int x, y;
        Color expected;
    };
    // The ellipse's corner probe is 311 pixels from the centre, past its radius of 234. For the
    // rounded box the corner's circle is centred 117 pixels out on each axis: the probe at 150 is
    // 33 past it both ways, about 47 away and inside the radius of 117, while the one at 230 is
    // 113 past it, about 160 away and outside.
    for (const Probe& p : std::vector<Probe>{{"ellipse centre", ellipse, mid, kRed},
                                             {"ellipse, inside its right edge", ellipse + 200, mid, kRed},
                                             {"ellipse, its box's corner", ellipse - 220, mid + 220, kBackground},
                                             {"rounded centre", box, mid, kRed},
                                             {"rounded, a straight edge", box - 230, mid, kRed},
                                             {"rounded, inside the curve", box - 150, mid + 150, kRed},
                                             {"rounded, outside the curve", box - 230, mid + 230, kBackground}}) {
        SCOPED_TRACE(p.what);
        EXPECT_TRUE(Looks(picture.PixelAt(p.x, p.y), p.expected));
    }
}

TEST_F(RenderScreenshot, ACanvasImageCoversItsRectangleOverTheStage) {
    Shape("Box", {0, 0, 0}, {2, 2}, kRed);
    GameObject& canvas = MakeCanvas();
    Element("Panel", canvas, At(100, 100, 200, 150)).GetComponent<Image>()->color = kYellow;
    Element("Badge", canvas, At(500, 1130, 80, 80)).GetComponent<Image>()->color = kYellow;
    OffscreenTarget& picture = Draw();
    struct Probe {
        int x, y;
        Color expected;
    };
    // The panel spans 100 to 300 across and 100 to 250 up, and is probed 1 or 2 pixels inside its
    // corners and 5 outside its edges. The badge ends at y = 1210, so (540, 1250) shows the
    // stage's red box, which reaches up to 1404.
    for (const Probe& p : std::vector<Probe>{{101, 101, kYellow},
                                             {298, 248, kYellow},
                                             {200, 175, kYellow},
                                             {95, 175, kBackground},
                                             {305, 175, kBackground},
                                             {200, 255, kBackground},
                                             {540, 1170, kYellow},
                                             {540, 1250, kRed}}) {
        SCOPED_TRACE(::testing::Message() << "pixel " << p.x << ", " << p.y);
        EXPECT_TRUE(Looks(picture.PixelAt(p.x, p.y), p.expected));
    }
}

TEST_F(RenderScreenshot, FilledImagesShowOnlyTheirFraction) {
    struct Case {
        const char* name;
        FillMethod method;
        float amount;
        std::vector<std::pair<Vector2, bool>> probes;  // point in the 400 x 400 box, covered
    };
    // Points count up from the box's bottom left corner. A vertical quarter of 400 therefore
    // covers y below 100: 50 is in and 150 is out. The radial fill starts straight down and turns
    // clockwise, so it takes the bottom left first, then the top left, the top right and last the
    // bottom right.
    const std::vector<Case> cases = {
        {"horizontal half: the left", FillMethod::Horizontal, 0.5f, {{{50, 200}, true}, {{350, 200}, false}}},
        {"vertical quarter: the bottom", FillMethod::Vertical, 0.25f, {{{200, 50}, true}, {{200, 150}, false}}},
        {"radial quarter: clockwise from the bottom, so the bottom left",
         FillMethod::Radial360,
         0.25f,
         {{{50, 50}, true}, {{350, 50}, false}, {{50, 350}, false}, {{350, 350}, false}}},
        {"radial three quarters: all but the bottom right",
         FillMethod::Radial360,
         0.75f,
         {{{50, 50}, true}, {{50, 350}, true}, {{350, 350}, true}, {{350, 50}, false}}},
        {"nothing at zero", FillMethod::Horizontal, 0, {{{50, 200}, false}}},
    };
    GameObject& canvas = MakeCanvas();
    Image* image = Element("Fill", canvas, At(300, 1000, 400, 400)).GetComponent<Image>();
    image->color = kYellow;
    image->filled = true;
    // One image is altered between draws, so each case also shows that the new method and amount
    // replace those of the frame before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->fillMethod = c.method;
        image->fillAmount = c.amount;
        OffscreenTarget& picture = Draw();
        for (const auto& [at, covered] : c.probes) {
            SCOPED_TRACE(::testing::Message() << "at " << at.x << ", " << at.y);
            EXPECT_TRUE(Looks(picture.PixelAt(300 + static_cast<int>(at.x), 1000 + static_cast<int>(at.y)),
                              covered ? kYellow : kBackground));
        }
    }
}

TEST_F(RenderScreenshot, ANotEqualOverlayLeavesOutTheShapesOfItsMasksForDrawingAndForHits) {
    GameObject& canvas = MakeCanvas();
    RectTransform& overlay = Element("Overlay", canvas, At(0, 0, 1080, 2340));
    overlay.GetComponent<Image>()->color = kYellow;
    CutoutProbe* cutout = overlay.gameObject().AddComponent<CutoutProbe>();
    // An ellipse hole around (300, 600) of 400 x 200 inside the overlay, a rounded one around
    // (700, 1600) of 300 x 300 with corners of 100, and a mask next to the overlay (not inside
    // it) that leaves nothing out.
    RectTransform& ellipse = Element("Ellipse", overlay.gameObject(), At(100, 500, 400, 200));
    ellipse.GetComponent<Image>()->color = kRed;
    ellipse.gameObject().AddComponent<Mask>()->shape = MaskShape::Ellipse;
    RectTransform& rounded = Element("Rounded", overlay.gameObject(), At(550, 1450, 300, 300), false);
    Mask* roundedMask = rounded.gameObject().AddComponent<Mask>();
    roundedMask->shape = MaskShape::RoundedRectangle;
    roundedMask->cornerRadius = 100;
    Element("Elsewhere", canvas, At(800, 200, 100, 100), false).gameObject().AddComponent<Mask>();

    struct Probe {
        const char* what;
        int x, y;
        Color expected;
    };
    // The ellipse has half axes of 200 and 100: (490, 600) is 190 along the longer one and inside,
    // while (110, 510) gives 0.90 + 0.81, more than 1, and is outside. The rounded hole's upper
    // left curve is centred on (650, 1650), so (560, 1740) is about 127 away, beyond its radius of
    // 100.
    const std::vector<Probe> probes = {
        {"ellipse centre", 300, 600, kBackground},
        {"inside the ellipse near its right end", 490, 600, kBackground},
        {"the ellipse box's corner", 110, 510, kYellow},
        {"rounded hole, centre", 700, 1600, kBackground},
        {"rounded hole, along a straight edge", 555, 1600, kBackground},
        {"rounded hole, outside its curved corner", 560, 1740, kYellow},
        {"between the holes", 700, 1000, kYellow},
        {"the mask beside the overlay", 850, 250, kYellow},
        {"screen corner", 5, 2335, kYellow},
    };
    // Draws the current state and tests each probe twice, for its colour and for a hit. The
    // expected hit follows from the expected colour: where the stage shows through there is no
    // overlay to press, and any other colour means the overlay is there.
    auto check = [&](const char* state, auto expectedFor) {
        OffscreenTarget& picture = Draw();
        for (const Probe& p : probes) {
            SCOPED_TRACE(::testing::Message() << state << ": " << p.what);
            EXPECT_TRUE(Looks(picture.PixelAt(p.x, p.y), expectedFor(p)));
            // A press lands on the overlay wherever it is drawn, and goes through its holes.
            auto hits = UiRaycastAll({static_cast<float>(p.x), static_cast<float>(p.y)});
            // The whole list of hits is searched, not just the first entry, because with the masks
            // off the ellipse's own picture lies over the overlay.
            const bool onOverlay = std::find(hits.begin(), hits.end(), &overlay.gameObject()) != hits.end();
            EXPECT_EQ(onOverlay, !(expectedFor(p) == kBackground));
        }
    };
    // The mask's own red picture is not drawn: the holes show the stage.
    check("cut out", [](const Probe& p) { return p.expected; });
    // A disabled modifier draws the overlay whole; a disabled mask leaves no hole.
    cutout->SetEnabled(false);
    // The ellipse's mask is still enabled, so its red picture stays hidden and yellow is expected
    // even at (300, 600).
    check("modifier off", [](const Probe&) { return kYellow; });
    cutout->SetEnabled(true);
    ellipse.gameObject().GetComponent<Mask>()->SetEnabled(false);
    roundedMask->SetEnabled(false);
    // And the ellipse mask's picture, no longer hidden, covers its whole rectangle.
    check("masks off", [](const Probe& p) {
        // The rectangle takes in (110, 510) as well, which was yellow while the mask cut out an
        // ellipse. The rounded mask's element shows nothing of its own, so its former hole turns
        // yellow.
        return Rect{100, 500, 400, 200}.Contains({static_cast<float>(p.x), static_cast<float>(p.y)}) ? kRed : kYellow;
    });
}

TEST(RectMinusConvexHoles, CoversExactlyTheRectangleLessItsHoles) {
    // Adds up the quads' signed areas by the shoelace formula and drops the sign at the end. An
    // overlap between quads would make the sum too large and a gap too small. The quads must all
    // run the same way round, since opposite turns would cancel out.
    auto area = [](const std::vector<std::array<Vector2, 4>>& quads) {
        double total = 0;
        for (const auto& q : quads)
            for (int i = 0; i < 4; ++i) {
                // The remainder joins the last corner back to the first, so the outline is closed.
                const Vector2 a = q[static_cast<std::size_t>(i)], b = q[static_cast<std::size_t>((i + 1) % 4)];
                total += 0.5 * (static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y);
            }
        return std::abs(total);
    };
    // The whole rectangle has an area of 100 x 200 = 20000, from which each case takes its holes.
    const Rect rect{0, 0, 100, 200};
    const std::vector<Vector2> diamond{{50, 20}, {70, 40}, {50, 60}, {30, 40}};         // 800
    const std::vector<Vector2> square{{10, 100}, {40, 100}, {40, 130}, {10, 130}};      // 900
    // The hole is 40 wide, but the rectangle ends at x = 100, so 20 x 20 of it counts.
    const std::vector<Vector2> overEdge{{80, 150}, {120, 150}, {120, 170}, {80, 170}};  // 400 inside
    const std::vector<Vector2> outside{{200, 10}, {220, 10}, {210, 30}};
    struct Case {
        const char* name;
        std::vector<std::vector<Vector2>> holes;
        double expected;
    };
    // The diamond spans heights 20 to 60 and the square 100 to 130, so those two never share a
    // row. The same square given twice must be taken away once: 900, not 1800.
    for (const Case& c : std::vector<Case>{{"no hole", {}, 20000},
                                           {"one diamond", {diamond}, 20000 - 800},
                                           {"two holes side by side in height", {diamond, square}, 20000 - 1700},
                                           {"a hole over the edge counts its inside part", {overEdge}, 20000 - 400},
                                           {"a hole wholly outside", {outside}, 20000},
                                           {"the same hole twice", {square, square}, 20000 - 900}}) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(area(RectMinusConvexHoles(rect, c.holes)), c.expected, 0.01);
    }
}

TEST_F(RenderScreenshot, ARectMaskClipsWhatLiesBelowItForDrawingAndForHits) {
    GameObject& canvas = MakeCanvas();
    // The window spans 200 to 600 across and 1000 to 1400 up. The tile's place is relative to it,
    // so on screen the tile spans 500 to 700 and 1100 to 1300, and the window's edge at 600 cuts
    // it in half.
    RectTransform& window = Element("Window", canvas, At(200, 1000, 400, 400), false);
    RectMask2D* mask = window.gameObject().AddComponent<RectMask2D>();
    // A tile half out of the window on the right, and a label inside the tile.
    RectTransform& tile = Element("Tile", window.gameObject(), At(300, 100, 200, 200));
    tile.GetComponent<Image>()->color = kRed;
    // The label is two levels below the mask, so the clip has to reach past direct children.
    RectTransform& label = Element("Label", tile.gameObject(), At(0, 0, 200, 200), false);
    auto* text = label.gameObject().AddComponent<Text>();
    text->text = "WWWW";
    text->fontSize = 90;
    text->color = kYellow;
    struct Case {
        const char* state;
        bool masked;
    };
    // The second case draws the same scene with the mask off. It proves that the missing pixels of
    // the first case were clipped, and not absent for some other reason.
    for (const Case& c : std::vector<Case>{{"masked", true}, {"mask off", false}}) {
        SCOPED_TRACE(c.state);
        mask->SetEnabled(c.masked);
        OffscreenTarget& picture = Draw();
        // This row is 10 pixels above the tile's lower edge. The two probes lie 50 pixels either
        // side of the window's edge.
        EXPECT_TRUE(Looks(picture.PixelAt(550, 1110), kRed)) << "the tile inside the window";
        EXPECT_TRUE(Looks(picture.PixelAt(650, 1110), c.masked ? kBackground : kRed)) << "the tile outside";
        int yellowOutside = 0;
        // Samples every second pixel of the tile's outer half, starting 2 pixels past the window's
        // edge. One yellow sample is enough to tell that letters were drawn there.
        for (int y = 1100; y < 1300; y += 2)
            for (int x = 602; x < 700; x += 2) yellowOutside += Looks(picture.PixelAt(x, y), kYellow, 0.1f) ? 1 : 0;
        EXPECT_EQ(yellowOutside > 0, !c.masked) << "the label's letters outside the window";
        // The label covers the whole tile, yet the tile is the hit that counts here.
        EXPECT_EQ(UiRaycast({550, 1200}), &tile.gameObject());
        // With the mask on, a press on the clipped half must find nothing at all, so hits follow
        // the same clip as drawing.
        EXPECT_EQ(UiRaycast({650, 1200}), c.masked ? nullptr : &tile.gameObject());
    }
}

TEST_F(RenderScreenshot, TextInAShrinkingPanelShrinksWithItAndVanishesWhenTiny) {
    GameObject& canvas = MakeCanvas();
    RectTransform& panel = Element("Panel", canvas, At(100, 100, 800, 400), false);
    RectTransform& label = Element("Label", panel.gameObject(), At(0, 0, 800, 400), false);
    auto* text = label.gameObject().AddComponent<Text>();
    text->text = "You found a key";
    text->fontSize = 60;
    // Composes a frame without painting it and picks out its text commands, so sizes can be
    // compared as numbers rather than guessed from pixels.
    auto texts = [&] {
        std::vector<DrawText> out;
        for (const DrawCommand& c : ComposeFrame(engine).commands)
            if (const auto* t = std::get_if<DrawText>(&c)) out.push_back(*t);
        return out;
    };
    struct Case {
        float scale;
        std::size_t count;
        float pixelSize, boxWidth;
    };
    // The panel's scale reaches the label below it: at 0.5 a size of 60 becomes 30 and a box 800
    // wide becomes 400. At 0.01 the text would be 0.6 pixels high, and the composer must emit no
    // command for it.
    for (const Case& c : std::vector<Case>{{1, 1, 60, 800}, {0.5f, 1, 30, 400}, {0.01f, 0, 0, 0}}) {
        SCOPED_TRACE(c.scale);
        panel.transform().SetLocalScale({c.scale, c.scale, 1});
        const auto drawn = texts();
        // Stops the test on a wrong count, since the lines below read the first element.
        ASSERT_EQ(drawn.size(), c.count);
        if (c.count == 0) continue;
        EXPECT_FLOAT_EQ(drawn[0].pixelSize, c.pixelSize);
        EXPECT_FLOAT_EQ(drawn[0].box.width, c.boxWidth);
    }
}

TEST_F(RenderScreenshot, TextIsDrawnInsideItsBoxInItsColour) {
    GameObject& canvas = MakeCanvas();
    RectTransform& label = Element("Label", canvas, At(240, 1800, 600, 200), false);
    auto* text = label.gameObject().AddComponent<Text>();
    text->text = "PLAY";
    text->fontSize = 120;
    text->color = kRed;
    OffscreenTarget& picture = Draw();
    int inside = 0, outside = 0;
    // Samples a grid of every fourth pixel over the label's box and a margin of at least 100
    // pixels around it, so letters that spill over any side are counted as outside.
    for (int y = 1700; y < 2100; y += 4)
        for (int x = 100; x < 980; x += 4) {
            if (!Looks(picture.PixelAt(x, y), kRed, 0.1f)) continue;
            (x >= 240 && x < 840 && y >= 1800 && y < 2000 ? inside : outside)++;
        }
    // Each sample stands for 16 pixels, so this asks for a fair amount of solid lettering and not
    // a few stray dots. The exact count depends on the font.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderScreenshot, SpritesComeFromSvgFilesAndBrokenOnesAreReportedByName) {
    // The files are written before the first Draw, which is when the target is made and the
    // sprites are looked for.
    assets.Write("sprites/square.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                                       R"(<rect width="16" height="16" fill="#0000ff"/></svg>)");
    assets.Write("sprites/broken.png", "this is not a picture");
    GameObject& canvas = MakeCanvas();
    Element("Good", canvas, At(100, 100, 200, 200)).GetComponent<Image>()->sprite = "sprites/square";
    Element("Broken", canvas, At(400, 100, 200, 200)).GetComponent<Image>()->sprite = "sprites/broken";
    Element("Absent", canvas, At(700, 100, 200, 200)).GetComponent<Image>()->sprite = "sprites/absent";
    GameObject* stage = GameObject::Create("Sprite");
    auto* sprite = stage->AddComponent<SpriteRenderer>();
    sprite->sprite = "square";  // the sprites folder is implied
    sprite->size = {2, 2};

    // The capture has to exist before the first Draw, as that is the frame that reports the
    // errors.
    CapturedLog log;
    OffscreenTarget& picture = Draw();
    (void)Draw();  // a second frame reports nothing new
    EXPECT_TRUE(Looks(picture.PixelAt(200, 200), {0, 0, 1, 1}));
    EXPECT_TRUE(Looks(picture.PixelAt(540, 1170), {0, 0, 1, 1}));
    // The unreadable pictures are drawn as plain rectangles in their colour (white).
    EXPECT_TRUE(Looks(picture.PixelAt(500, 200), {1, 1, 1, 1}));
    EXPECT_TRUE(Looks(picture.PixelAt(800, 200), {1, 1, 1, 1}));
    const auto errors = log.Errors();
    // Two bad sprites over two frames give two errors, not four: a failure is reported once and
    // then remembered. The good sprites add none.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(testing::Contains(errors, "broken.png: cannot read the picture"));
    EXPECT_TRUE(testing::Contains(errors, "sprite \"sprites/absent\": no sprites/absent.png or sprites/absent.svg"));
}

// The image library would allocate whatever a header declares (60000 x 60000 is 14 GB): the
// size is checked first, and a vector picture is rasterised at the size it is drawn at.
TEST_F(RenderScreenshot, PicturesDeclaringAnAbsurdSizeAreRefusedBeforeDecodingAndVectorsDrawAtTheirDrawnSize) {
    assets.Write("sprites/hugesvg.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="60000" height="60000">)"
                                        R"(<rect width="60000" height="60000" fill="#0000ff"/></svg>)");
    // The length of 29 is given because the literal holds zero bytes; without it the string would
    // end at the first one.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xea\x60\0\0\xea\x60\x08\x06\0\0\0", 29);
    // What follows the header is just zeros, so there is no picture to decode and the refusal has
    // to come from the declared size.
    assets.Write("sprites/hugepng.png", png + std::string(64, '\0'));
    // Large but allowed: drawn at 200 pixels, it is rasterised at 200, not at 4000.
    assets.Write("sprites/large.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4000 4000">)"
                                      R"(<rect width="4000" height="4000" fill="#0000ff"/></svg>)");
    GameObject& canvas = MakeCanvas();
    Element("HugeSvg", canvas, At(100, 100, 200, 200)).GetComponent<Image>()->sprite = "sprites/hugesvg";
    Element("HugePng", canvas, At(400, 100, 200, 200)).GetComponent<Image>()->sprite = "sprites/hugepng";
    Element("Large", canvas, At(700, 100, 200, 200)).GetComponent<Image>()->sprite = "sprites/large";

    CapturedLog log;
    OffscreenTarget& picture = Draw();
    // A refused picture falls back to a plain white rectangle, as an unreadable one does.
    EXPECT_TRUE(Looks(picture.PixelAt(200, 200), {1, 1, 1, 1}));
    EXPECT_TRUE(Looks(picture.PixelAt(800, 200), {0, 0, 1, 1}));
    const auto errors = log.Errors();
    EXPECT_TRUE(
        testing::Contains(errors, "hugesvg.svg: refused: it declares 60000 x 60000 pixels, more than a picture"));
    EXPECT_TRUE(testing::Contains(errors, "hugepng.png: refused: it declares 60000 x 60000 pixels"));
}

TEST(PictureSizes, HeadersGiveTheDeclaredSizeAndTheLimitsRefuseTheRest) {
    using engine::PictureSize;
    // Absolute units count 96 pixels to the inch, so 2in is 192 and 72pt, also one inch, is 96.
    // Percentages give no size of their own, so the viewBox decides. In the last text the tag svgx
    // must not be taken for svg, and a line break may follow the tag's name.
    const struct {
        const char* svg;
        double width, height;
    } svgs[] = {
        {R"(<svg width="16" height="9">)", 16, 9},
        {R"(<?xml version="1.0"?><svg xmlns="x" width='2in' height="72pt" >)", 192, 96},
        {R"(<svg viewBox="0,0,300,150">)", 300, 150},
        {R"(<svg width="100%" height="50%" viewBox="0 0 40 20">)", 40, 20},
        {R"(<svgx width="1" height="1"></svgx><svg
             width="5" height="6">)",
         5, 6},
    };
    for (const auto& c : svgs) {
        SCOPED_TRACE(c.svg);
        auto size = SvgDeclaredSize(c.svg);
        ASSERT_TRUE(size.ok()) << size.error();
        EXPECT_DOUBLE_EQ(size->width, c.width);
        EXPECT_DOUBLE_EQ(size->height, c.height);
    }
    // In turn: no text, no size at all, a width without a height or viewBox, a tag that is never
    // closed, and another root element. Each must give an error rather than a made-up size.
    for (const char* bad : {"", "<svg>", "<svg width=\"10\">", "<svg width=\"10\" height=\"20\"", "<html/>"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SvgDeclaredSize(bad).ok());
    }
    // The text ends inside the signature, before any size could be read.
    EXPECT_FALSE(PngDeclaredSize("\x89PNG").ok());

    // There are two limits, one on a side and one on the pixel count. This size sits at 16384 on
    // its longer side and has 33,554,432 pixels, and must still pass.
    EXPECT_TRUE(CheckPictureSize({16384, 2048}).ok());
    EXPECT_TRUE(CheckPictureSize({1, 1}).ok());
    // 16385 x 1 has few pixels but too long a side; 6000 x 6000 has short sides but 36 million
    // pixels. The product of the last pair overflows a double to infinity, which must be refused
    // as well.
    for (PictureSize refused : {PictureSize{16385, 1}, PictureSize{6000, 6000}, PictureSize{0, 10}, PictureSize{-5, 10},
                                PictureSize{1e300, 1e300}}) {
        SCOPED_TRACE(::testing::Message() << refused.width << " x " << refused.height);
        EXPECT_FALSE(CheckPictureSize(refused).ok());
    }
}

TEST_F(RenderScreenshot, TheScreenshotIsAPngOfTheWholeScreen) {
    Shape("Box", {0, 0, 0}, {2, 2}, kRed);
    sdl::OffscreenCapture& capture = sdl::InstallOffscreenCapture(engine);
    const std::filesystem::path file = assets.path() / "shot.png";
    ASSERT_TRUE(capture.SaveScreenshot(file).ok());
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The height is read from bytes 20 to 23, so a shorter file must stop the test here.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Reads four bytes, highest first, as PNG stores its numbers. The casts matter where char is
    // signed: a byte of 0x80 or more would otherwise turn negative and set all the higher bits.
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    // The width follows 8 bytes of signature, 4 of chunk length and 4 of chunk name, hence offset
    // 16, with the height right after it at 20.
    EXPECT_EQ(be32(16), 1080);
    EXPECT_EQ(be32(20), 2340);

    // A missing folder is not created: the save fails, and its error names the path so the user
    // can tell which file it was.
    const Status refused = capture.SaveScreenshot(assets.path() / "no-such-folder" / "shot.png");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("no-such-folder/shot.png: cannot write the screenshot"), std::string::npos)
        << refused.error();
}

TEST_F(RenderScreenshot, AScreenshotThatDoesNotFitOnTheDiskFailsAndLeavesThePreviousPictureWhole) {
    Shape("Box", {0, 0, 0}, {2, 2}, kRed);
    sdl::OffscreenCapture& capture = sdl::InstallOffscreenCapture(engine);
    // A folder of its own lets the listing at the end of the test name exactly what the save left
    // behind.
    const std::filesystem::path folder = assets.path() / "shots";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "shot.png";
    // The stream is a temporary, closed at the end of this statement, so the old content is on
    // disk before the save begins.
    std::ofstream(file, std::ios::binary) << "the previous picture";

    // A file-size limit makes writes fail the way a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    // The old limits are kept so they can be put back, as the limit holds for the whole test
    // process.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    // Lowers the soft limit alone. A process may raise that again up to the hard limit, whereas a
    // lowered hard limit could not be undone without privileges. With the signal ignored, a write
    // past 100 bytes returns an error instead of ending the process.
    tight.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const Status refused = capture.SaveScreenshot(file);
    // Restored before anything is checked, because a failed assertion leaves the test early and
    // the limit would then break file writes in later tests.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);

    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("shot.png: cannot write the screenshot"), std::string::npos) << refused.error();
    std::ifstream in(file, std::ios::binary);
    // The old file must be untouched, neither cut short nor partly overwritten, although the save
    // was aimed at its very name.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the previous picture");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // The failed save must also leave no partial or temporary file beside the old picture.
    EXPECT_EQ(names, std::vector<std::string>{"shot.png"});
}

}  // namespace

}  // namespace engine
