#pragma once

#include <string>

namespace tb {

// One notification as the desktop shows it, now.
struct PostedNotification {
    std::string title;
    std::string text;
    std::string largeIcon;  // the application's picture name ("icon_1"); "" for none
    int importance = 3;     // of its channel (NotificationChannel)
};

// Puts a notification on the screen: the desktop's notification service (DesktopNotificationPoster), or
// a fake in tests.
class NotificationPoster {
public:
    virtual ~NotificationPoster() = default;
    // False, with the reason in `error`, when it could not be shown.
    virtual bool post(const PostedNotification& notification, std::string& error) = 0;
};

}  // namespace tb
