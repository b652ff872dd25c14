/*
 * Checks which links Application::OpenURL passes on to the platform's opener, and how pause,
 * resume and quit reach behaviours. The link cases run one by one through a recording opener
 * installed in the engine's options, so no browser starts. The second part drives the engine's
 * pause and quit calls directly and reads what each listener heard.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"

namespace engine {
namespace {

using testing::CapturedLog;

struct Link {
    const char* url;
    bool opened;
    // GoogleTest finds this by argument lookup and prints the link in failures and parameter
    // listings.
    friend void PrintTo(const Link& l, std::ostream* os) { *os << '"' << l.url << '"'; }
};

const Link kLinks[] = {
    {"https://x.org/p", true},    {"HTTPS://x.org", true},       {"https://x.org:8080/a?b=1#c", true},
    {"https://x.org/a@b", true},  {"http://x.org", false},       {"https://user@x.org/", false},
    {"https://u:p@x.org", false}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
    {"ftp://x.org/file", false},  {"https:x.org", false},        {"https:/x.org", false},
    {"https://", false},          {"https:///x.org", false},     {"https://?q=1", false},
    {"https://#top", false},      {"https://:443/p", false},     {"https://user@/p", false},
    {"https://a b", false},       {" https://x.org", false},     {"https://x.org/\n", false},
    {"-https://x", false},        {"https://-x.org", false},
};

class OpenUrl : public ::testing::TestWithParam<Link> {};

TEST_P(OpenUrl, OpensOnlyHttpsLinksWithAHostAndNoUser) {
    auto recorder = std::make_unique<RecordingUrlOpener>();
    // Kept because ownership moves into the options below; use it only while the engine lives.
    RecordingUrlOpener* opener = recorder.get();
    EngineOptions options;
    options.urlOpener = std::move(recorder);
    Engine engine(std::move(options));
    CapturedLog log;

    EXPECT_EQ(Application::OpenURL(GetParam().url), GetParam().opened);
    if (GetParam().opened) {
        EXPECT_EQ(opener->opened, std::vector<std::string>{GetParam().url});
        EXPECT_TRUE(log.Warnings().empty());
    } else {
        EXPECT_TRUE(opener->opened.empty());
        EXPECT_EQ(log.Warnings().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, OpenUrl, ::testing::ValuesIn(kLinks));

class AppListener : public Behaviour {
public:
    std::vector<std::string> heard;

protected:
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { heard.push_back("quit"); }
};

TEST(Application, PauseResumeAndQuitReachEveryAwakeActiveBehaviourOnce) {
    Engine engine({});
    auto* awake = GameObject::Create("awake")->AddComponent<AppListener>();
    // Disabled but already awake, so it must still hear everything.
    awake->SetEnabled(false);
    GameObject* asleep = GameObject::Create("asleep");
    // Deactivated before the component is added, so that component never awakes.
    asleep->SetActive(false);
    auto* neverAwoken = asleep->AddComponent<AppListener>();

    engine.SetPaused(true);
    // Repeating the same state must not send a second "pause"; the same goes for quit below.
    engine.SetPaused(true);
    engine.SetPaused(false);
    engine.TakeQuitPath();
    engine.TakeQuitPath();

    EXPECT_EQ(awake->heard, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(neverAwoken->heard.empty());
    EXPECT_TRUE(engine.quitTaken());
}

}  // namespace
}  // namespace engine
