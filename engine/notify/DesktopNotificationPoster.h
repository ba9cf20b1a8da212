#pragma once

#include "engine/notify/NotificationPoster.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

// Shows notifications through the desktop's notification service, by running libnotify's notify-send
// (Debian: libnotify-bin) with its arguments as they are, never through a shell, so no text of a
// notification can become an option or a command. It needs the player's session bus: a systemd user
// timer has it; a cron job must say where it is (see the README).
class DesktopNotificationPoster final : public NotificationPoster {
public:
    // iconFile: the picture file for an application icon name, or "" when there is none.
    DesktopNotificationPoster(std::string appName, std::function<std::string(std::string_view)> iconFile,
                              std::string program = "notify-send");

    bool post(const PostedNotification& notification, std::string& error) override;

    // The command line it runs, for the log and for tests.
    std::vector<std::string> arguments(const PostedNotification& notification) const;

private:
    std::string appName_;
    std::function<std::string(std::string_view)> iconFile_;
    std::string program_;
};

}  // namespace tb
