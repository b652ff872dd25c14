#include "platform/engine/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

extern char** environ;

namespace engine {

bool IsSafeWebLink(std::string_view url) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return false;
    // Only an encrypted link: a plain one can be rewritten on the way by anyone on the network.
    if (lower(url.substr(0, schemeEnd)) != "https") return false;
    std::string_view rest = url.substr(schemeEnd + 3);
    if (rest.empty() || rest.front() == '/' || rest.front() == '-') return false;
    // The host is what the authority holds before any port; without one ("https://?q",
    // "https://:443") the opener would guess where to go. A user part is refused: in
    // "https://bank.example@evil.example" the host is the part a reader skips.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority.starts_with('[') ? authority.substr(0, authority.find(']') + 1)
                                                       : authority.substr(0, authority.find(':'));
    if (host.empty() || host.front() == '-') return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

// The browser build has no processes to start; its backend opens links in a new tab.
#if !defined(__EMSCRIPTEN__)
bool SystemUrlOpener::Open(const std::string& url) {
    // argv-based spawn: the link is one argument to the opener and never reaches a shell.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        LogWarning("cannot start xdg-open to open a link");
        return false;
    }
    Log("opening " + url + " in the browser");
    // Some openers wait for the browser they start; reap it off the frame loop so the game never
    // stalls on it and no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}
#endif

int Application::targetFrameRate() { return Engine::Current().application().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Engine::Current().application().targetFrameRate = fps; }
NetworkReachability Application::internetReachability() { return Engine::Current().application().reachability; }
int Application::sleepTimeout() { return Engine::Current().application().sleepTimeout; }
void Application::SetSleepTimeout(int value) { Engine::Current().application().sleepTimeout = value; }
const std::string& Application::productName() { return Engine::Current().application().productName; }
const std::string& Application::version() { return Engine::Current().application().version; }
bool Application::isPaused() { return Engine::Current().application().paused; }
void Application::Quit() { Engine::Current().application().quitRequested = true; }

bool Application::OpenURL(std::string_view url) {
    if (!IsSafeWebLink(url)) {
        LogWarning("refused to open a link that is not an https address with a host and no user part");
        return false;
    }
    auto& app = Engine::Current().application();
    return app.opener && app.opener->Open(std::string(url));
}

}  // namespace engine
