// The application around the game: pause, resume and quit, the frame-rate target, network
// reachability, screen sleep, the product name, and opening web links.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Hands a web link to the system. Only ever given links that passed IsSafeWebLink.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};

// Starts the desktop's opener (xdg-open) directly, without a shell, so nothing in the link is
// ever interpreted as a command.
class SystemUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

// Keeps the links instead of opening them: headless runs and tests.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// An absolute https link with a host, no user part and no spaces or control characters.
bool IsSafeWebLink(std::string_view url);

struct ApplicationState {
    int targetFrameRate = -1;  // -1: the backend's default
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    int sleepTimeout = -2;  // -2: the system setting; -1: never sleep
    std::string productName = "pella";
    std::string version = PELLA_VERSION;
    bool paused = false;
    bool quitRequested = false;
    std::unique_ptr<UrlOpener> opener;
};

class Application {
public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static NetworkReachability internetReachability();
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
    static const std::string& productName();
    static const std::string& version();
    static bool isPaused();
    // Opens an https link (see IsSafeWebLink); anything else is refused with one log line.
    static bool OpenURL(std::string_view url);
    // Asks the engine to take the quit path after this frame.
    static void Quit();
};

}  // namespace engine
