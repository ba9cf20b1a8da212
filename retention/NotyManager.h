#pragma once

#include "engine/core/Component.h"

#include <string>

namespace tb {

template <class T> class TypeBuilder;

// The four local reminders that call the player back after one, two, about four and about six days, on
// the scene object "Notifications". Each scheduling first cancels the same reminder scheduled last time
// (its id is kept in the profile under "Notify", "Notify4", "Notify2" or "Notify6") and schedules it anew
// from now, so a player who keeps coming back never sees them. Before its first frame it registers the
// channel and schedules all four; the menu calls Notify and Notify4 again whenever it starts.
//
// While the player has switched reminders off (the settings' "remindersOff"), each operation only cancels.
// The texts are chosen when a reminder is scheduled, in the player's language (code-built texts, Russian
// in content/settings/texts.json). The device's service is world().notifications(); without one (most
// tests) nothing happens.
class NotyManager : public Component {
public:
    static void Describe(TypeBuilder<NotyManager>& t);

    static constexpr const char* kChannelId = "channel_id";

    void Start() override;

    // 24 hours: a free chest.
    void Notify();
    // 100 hours: the free weapon of the menu's gift code.
    void Notify4();
    // 48 hours: someone crafted an epic weapon.
    void Notify2();
    // 140 hours: a challenge.
    void Notify6();
    // Cancels every reminder and forgets their ids: reminders switched off.
    void CancelAll();

    // Title and text of each reminder, in the player's language: Notify, Notify4, Notify2, Notify6.
    std::string Titles();
    std::string Descript();
    std::string Titles2();
    std::string Descript2();
    std::string Titles3();
    std::string Descript3();
    std::string Titles6();
    std::string Descript6();

private:
    void reschedule(int which);
};

}  // namespace tb
