#pragma once

#include "engine/platform/Clock.h"

#include <string>
#include <string_view>

namespace tb {

// A group of notifications the player can tell apart (a phone lists them in its settings).
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // a phone's levels: 1 min, 2 low, 3 default, 4 high, 5 max
};

// What one scheduled notification shows, and when.
struct Notification {
    std::string title;
    std::string text;
    DateTime fireAt;        // local time
    std::string largeIcon;  // the name of a picture the application carries; "" for none
    std::string smallIcon;  // "" for the service's default
};

// The device's local notification service, as the game sees it: channels, and notifications scheduled
// for a time that show even while the game is closed. This is the seam where a phone's own service plugs
// in; on the desktop it is LocalNotifications (LocalNotifications.h), which keeps them in the profile.
class NotificationService {
public:
    virtual ~NotificationService() = default;

    // Before anything is scheduled on a channel; registering an id again updates it.
    virtual void registerChannel(const NotificationChannel& channel) = 0;
    // The new notification's id (> 0), or 0 when the service refused it.
    virtual int schedule(const Notification& notification, std::string_view channelId) = 0;
    // An unknown or already cancelled id is ignored.
    virtual void cancel(int id) = 0;
    virtual void cancelAll() = 0;
};

}  // namespace tb
