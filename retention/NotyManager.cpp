/*
 * Schedules four local reminders and keeps the id of each in the profile, so that a later run can
 * replace or cancel it. Start registers the channel and then calls the four Notify methods, which
 * all go through reschedule with an index into kReminders. The title and text methods read the
 * same table, translated for the player.
 */
#include "retention/NotyManager.h"

#include "engine/content/ContentDb.h"
#include "engine/content/TextTable.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/notify/NotificationService.h"
#include "engine/platform/Clock.h"
#include "menu/Menu.h"
#include "profile/PlayerSettings.h"
#include "profile/Profile.h"

#include <spdlog/spdlog.h>

namespace tb {

namespace {

// The reminders in the order they are scheduled. The texts are the English ones; their Russian forms
// are in content/settings/texts.json. "{}" in the second text is the menu's weapon gift code.
struct Reminder {
    IntKey key;
    int hours;
    const char* largeIcon;
    const char* title;
    const char* text;
};
// The position in this table is the index used throughout, and it does not follow the key names:
// Notify4 is entry 1 and Notify2 is entry 2. Reordering the rows means changing every index below.
constexpr Reminder kReminders[] = {
    {key::Notify, 24, "icon_1", "FREE CHEST!", "The reward is waiting for you. Take quick!"},
    {key::Notify4, 100, "icon_1", "FREE EPIC WEAPON!", "Take it quick! Use promo code: {}"},
    {key::Notify2, 48, "icon_2", "Someone crafted epic weapon!", "Hurry, challenge this impudent man!"},
    {key::Notify6, 140, "icon_3", "YOU ARE CALLED TO FIGHT!", "Punish this loser! He thinks he is stronger than you!"},
};

// The code the reminder promises is the one the codes field takes, as the content sets it.
std::string giftCode(const World& world) {
    std::string why;
    if (const ContentDb* content = world.content())
        if (auto codes = HiddenCodes::read(content->settings(HiddenCodes::kSettingsName), why)) return codes->weaponGift;
    // Used when the world has no content or the codes cannot be read; the reason in why is
    // dropped.
    return "gildbonusgo42";
}

// Reminder `which`'s title and text in the player's language.
std::string titleOf(const World& world, int which) { return localText(world, kReminders[which].title); }
std::string textOf(const World& world, int which) {
    const char* english = kReminders[which].text;
    // Only entry 1 has a "{}" to fill, so this test must move with that row.
    return which == 1 ? localText(world, english, giftCode(world)) : localText(world, english);
}

}  // namespace

void NotyManager::Describe(TypeBuilder<NotyManager>& t) {
    t.method("Notify", &NotyManager::Notify)
        .method("Notify4", &NotyManager::Notify4)
        .method("Notify2", &NotyManager::Notify2)
        .method("Notify6", &NotyManager::Notify6)
        .method("CancelAll", &NotyManager::CancelAll)
        .method("Titles", &NotyManager::Titles)
        .method("Descript", &NotyManager::Descript)
        .method("Titles2", &NotyManager::Titles2)
        .method("Descript2", &NotyManager::Descript2)
        .method("Titles3", &NotyManager::Titles3)
        .method("Descript3", &NotyManager::Descript3)
        .method("Titles6", &NotyManager::Titles6)
        .method("Descript6", &NotyManager::Descript6);
}

void NotyManager::Start() {
    if (NotificationService* service = world().notifications())
        service->registerChannel({kChannelId, "Default Channel", "Generic notifications", 4});
    // The channel is registered before these calls because they schedule on it. Each start
    // replaces the pending reminders, so their hours count from the latest start.
    Notify();
    Notify4();
    Notify2();
    Notify6();
}

void NotyManager::Notify() { reschedule(0); }
void NotyManager::Notify4() { reschedule(1); }
void NotyManager::Notify2() { reschedule(2); }
void NotyManager::Notify6() { reschedule(3); }

std::string NotyManager::Titles() { return titleOf(world(), 0); }
std::string NotyManager::Descript() { return textOf(world(), 0); }
// The numbers here follow the table, not the Notify names: Titles2 belongs to Notify4, and Titles3
// to Notify2.
std::string NotyManager::Titles2() { return titleOf(world(), 1); }
std::string NotyManager::Descript2() { return textOf(world(), 1); }
std::string NotyManager::Titles3() { return titleOf(world(), 2); }
std::string NotyManager::Descript3() { return textOf(world(), 2); }
std::string NotyManager::Titles6() { return titleOf(world(), 3); }
std::string NotyManager::Descript6() { return textOf(world(), 3); }

void NotyManager::reschedule(int which) {
    NotificationService* service = world().notifications();
    if (!service) {
        spdlog::debug("NotyManager: no notification service in this run");
        return;
    }
    const Reminder& reminder = kReminders[which];
    Profile profile = Profile::of(world());
    // A stored 0 means nothing is pending. The old id must be cancelled before it is overwritten,
    // or that reminder could no longer be withdrawn by id. Doing it ahead of the settings test
    // also withdraws a reminder the player has since switched off.
    if (const int last = profile.get(reminder.key); last != 0) service->cancel(last);
    if (!PlayerSettings::read(profile).reminders) {
        profile.set(reminder.key, 0);
        return;
    }
    Notification notification;
    notification.title = titleOf(world(), which);
    notification.text = textOf(world(), which);
    notification.fireAt = Clock::addHours(world().clock().now(), reminder.hours);
    notification.largeIcon = reminder.largeIcon;
    // The new id is kept for the next call to cancel.
    profile.set(reminder.key, service->schedule(notification, kChannelId));
}

void NotyManager::CancelAll() {
    if (NotificationService* service = world().notifications()) service->cancelAll();
    Profile profile = Profile::of(world());
    // The ids are cleared even without a service, unlike in reschedule, which then leaves them as
    // they are.
    for (const Reminder& reminder : kReminders) profile.set(reminder.key, 0);
}

}  // namespace tb
