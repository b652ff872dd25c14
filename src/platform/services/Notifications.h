// The device's local-notification service as the game sees it: channels, and notifications sent
// to a channel that the device shows at their time (and again every repeat interval) while the
// game is closed. The local implementation is in LocalNotifications.h.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"

namespace engine {

// The service's importance levels; the numbers are the service's own.
enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    friend bool operator==(const NotificationChannel&, const NotificationChannel&) = default;
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    Color color;
    // The first delivery, as a moment and the local offset it was set in.
    std::chrono::system_clock::time_point fireTime;
    std::chrono::minutes fireTimeOffset{0};
    // 0: shown once.
    std::chrono::seconds repeatInterval{0};
};

class NotificationService : public EngineSystem {
public:
    // Removes every notification of this app, scheduled or shown.
    virtual void CancelAllNotifications() = 0;
    // Adds the channel, or replaces the one with the same id.
    virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
    // Schedules the notification on a registered channel; returns its id, or -1 (with one log
    // line) when no channel of that id is registered.
    virtual int SendNotification(const Notification& notification, const std::string& channelId) = 0;
};

// The installed service, or null with one warning per engine run when none is installed.
NotificationService* FindNotifications();

}  // namespace engine
