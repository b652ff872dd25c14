/*
 * Schedules a repeating local notification with a randomly picked message, working through the
 * request at most once per run. A flag on the manager limits the calls within a run, and a stored
 * time limits scheduling across runs.
 */
#include "services/MobileNotificationManager.h"

#include <chrono>

#include "core/SingleInstance.h"
#include "core/UserPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/services/Notifications.h"
#include "platform/ui/Localization.h"

using namespace engine;

PELLA_REFLECT(MobileNotificationManager) {
    t.Field(PELLA_FIELD(MobileNotificationManager, messages));
    t.Field(PELLA_FIELD(MobileNotificationManager, messageIds));
    t.Field(PELLA_FIELD(MobileNotificationManager, isNotificationsSet));
    t.Operation("SetDefaultNotification", &MobileNotificationManager::SetDefaultNotification);
}

MobileNotificationManager* MobileNotificationManager::Instance() { return instance.get().Get(); }

void MobileNotificationManager::Awake() { RegisterOrRemoveDuplicate(instance, this, SurviveLoads::Yes); }

void MobileNotificationManager::SetDefaultNotification() {
    if (isNotificationsSet) return;
    // Set before the early returns below, so a call that ends in one of them is not repeated in
    // this run.
    isNotificationsSet = true;

    NotificationService* notifications = FindNotifications();
    if (notifications) notifications->CancelAllNotifications();

    if (messages.empty()) {
        LogError("NQ >> MobileNotificationManager has no messages configured; no notification is scheduled");
        return;
    }
    const auto picked = static_cast<std::size_t>(Random::Range(0, static_cast<int>(messages.size())));
    // The log keeps the English line whatever the player reads.
    const std::string& message = messages[picked];
    Log("NQ >> sending default notification call: " + message);

    const UserPrefs::Duration sinceLast = UserPrefs::GetGameTime(kTimeKey, true, false);
    // Only an elapsed time above zero and below the interval blocks scheduling: 3600 s returns
    // here, while 43200 s, zero or a negative time goes on.
    if (sinceLast > UserPrefs::Duration::zero() && sinceLast < std::chrono::seconds(kIntervalSeconds)) {
        Log("NQ >> sending notification return");
        return;
    }

    UserPrefs::SetGameTime(kTimeKey);
    if (!notifications) return;
    // Android 8 and later show a notification only through a registered channel, so this comes
    // before the send that names the same id.
    notifications->RegisterNotificationChannel(
        {kChannelId, "Default Channel", "Generic notifications", NotificationImportance::High});

    WallClock& clock = Engine::Current().wallClock();
    Notification notification;
    notification.title = Application::productName();
    // The id list may be shorter than the messages: with five messages and three ids, pick 4 uses
    // the configured text directly.
    notification.text = picked < messageIds.size() ? LocalizedLine(messageIds[picked], message) : message;
    notification.smallIcon = "app_icon";
    notification.largeIcon = "app_icon";
    notification.color = {1.0f, 68.0f / 255.0f, 68.0f / 255.0f, 1.0f};
    // The first delay equals the repeat interval: scheduled at 08:00, it fires at 20:00 and then
    // every twelve hours.
    notification.fireTime = MovedOn(clock.Now(), std::chrono::seconds(kIntervalSeconds));
    // Asked for the moment of firing, not for now, because a daylight saving change in between can
    // alter the offset.
    notification.fireTimeOffset = clock.UtcOffset(notification.fireTime);
    notification.repeatInterval = std::chrono::seconds(kIntervalSeconds);
    notifications->SendNotification(notification, kChannelId);
}
