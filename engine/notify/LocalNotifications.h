#pragma once

#include "engine/notify/NotificationService.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

class NotificationTable;
class NotificationPoster;

// The notification service of a desktop, our own: what is scheduled is kept in the profile's file
// (NotificationTable, through PrefStore::notifications()), so it outlives the game. Nothing here wakes up
// at a notification's time: `tetherblade notifications --deliver-due`, run by the player's timer, calls
// deliverDue, which posts what is due through the desktop (DesktopNotificationPoster) and marks it
// delivered. Delivered notifications stay listed until they are cancelled.
//
// Times are local wall-clock times, stored as "2026-12-22T10:00:00". A row edited by hand so that its time
// no longer reads as one is left out of list() and deliverDue(), with one warning naming its id.
class LocalNotifications final : public NotificationService {
public:
    static constexpr std::string_view kTimePattern = "yyyy-MM-ddTHH:mm:ss";

    explicit LocalNotifications(NotificationTable& table) : table_(table) {}

    void registerChannel(const NotificationChannel& channel) override;
    int schedule(const Notification& notification, std::string_view channelId) override;
    void cancel(int id) override;
    void cancelAll() override;

    struct Entry {
        int id = 0;
        std::string channel;
        Notification notification;
        bool delivered = false;
        std::string deliveredAt;  // as stored; "" while pending
    };
    // Every notification that reads well, soonest first (then by id).
    std::vector<Entry> list() const;
    // The channel of that id, or the defaults (importance 3) with the id as its name when none was
    // registered.
    NotificationChannel channel(std::string_view id) const;

    struct Delivery {
        int delivered = 0;
        int waiting = 0;    // pending, their time not come yet
        bool failed = false;
        std::string error;  // of the notification the poster refused
    };
    // Posts every pending notification whose time is `now` or earlier, soonest first, and marks each one
    // delivered at `now` once the poster has shown it. At the first one the poster refuses it stops: that
    // one and the rest stay pending for the next run.
    Delivery deliverDue(const DateTime& now, NotificationPoster& poster);

private:
    NotificationTable& table_;
    mutable std::set<int> warned_;  // rows already reported as unreadable
};

}  // namespace tb
