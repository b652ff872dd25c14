/*
 * Checks the ad profile parser from three sides: the values it falls back to, the way keys given
 * at several levels combine, and the exact wording of its refusals. A parse gives either a profile
 * or an error, so the tests assert which one they got before reading it. Settings resolve in
 * layers: the built-in default, then the format's entry, then the ad unit's, each changing just
 * the keys it gives.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/services/ads/AdProfile.h"
#include "support/SourceTree.h"

namespace {

using engine::ads::AdapterState;
using engine::ads::AdFormat;
using engine::ads::AdProfile;
using engine::ads::CallbackThread;
using engine::ads::ParseAdProfile;
using engine::ads::ViewerMode;

// Runs the same checks on the shipped file and on an empty object, so a value edited in the file
// but not in the built-in defaults, or the other way round, fails here.
TEST(AdProfileTest, TheShippedProfileSpellsOutTheDefaults) {
    std::ifstream in(support::SourcePath("assets/config/ads.json"));
    // The extra parentheses round the first iterator keep the line from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto shipped = ParseAdProfile(text, "ads.json");
    ASSERT_TRUE(shipped) << shipped.error();
    auto empty = ParseAdProfile("{}", "empty.json");
    ASSERT_TRUE(empty) << empty.error();
    for (const AdProfile* p : {&shipped.value(), &empty.value()}) {
        EXPECT_DOUBLE_EQ(p->startSeconds, 0.5);
        EXPECT_EQ(p->callbacks, CallbackThread::Main);
        // An ASSERT, because the loop below indexes three adapters and would read past the end of
        // a shorter list.
        ASSERT_EQ(p->adapters.size(), 3u);
        const char* parts[] = {"vungle", "applovin", "ironsource"};
        const AdapterState states[] = {AdapterState::Ready, AdapterState::Ready, AdapterState::NotReady};
        for (int i = 0; i < 3; ++i) {
            // Only a fragment of the class name is matched, so the rest of the name may change,
            // but the order of the adapters may not.
            EXPECT_NE(p->adapters[i].className.find(parts[i]), std::string::npos) << p->adapters[i].className;
            EXPECT_EQ(p->adapters[i].state, states[i]);
        }
        for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
            const auto& format = p->format(f);
            EXPECT_TRUE(format.fill);
            EXPECT_DOUBLE_EQ(format.loadSeconds, 1);
            EXPECT_FALSE(format.failToPresent);
            // `paid` can be absent, so its presence has to be settled before the lines below
            // dereference it.
            ASSERT_TRUE(format.paid);
            // Micros are millionths of the currency unit, so 1500 is 0.0015 USD.
            EXPECT_EQ(format.paid->valueMicros, 1500);
            EXPECT_EQ(format.paid->currencyCode, "USD");
            EXPECT_EQ(format.paid->precision, 1);
        }
        EXPECT_EQ(p->viewer.mode, ViewerMode::Watch);
        EXPECT_DOUBLE_EQ(p->viewer.seconds, 5);
    }
}

TEST(AdProfileTest, KeysLeftOutKeepTheirDefaults) {
    auto p = ParseAdProfile(R"({"callbacks": "worker",
        "formats": {"rewarded": {"fill": false}, "banner": {"paid": null}, "interstitial": {"paid": {"valueMicros": 7}}},
        "viewer": {"mode": "wait"}})",
                            "some.json");
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(p.value().callbacks, CallbackThread::Worker);
    EXPECT_FALSE(p.value().format(AdFormat::Rewarded).fill);
    EXPECT_DOUBLE_EQ(p.value().format(AdFormat::Rewarded).loadSeconds, 1);
    // An explicit null removes `paid` altogether, whereas leaving the key out keeps the default
    // one, as the other formats show.
    EXPECT_FALSE(p.value().format(AdFormat::Banner).paid);
    // A partial `paid` object is laid over the default: 7 replaces 1500, and the currency, not
    // given, stays USD.
    EXPECT_EQ(p.value().format(AdFormat::Interstitial).paid->valueMicros, 7);
    EXPECT_EQ(p.value().format(AdFormat::Interstitial).paid->currencyCode, "USD");
    EXPECT_TRUE(p.value().format(AdFormat::AppOpen).fill);
    EXPECT_EQ(p.value().viewer.mode, ViewerMode::Wait);
    EXPECT_DOUBLE_EQ(p.value().viewer.seconds, 5);
    // Leaving out the adapters key keeps the three default adapters; it does not mean an empty
    // list.
    EXPECT_EQ(p.value().adapters.size(), 3u);
}

TEST(AdProfileTest, AnAdUnitChangesOnlyTheKeysItGivesOfItsFormat) {
    auto p = ParseAdProfile(R"({"formats": {"interstitial": {"loadSeconds": 3}},
        "adUnits": {"ca-app-pub-1/2": {"failToPresent": true}, "": {"fill": false, "paid": {"valueMicros": 9}}}})",
                            "units.json");
    ASSERT_TRUE(p) << p.error();
    const AdProfile& profile = p.value();
    const auto main = profile.ForUnit(AdFormat::Interstitial, "ca-app-pub-1/2");
    // This unit gives one key. `fill` is given neither by it nor by its format, so the default
    // true holds, while `loadSeconds` goes from the default 1 to the format's 3 and stays there.
    EXPECT_TRUE(main.failToPresent);
    EXPECT_TRUE(main.fill);
    EXPECT_DOUBLE_EQ(main.loadSeconds, 3) << "the format's value, not the default";
    const auto unnamed = profile.ForUnit(AdFormat::Interstitial, "");
    EXPECT_FALSE(unnamed.fill);
    EXPECT_FALSE(unnamed.failToPresent);
    // The merge reaches inside `paid` at unit level too: 9 replaces the default 1500 and the
    // currency is kept.
    EXPECT_EQ(unnamed.paid->valueMicros, 9);
    EXPECT_EQ(unnamed.paid->currencyCode, "USD");
    const auto other = profile.ForUnit(AdFormat::Interstitial, "ca-app-pub-1/3");
    // An id without an entry of its own gets the format's settings alone; ids are compared whole,
    // so sharing all but the last character with a listed one changes nothing.
    EXPECT_FALSE(other.failToPresent);
    EXPECT_TRUE(other.fill);
    // Overrides are found by id alone, so the entry applies even when the unit is asked for under
    // another format.
    EXPECT_TRUE(profile.ForUnit(AdFormat::Rewarded, "ca-app-pub-1/2").failToPresent) << "a unit is a unit";
}

TEST(AdProfileTest, RefusalsNameTheFileTheKeyAndTheReason) {
    // Each case pairs an input with its complete message: file name, path to the key, reason. The
    // path uses dots for object keys, `[0]` for array entries and a quoted id in brackets for ad
    // units. Messages are compared whole, so rewording one in the parser means changing it here.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"startSecond": 1})", "p.json: startSecond: unknown key"},
        {R"({"startSeconds": -1})", "p.json: startSeconds: must be a number from 0 to 86400"},
        {R"({"startSeconds": "1"})", "p.json: startSeconds: must be a number"},
        {R"({"callbacks": "thread"})", "p.json: callbacks: must be \"main\" or \"worker\""},
        {R"({"adapters": {}})", "p.json: adapters: must be an array of {className, state, description, latency}"},
        {R"({"adapters": [{"className": "x", "state": "Busy"}]})",
         "p.json: adapters[0].state: must be \"Ready\" or \"NotReady\""},
        {R"({"adapters": [{"state": "Ready"}]})", "p.json: adapters[0].className: is missing"},
        {R"({"adapters": [{"className": "x", "state": "Ready", "latency": 1.5}]})",
         "p.json: adapters[0].latency: must be a whole number"},
        {R"({"adapters": [{"className": "x", "state": "Ready", "colour": 1}]})",
         "p.json: adapters[0].colour: unknown key"},
        {R"({"formats": {"video": {}}})", "p.json: formats.video: unknown key"},
        {R"({"formats": {"rewarded": {"fill": 1}}})", "p.json: formats.rewarded.fill: must be true or false"},
        {R"({"formats": {"banner": {"loadSeconds": 1e9}}})",
         "p.json: formats.banner.loadSeconds: must be a number from 0 to 86400"},
        {R"({"formats": {"appOpen": {"paid": {"currencyCode": "usd"}}}})",
         "p.json: formats.appOpen.paid.currencyCode: must be three capital letters, e.g. \"USD\""},
        {R"({"formats": {"appOpen": {"paid": {"valueMicros": -1}}}})",
         "p.json: formats.appOpen.paid.valueMicros: must be from 0 to 9223372036854775807"},
        {R"({"formats": {"appOpen": {"paid": 5}}})",
         "p.json: formats.appOpen.paid: must be {valueMicros, currencyCode, precision} or null"},
        {R"({"adUnits": []})", "p.json: adUnits: must be an object"},
        {R"({"adUnits": {"a/1": {"fil": false}}})", "p.json: adUnits[\"a/1\"].fil: unknown key"},
        {R"({"adUnits": {"": {"loadSeconds": -2}}})",
         "p.json: adUnits[\"\"].loadSeconds: must be a number from 0 to 86400"},
        {R"({"adUnits": {"a/1": true}})", "p.json: adUnits[\"a/1\"]: must be an object"},
        {R"({"viewer": {"mode": "skip"}})", "p.json: viewer.mode: must be \"watch\", \"closeEarly\" or \"wait\""},
        {R"({"viewer": {"seconds": -0.5}})", "p.json: viewer.seconds: must be a number from 0 to 86400"},
        {R"([])", "p.json: (top level): must be an object"},
    };
    for (const auto& [text, message] : cases) {
        auto p = ParseAdProfile(text, "p.json");
        // The input is printed to tell which case failed. An input that parses ends the test at
        // once, while a wrong message lets the remaining cases run.
        ASSERT_FALSE(p) << text;
        EXPECT_EQ(p.error(), message) << text;
    }
    auto broken = ParseAdProfile("{\"viewer\": ", "p.json");
    ASSERT_FALSE(broken);
    // rfind with position 0 can match only at the very start, so this is a prefix check; the rest
    // of the message for broken JSON is left open.
    EXPECT_EQ(broken.error().rfind("p.json", 0), 0u) << broken.error();
    auto missing = engine::ads::LoadAdProfile("/nonexistent/ads.json");
    ASSERT_FALSE(missing);
    // A file that cannot be loaded is reported under the path as it was passed in, followed by a
    // colon and a reason that is not checked.
    EXPECT_EQ(missing.error().rfind("/nonexistent/ads.json: ", 0), 0u) << missing.error();
}

}  // namespace
