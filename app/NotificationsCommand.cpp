/*
 * Answers the reminders command: it lists what the profile holds or delivers what is due. The
 * checks run from least to most demanding: a missing profile ends the run before anything opens
 * it, an unusable one ends it with status 1, and listing needs no more than an opened store.
 * Delivery goes further and needs a store that is neither in use by the game nor unable to keep
 * the delivered marks. One reading of the clock serves the whole run, and the service calls back
 * through the poster for icon files.
 */
#include "app/NotificationsCommand.h"

#include "engine/content/ContentDb.h"
#include "engine/notify/DesktopNotificationPoster.h"
#include "engine/notify/LocalNotifications.h"
#include "engine/platform/Clock.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/runtime/Runtime.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>

namespace tb {

namespace {

namespace fs = std::filesystem;

constexpr const char* kShownTime = "yyyy-MM-dd HH:mm";

// The pictures behind the reminders' icon names, from content/settings/notifications.json
// ({"icons": {"icon_1": "results/chest", ...}}), painted once per run into PNG files beside the profile:
// the desktop wants a file. A name the settings do not list gets no picture, so no text from the profile
// ever becomes a path.
class IconFiles {
public:
    // Bad settings are not fatal: a file that cannot be read or has no "icons" object leaves
    // sprites_ empty, and every later lookup then answers with no picture.
    IconFiles(const std::string& contentDir, const std::string& profilePath)
        : spritesDir_(contentDir + "/sprites"), folder_(iconFolder(profilePath)) {
        std::vector<ContentProblem> problems;
        const std::string file = contentDir + "/settings/notifications.json";
        auto settings = readJsonFile(file, problems);
        for (const ContentProblem& p : problems) spdlog::warn("notifications: {}", p.toString());
        if (!settings) return;
        auto icons = settings->find("icons");
        if (icons == settings->end() || !icons->is_object()) {
            spdlog::warn("notifications: {}: expected {{\"icons\": {{\"icon_1\": \"a sprite\", ...}}}}", file);
            return;
        }
        // An entry whose value is not a string is skipped without a warning.
        for (const auto& [name, sprite] : icons->items())
            if (sprite.is_string()) sprites_[name] = sprite.get<std::string>();
    }

    // Returns the picture's path, or an empty string when there is none. The name is looked up in
    // sprites_ before it takes part in a file name.
    std::string operator()(std::string_view name) {
        auto it = sprites_.find(name);
        if (it == sprites_.end()) return {};
        auto done = files_.find(name);
        if (done != files_.end()) return done->second;
        // The empty entry goes in before painting, so a failure is remembered too: a second
        // reminder with the same icon gets the empty path at once, without another attempt or
        // warning.
        std::string& file = files_[std::string(name)];
        Sprite layout;
        const std::optional<Image> image = SpriteLibrary::paint(spritesDir_, it->second, layout);
        std::error_code ec;
        fs::create_directories(folder_, ec);
        const std::string target = (folder_ / (std::string(name) + ".png")).string();
        // The picture is written under a name carrying the process id and then renamed within the
        // same folder, so two runs do not write to one partial file and the final name never shows
        // a half-written PNG.
        const std::string partial = target + ".partial-" + std::to_string(::getpid());
        std::string error;
        if (image && writePng(*image, partial, &error) && (fs::rename(partial, target, ec), !ec)) {
            file = target;
        } else {
            fs::remove(partial, ec);
            spdlog::warn("notifications: no picture for {}: {}", name, image ? error : "its sprite did not paint");
        }
        return file;
    }

private:
    // An absolute path: the desktop's notification service does not run in this process's folder.
    static fs::path iconFolder(const std::string& profilePath) {
        std::error_code ec;
        fs::path profile = fs::absolute(profilePath, ec);
        // If the path cannot be made absolute, the given one is used as it stands.
        if (ec) profile = profilePath;
        return profile.parent_path() / "notification-icons";
    }

    std::string spritesDir_;
    fs::path folder_;
    // Icon name to sprite name; filled by the constructor alone.
    std::map<std::string, std::string, std::less<>> sprites_;
    // Icon name to finished PNG path, empty where painting failed.
    std::map<std::string, std::string, std::less<>> files_;
};

std::string describe(const LocalNotifications::Entry& e, const DateTime& now) {
    // A reminder whose time equals now is already due.
    const char* state = e.delivered ? "delivered" : e.notification.fireAt <= now ? "due" : "pending";
    std::string line = "  #" + std::to_string(e.id) + "  " + Clock::format(e.notification.fireAt, kShownTime) +
                       "  " + state + std::string(11 - std::string_view(state).size(), ' ') +
                       e.notification.title + " — " + e.notification.text;
    if (e.delivered) {
        // A stored time that does not parse is printed raw rather than dropped.
        const auto shown = Clock::parse(e.deliveredAt, LocalNotifications::kTimePattern);
        line += "  (shown " + (shown ? Clock::format(*shown, kShownTime) : e.deliveredAt) + ")";
    }
    return line;
}

int list(const LocalNotifications& service, const std::string& path, const DateTime& now) {
    const auto entries = service.list();
    std::cout << "Reminders in " << path << ", now " << Clock::format(now, kShownTime) << ":\n";
    int pending = 0, due = 0, delivered = 0;
    for (const auto& e : entries) {
        std::cout << describe(e, now) << "\n";
        // The same tests in the same order as in describe(), so the totals match the printed
        // states.
        if (e.delivered) ++delivered;
        else if (e.notification.fireAt <= now) ++due;
        else ++pending;
    }
    if (entries.empty()) std::cout << "  none\n";
    std::cout << pending << " pending, " << due << " due, " << delivered << " delivered\n";
    return 0;
}

}  // namespace

int runNotificationsCommand(const AppOptions& o, const char* argv0) {
    const std::string path = o.profile.empty() ? PrefStore::defaultPath() : o.profile;
    Clock clock;
    if (!o.clock.empty()) clock.applyOption(o.clock);
    const DateTime now = clock.now();
    std::error_code ec;
    // A timer that runs before the first game must not make a profile.
    if (!fs::exists(fs::symlink_status(path, ec))) {
        std::cout << "No profile at " << path << ": nothing is scheduled\n";
        return 0;
    }
    PrefStore::OpenReport report;
    auto store = PrefStore::open(path, &report);
    using Outcome = PrefStore::OpenReport::Outcome;
    if (report.outcome == Outcome::NotAProfile || report.outcome == Outcome::MemoryOnly) {
        std::cerr << report.message << "\n";
        return 1;
    }
    LocalNotifications service(store->notifications());
    // Listing comes before the in-use check, so it also works while the game has the profile open.
    if (!o.deliverDue) return list(service, path, now);

    if (report.outcome == Outcome::InUse) {
        std::cout << "The game has the profile " << path << " open, so the player is here: nothing was delivered\n";
        return 0;
    }
    if (!store->persistent()) {
        // Shown but not marked, a reminder would come back at every run of the timer.
        std::cerr << report.message << "; nothing was delivered\n";
        return 1;
    }
    const std::string contentDir = o.content.empty() ? Runtime::defaultContentDir(argv0) : o.content;
    IconFiles icons(contentDir, path);
    // The poster's callback holds icons by reference, so icons must be declared first and outlive
    // it.
    DesktopNotificationPoster poster(
        "Tetherblade", [&icons](std::string_view name) { return icons(name); }, o.notifyProgram);
    const LocalNotifications::Delivery delivery = service.deliverDue(now, poster);
    std::cout << "Delivered " << delivery.delivered << " reminder" << (delivery.delivered == 1 ? "" : "s") << "; "
              << delivery.waiting << " wait for their time\n";
    // The count above is printed even when a later reminder failed, since those before it may have
    // been shown.
    if (delivery.failed) {
        std::cerr << "Not delivered: " << delivery.error << "; it stays pending for the next run\n";
        return 1;
    }
    return 0;
}

}  // namespace tb
