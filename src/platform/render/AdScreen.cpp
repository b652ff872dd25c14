/*
 * Draws the simulated network's ads into the frame's draw list and turns a click into closing or
 * watching the ad. Both paths start from FindSimulatedAdNetwork and do nothing when it yields
 * null. They also share LayoutAdScreen, so a button reacts where it is drawn as long as the draw
 * list and the input report the same screen size. Nothing is kept between calls: what shows and
 * its countdown are read anew from the network each time.
 */
#include "platform/render/AdScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/ui/Localization.h"
#include "platform/ui/TextMeasure.h"

namespace engine {

namespace {

using ads::AdFormat;
using ads::SimulatedAdNetwork;

// The banner is sized in points of a phone this many points wide.
constexpr float kScreenWidthPoints = 411;

// What the player reads on the simulated ad screens; the placement's name is shown as it is.
const ProgramText kInterstitialTitle{"ad.title.interstitial", "Interstitial ad"};
const ProgramText kRewardedTitle{"ad.title.rewarded", "Rewarded video"};
const ProgramText kAppOpenTitle{"ad.title.appOpen", "App-open ad"};
const ProgramText kBannerTitle{"ad.title.banner", "Banner ad"};
const ProgramText kBannerLabel{"ad.banner.label", "Ad"};
const ProgramText kAdvertisement{"ad.advertisement", "Advertisement"};
const ProgramText kPlacement{"ad.placement", "Placement: {0}"};
const ProgramText kNoPlacement{"ad.placement.none", "(none)"};
const ProgramText kSimulated{"ad.simulated", "A simulated ad"};
const ProgramText kEndsIn{"ad.endsIn", "Ends in {0}"};
const ProgramText kClosesEarlyIn{"ad.closesEarlyIn", "Closes early in {0}"};
const ProgramText kStaysOpen{"ad.staysOpen", "Stays open until you close it"};
const ProgramText kLeavesEarly{"ad.leavesEarly", "The viewer leaves early: no reward"};
const ProgramText kRewardAfter{"ad.rewardAfter", "Reward after {0}"};
const ProgramText kRewardReady{"ad.rewardReady", "Reward ready"};
const ProgramText kCloseButton{"ad.close", "X  Close"};
const ProgramText kWatchForReward{"ad.watchForReward", "Watch to the end (reward)"};
const ProgramText kWatch{"ad.watch", "Watch to the end"};
const ProgramText kSeconds{"ad.seconds", "{0} s"};

std::string FormatTitle(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return kInterstitialTitle();
        case AdFormat::Rewarded:
            return kRewardedTitle();
        case AdFormat::AppOpen:
            return kAppOpenTitle();
        case AdFormat::Banner:
            break;
    }
    // Reached for Banner, which leaves the switch by break, so a value outside the listed cases
    // also gets a title instead of running off the end.
    return kBannerTitle();
}

// Rounds up, so a countdown reads 1 s until the time is really over: 2.1 gives 3 s. The small
// subtraction keeps rounding noise from adding a second, as 3.0000000001 still gives 3 s. Negative
// time counts as 0.
std::string WholeSeconds(double seconds) {
    return FillIn(kSeconds(), std::to_string(static_cast<long long>(std::ceil(std::max(0.0, seconds) - 1e-9))));
}

// The empty sprite name makes the polygon take its vertex colours, so the texture coordinates stay
// zero. The outline comes centred on the origin and is moved to the box's centre.
void Button(DrawList& list, Rect box, const std::string& label, Color fill, float unit) {
    std::vector<DrawVertex> outline;
    for (Vector2 p : RoundedRectangleOutline(box.size(), 24 * unit)) outline.push_back({box.center() + p, fill, {}});
    list.AddConvexPolygon("", outline);
    list.AddText({label, box, 44 * unit, FontWeight::Bold, TextAlignment::Center, {1, 1, 1, 1}, std::nullopt});
}

// y is the bottom edge of the text's box, since screen y grows upward. The box leaves 8% of the
// width free on each side, and longer text wraps inside it.
void Line(DrawList& list, const std::string& text, float y, float height, float size, FontWeight weight, Color color) {
    const Vector2 screen = list.screenSize();
    list.AddText({text, Rect{screen.x * 0.08f, y, screen.x * 0.84f, height}, size, weight, TextAlignment::Center, color,
                  std::nullopt});
}

void AddBanner(DrawList& list, ads::AdSize size) {
    const Vector2 screen = list.screenSize();
    // Sizes are written for a screen 1080 pixels wide and scaled by this. On a 720 pixel screen
    // unit is 2/3, so a 3 unit edge is 2 pixels thick.
    const float unit = screen.x / 1080.0f;
    const float height = BannerStripHeight(screen, size.height);
    list.AddRect("", Rect{0, 0, screen.x, height}, Color{0.93f, 0.93f, 0.9f, 1});
    // A darker edge along the strip's top, inside its height.
    list.AddRect("", Rect{0, height - 3 * unit, screen.x, 3 * unit}, Color{0.6f, 0.6f, 0.58f, 1});
    // The label's box holds the label in every language ("Ad" is short; most words for it are not):
    // the bold face runs some 15% wider than the regular one the measure knows.
    const std::string label = kBannerLabel();
    constexpr float kLabelSize = 26;
    // Measured in units, not pixels: unit is applied once, where the box is built. The 24 is
    // padding and 64 the least width, so an advance of 30 gives 58.5 and is raised to 64, while
    // 100 gives 139.
    const float labelWidth = std::max(64.0f, TextAdvance(label, kLabelSize) * 1.15f + 24);
    const Rect labelBox{16 * unit, height - 52 * unit, labelWidth * unit, 36 * unit};
    list.AddRect("", labelBox, Color{0.95f, 0.75f, 0.2f, 1});
    list.AddText({label,
                  labelBox,
                  kLabelSize * unit,
                  FontWeight::Bold,
                  TextAlignment::Center,
                  {0.2f, 0.2f, 0.2f, 1},
                  std::nullopt});
    // 16 units of margin, the label, then 16 units of gap. It follows the label's width, so a
    // longer translation narrows the title's box instead of running under it.
    const float titleX = (32 + labelWidth) * unit;
    list.AddText({kBannerTitle() + "  " + std::to_string(size.width) + " x " + std::to_string(size.height),
                  Rect{titleX, 0, screen.x - titleX - 16 * unit, height},
                  38 * unit,
                  FontWeight::Regular,
                  TextAlignment::Center,
                  {0.25f, 0.25f, 0.25f, 1},
                  std::nullopt});
}

void AddFullScreen(DrawList& list, const SimulatedAdNetwork::Showing& ad, double now) {
    const Vector2 screen = list.screenSize();
    const float unit = screen.x / 1080.0f;
    // Opaque and added before the ad's other parts, so it hides what the list already holds; later
    // commands draw over earlier ones.
    list.AddRect("", Rect{0, 0, screen.x, screen.y}, Color{0.07f, 0.09f, 0.16f, 1});
    list.AddRect("", Rect{screen.x * 0.1f, screen.y * 0.42f, screen.x * 0.8f, screen.y * 0.26f},
                 Color{0.16f, 0.28f, 0.5f, 1});
    const Color white{1, 1, 1, 1}, soft{0.75f, 0.8f, 0.9f, 1}, gold{1, 0.82f, 0.3f, 1};
    Line(list, kAdvertisement(), screen.y * 0.80f, 80 * unit, 40 * unit, FontWeight::Regular, soft);
    Line(list, FormatTitle(ad.format), screen.y * 0.74f, 110 * unit, 84 * unit, FontWeight::Bold, white);
    Line(list, FillIn(kPlacement(), ad.placement.empty() ? kNoPlacement() : ad.placement), screen.y * 0.70f, 70 * unit,
         44 * unit, FontWeight::Regular, soft);
    Line(list, kSimulated(), screen.y * 0.53f, 100 * unit, 60 * unit, FontWeight::Bold, white);

    std::string countdown;
    // Without an end time there is nothing to count down, and endsAt must not be dereferenced.
    if (ad.endsAt)
        countdown =
            FillIn(ad.mode == ads::ViewerMode::Watch ? kEndsIn() : kClosesEarlyIn(), WholeSeconds(*ad.endsAt - now));
    else
        countdown = kStaysOpen();
    Line(list, countdown, screen.y * 0.34f, 80 * unit, 52 * unit, FontWeight::Regular, white);
    if (ad.format == AdFormat::Rewarded) {
        std::string reward;
        if (ad.mode == ads::ViewerMode::CloseEarly)
            reward = kLeavesEarly();
        else if (now < ad.rewardAt)
            reward = FillIn(kRewardAfter(), WholeSeconds(ad.rewardAt - now));
        else
            reward = kRewardReady();  // earned only by watching to the end: the close button never earns
        Line(list, reward, screen.y * 0.29f, 90 * unit, 60 * unit, FontWeight::Bold, gold);
    }
    const AdScreenLayout layout = LayoutAdScreen(screen);
    Button(list, layout.closeButton, kCloseButton(), Color{0.55f, 0.15f, 0.15f, 1}, unit);
    Button(list, layout.watchButton, ad.format == AdFormat::Rewarded ? kWatchForReward() : kWatch(),
           Color{0.15f, 0.45f, 0.25f, 1}, unit);
}

}  // namespace

// Widths and the buttons' heights scale with the screen's width, while the watch button's bottom
// edge follows the screen's height. On 1080 x 2340 the close button spans x 390 to 690 and y 2160
// to 2280, and the watch button y 468 to 618.
AdScreenLayout LayoutAdScreen(Vector2 screen) {
    const float unit = screen.x / 1080.0f;
    AdScreenLayout layout;
    // Both where the game has no button: the close button over the stage caption at the top
    // middle (the settings and hints buttons sit in the top corners), the watch button above the
    // inventory bar and between the arrows. A press aimed at one just as the ad ends then lands on
    // nothing that acts.
    layout.closeButton = Rect{screen.x * 0.5f - 150 * unit, screen.y - 180 * unit, 300 * unit, 120 * unit};
    layout.watchButton = Rect{screen.x * 0.17f, screen.y * 0.2f, screen.x * 0.66f, 150 * unit};
    return layout;
}

// Scales points by the screen's width and rounds to whole pixels: 50 points on a 1080 pixel wide
// screen are 131.4, so 131.
float BannerStripHeight(Vector2 screen, int heightPoints) {
    return std::round(static_cast<float>(heightPoints) * screen.x / kScreenWidthPoints);
}

// The cast gives null both when no network is installed and when it is of another type, so callers
// need just one check.
ads::SimulatedAdNetwork* FindSimulatedAdNetwork(Engine& engine) {
    return dynamic_cast<ads::SimulatedAdNetwork*>(engine.GetSystem<ads::AdNetwork>());
}

void AddAdScreenOverlay(Engine& engine, DrawList& list) {
    SimulatedAdNetwork* network = FindSimulatedAdNetwork(engine);
    if (!network) return;
    const auto ad = network->showing();
    // The banner is left out while a full-screen ad shows, as that ad would cover it.
    if (const auto banner = network->shownBanner(); banner && !ad) AddBanner(list, *banner);
    if (ad) AddFullScreen(list, *ad, network->now());
}

bool AdScreenTakesPointer(Engine& engine) {
    SimulatedAdNetwork* network = FindSimulatedAdNetwork(engine);
    return network && network->showing();
}

// AdPointerGate calls this at the release of a press that began on the ad, so the release point
// alone picks the button. The ad may have ended while the pointer was held, hence the second look
// at showing().
void AdScreenClick(Engine& engine, Vector2 point) {
    SimulatedAdNetwork* network = FindSimulatedAdNetwork(engine);
    if (!network || !network->showing()) return;
    const AdScreenLayout layout = LayoutAdScreen(engine.input().screenSize());
    if (layout.closeButton.Contains(point))
        network->Close();
    else if (layout.watchButton.Contains(point))
        network->Watch();
}

}  // namespace engine
