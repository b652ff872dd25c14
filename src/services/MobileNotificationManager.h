// MobileNotificationManager: keeps one repeating local notification pending that invites the
// player back twelve hours after it was scheduled and every twelve hours after that. Handles it
// once per run, and reschedules at most once every twelve hours. One manager exists; its host
// survives scene loads.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Statics.h"

class MobileNotificationManager : public engine::Behaviour {
    PELLA_COMPONENT(MobileNotificationManager, engine::Behaviour)

public:
    // The invitations, one picked at random for each scheduling; at least one is required.
    std::vector<std::string> messages;
    // The messages' ids in the language tables, one per message.
    std::vector<std::string> messageIds;
    // The notification has been handled in this run.
    bool isNotificationsSet = false;

    // The registered manager; null before one has awoken.
    static MobileNotificationManager* Instance();

    // Once per run: cancels this app's notifications, and schedules a fresh one unless the last
    // scheduling was less than twelve hours ago. Later calls return at once.
    void SetDefaultNotification();

    static inline engine::Static<engine::Ref<MobileNotificationManager>> instance{"MobileNotificationManager.Instance",
                                                                                  {}};

    static constexpr const char* kTimeKey = "NotificationTime";
    static constexpr const char* kChannelId = "channel_id";
    static constexpr int kIntervalSeconds = 43200;

protected:
    // A second manager destroys its own host; the first registers and survives scene loads.
    void Awake() override;
};
