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
    return "gildbonusgo42";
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
    Notify();
    Notify4();
    Notify2();
    Notify6();
}

void NotyManager::Notify() { reschedule(0); }
void NotyManager::Notify4() { reschedule(1); }
void NotyManager::Notify2() { reschedule(2); }
void NotyManager::Notify6() { reschedule(3); }

std::string NotyManager::Titles() { return localText(world(), kReminders[0].title); }
std::string NotyManager::Descript() { return localText(world(), kReminders[0].text); }
std::string NotyManager::Titles2() { return localText(world(), kReminders[1].title); }
std::string NotyManager::Descript2() { return localText(world(), kReminders[1].text, giftCode(world())); }
std::string NotyManager::Titles3() { return localText(world(), kReminders[2].title); }
std::string NotyManager::Descript3() { return localText(world(), kReminders[2].text); }
std::string NotyManager::Titles6() { return localText(world(), kReminders[3].title); }
std::string NotyManager::Descript6() { return localText(world(), kReminders[3].text); }

void NotyManager::reschedule(int which) {
    NotificationService* service = world().notifications();
    if (!service) {
        spdlog::debug("NotyManager: no notification service in this run");
        return;
    }
    const Reminder& reminder = kReminders[which];
    Profile profile = Profile::of(world());
    if (const int last = profile.get(reminder.key); last != 0) service->cancel(last);
    if (!PlayerSettings::read(profile).reminders) {
        profile.set(reminder.key, 0);
        return;
    }
    using Text = std::string (NotyManager::*)();
    static constexpr std::pair<Text, Text> texts[] = {{&NotyManager::Titles, &NotyManager::Descript},
                                                       {&NotyManager::Titles2, &NotyManager::Descript2},
                                                       {&NotyManager::Titles3, &NotyManager::Descript3},
                                                       {&NotyManager::Titles6, &NotyManager::Descript6}};
    Notification notification;
    notification.title = (this->*texts[which].first)();
    notification.text = (this->*texts[which].second)();
    notification.fireAt = Clock::addHours(world().clock().now(), reminder.hours);
    notification.largeIcon = reminder.largeIcon;
    profile.set(reminder.key, service->schedule(notification, kChannelId));
}

void NotyManager::CancelAll() {
    if (NotificationService* service = world().notifications()) service->cancelAll();
    Profile profile = Profile::of(world());
    for (const Reminder& reminder : kReminders) profile.set(reminder.key, 0);
}

}  // namespace tb
