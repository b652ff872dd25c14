// The local notification service: keeps its channels and scheduled notifications in
// notifications.json in the data folder, which is what a tester reads (a desktop shows nothing).
//
//   {"channels": [{"id", "name", "description", "importance"}],
//    "scheduled": [{"id", "channel", "title", "text", "smallIcon", "largeIcon",
//                   "color": [r, g, b, a], "fireTime", "repeatSeconds"}]}
//
// "importance" is the service's number (4 is high); "fireTime" is the local date-time with its
// offset, "yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm". Every change is saved at once and atomically. A file
// that cannot be read is set aside as notifications.json.corrupt-<UTC time> with one log line, and
// the service starts empty.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/detail/FileLayer.h"
#include "platform/services/Notifications.h"

namespace engine {

class Engine;

struct ScheduledNotification {
    int id = 0;
    std::string channel;
    Notification notification;
};

class StoredNotifications final : public NotificationService {
public:
    static constexpr std::string_view kFileName = "notifications.json";
    // A larger file is not a notification store; it is set aside like any unreadable one.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    // Returns UTC time text for naming set-aside files.
    using Clock = std::function<std::string()>;

    // In memory only.
    StoredNotifications() = default;
    // Loads dataDir/notifications.json through `files` (none: the real file system).
    StoredNotifications(const std::filesystem::path& dataDir, std::unique_ptr<FileLayer> files, Clock clock);

    void CancelAllNotifications() override;
    void RegisterNotificationChannel(const NotificationChannel& channel) override;
    int SendNotification(const Notification& notification, const std::string& channelId) override;

    const std::vector<NotificationChannel>& channels() const { return channels_; }
    const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }

private:
    void Load();
    void Save();

    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> scheduled_;
    std::unique_ptr<FileLayer> files_;  // null: in memory only
    std::filesystem::path file_;
    Clock clock_;
    bool saveRefused_ = false;  // an unreadable file could not be set aside, so it is never written over
};

// Installs the local service: with a data folder it keeps notifications.json there.
StoredNotifications& InstallLocalNotifications(Engine& engine, const std::optional<std::filesystem::path>& dataDir);

}  // namespace engine
