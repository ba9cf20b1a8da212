/*
 * Keeps scheduled notifications as rows of table_ and hands those that are due to a poster. Times
 * are stored as text in kTimePattern: schedule() formats them and list() parses them back.
 * deliverDue() works from list(), so a row whose time cannot be parsed is never posted. A row
 * counts as delivered once its deliveredAt is not empty.
 */
#include "engine/notify/LocalNotifications.h"

#include "engine/notify/NotificationPoster.h"
#include "engine/prefs/NotificationTable.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace tb {

void LocalNotifications::registerChannel(const NotificationChannel& channel) {
    table_.putChannel({channel.id, channel.name, channel.description, channel.importance});
}

int LocalNotifications::schedule(const Notification& notification, std::string_view channelId) {
    // An invalid time is refused here with the id 0, before any row is made.
    if (!Clock::isValid(notification.fireAt)) {
        spdlog::warn("notifications: \"{}\" has no valid time; it was not scheduled", notification.title);
        return 0;
    }
    NotificationTable::Row row;
    row.channel = std::string(channelId);
    row.title = notification.title;
    row.body = notification.text;
    row.largeIcon = notification.largeIcon;
    row.smallIcon = notification.smallIcon;
    row.fireAt = Clock::format(notification.fireAt, kTimePattern);
    return table_.insert(std::move(row));
}

void LocalNotifications::cancel(int id) { table_.remove(id); }

void LocalNotifications::cancelAll() { table_.removeAll(); }

std::vector<LocalNotifications::Entry> LocalNotifications::list() const {
    std::vector<Entry> out;
    for (const auto& [id, row] : table_.rows()) {
        const std::optional<DateTime> at = Clock::parse(row.fireAt, kTimePattern);
        if (!at) {
            // warned_ remembers the ids already reported, because list() runs again on each
            // delivery and would otherwise log the same row every time.
            if (warned_.insert(id).second)
                spdlog::warn("notifications: the notification {} is left out: its time \"{}\" is not a time like "
                             "2026-12-22T10:00:00",
                             id, row.fireAt);
            continue;
        }
        Entry entry;
        entry.id = id;
        entry.channel = row.channel;
        entry.notification = {row.title, row.body, *at, row.largeIcon, row.smallIcon};
        entry.delivered = !row.deliveredAt.empty();
        entry.deliveredAt = row.deliveredAt;
        out.push_back(std::move(entry));
    }
    // Rows with the same time keep the order in which the table gave them.
    std::stable_sort(out.begin(), out.end(),
                     [](const Entry& a, const Entry& b) { return a.notification.fireAt < b.notification.fireAt; });
    return out;
}

NotificationChannel LocalNotifications::channel(std::string_view id) const {
    auto it = table_.channels().find(id);
    // An unknown channel is no error: the id doubles as the name, and importance 3 becomes
    // "normal" urgency in the desktop poster.
    if (it == table_.channels().end()) return {std::string(id), std::string(id), "", 3};
    const NotificationTable::Channel& c = it->second;
    return {c.id, c.name, c.description, c.importance};
}

LocalNotifications::Delivery LocalNotifications::deliverDue(const DateTime& now, NotificationPoster& poster) {
    Delivery report;
    const std::string stamp = Clock::format(now, kTimePattern);
    for (const Entry& entry : list()) {
        if (entry.delivered) continue;
        // After one failure the rest are counted but not tried. With three due and the second
        // failing, the report says 1 delivered and 2 waiting.
        if (entry.notification.fireAt > now || report.failed) {
            ++report.waiting;
            continue;
        }
        const PostedNotification posted{entry.notification.title, entry.notification.text,
                                        entry.notification.largeIcon, channel(entry.channel).importance};
        std::string error;
        if (!poster.post(posted, error)) {
            report.failed = true;
            report.error = "the notification " + std::to_string(entry.id) + " (\"" + entry.notification.title +
                           "\") could not be shown: " + error;
            ++report.waiting;
            continue;
        }
        // The row is marked only after the post succeeded, so a failed one is still undelivered at
        // the next call. The loop runs over copies made by list(), so changing the table here does
        // not disturb it.
        table_.markDelivered(entry.id, stamp);
        ++report.delivered;
    }
    return report;
}

}  // namespace tb
