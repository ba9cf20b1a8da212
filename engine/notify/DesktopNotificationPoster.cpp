/*
 * Posts a notification by running an external program and waiting for it to end. arguments()
 * builds the command line, and post() starts it, collects the exit status and turns anything but
 * status 0 into an error text. The caller is held up for as long as the program runs.
 */
#include "engine/notify/DesktopNotificationPoster.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

extern char** environ;

namespace tb {

namespace {

// A notification bubble shows a few lines; a hand-edited text of megabytes would not even fit in an
// argument. Cut at a character boundary.
std::string shortened(const std::string& text, size_t limit = 2000) {
    if (text.size() <= limit) return text;
    // The limit counts bytes, before the ellipsis is added. With a limit of 200 and a two-byte
    // character in bytes 199 and 200, the cut moves back to 199 and drops the whole character.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "…";
}

const char* urgency(int importance) { return importance >= 5 ? "critical" : importance <= 2 ? "low" : "normal"; }

}  // namespace

DesktopNotificationPoster::DesktopNotificationPoster(std::string appName,
                                                     std::function<std::string(std::string_view)> iconFile,
                                                     std::string program)
    : appName_(std::move(appName)), iconFile_(std::move(iconFile)), program_(std::move(program)) {}

std::vector<std::string> DesktopNotificationPoster::arguments(const PostedNotification& n) const {
    std::vector<std::string> args{program_, "--app-name=" + appName_, std::string("--urgency=") + urgency(n.importance)};
    // An empty std::function throws when called, so iconFile_ is tested before use.
    const std::string icon = n.largeIcon.empty() || !iconFile_ ? std::string() : iconFile_(n.largeIcon);
    if (!icon.empty()) args.push_back("--icon=" + icon);
    // After "--" a title that starts with "-" is still a title.
    args.push_back("--");
    args.push_back(shortened(n.title.empty() ? appName_ : n.title, 200));
    args.push_back(shortened(n.text));
    return args;
}

bool DesktopNotificationPoster::post(const PostedNotification& notification, std::string& error) {
    std::vector<std::string> args = arguments(notification);
    std::vector<char*> argv;
    // argv only points into the strings of args, so args must stay alive and unchanged until the
    // spawn call has returned.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns its error number instead of setting errno, which is why rc is what gets
    // examined below.
    const int rc = ::posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        error = rc == ENOENT ? program_ + " is not installed (on Debian: apt install libnotify-bin)"
                             : "cannot run " + program_ + ": " + std::strerror(rc);
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR means wait again. The
    // wait also reaps the child, which would otherwise stay behind as a zombie.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = std::string("lost track of ") + program_ + ": " + std::strerror(errno);
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = program_ + (WIFEXITED(status) ? " failed with status " + std::to_string(WEXITSTATUS(status))
                                          : std::string(" was stopped by a signal")) +
            " (is there a desktop session with a notification service?)";
    return false;
}

}  // namespace tb
