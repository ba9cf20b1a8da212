#pragma once

#include "app/AppOptions.h"

namespace tb {

// "notifications": lists the reminders kept in the profile; with --deliver-due, shows the due ones on the
// desktop and marks them delivered. Meant to be run by the player's own timer while the game is closed;
// the game never installs one. 0 on success.
int runNotificationsCommand(const AppOptions& options, const char* argv0);

}  // namespace tb
