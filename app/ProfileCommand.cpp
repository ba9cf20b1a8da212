/*
 * Copies a profile out or back through PrefStore and turns the result into a message and exit
 * status; any command word other than "backup" means restore.
 */
#include "app/ProfileCommand.h"

#include "engine/prefs/PrefStore.h"

#include <iostream>

namespace tb {

int runProfileCommand(const AppOptions& o) {
    const std::string profile = o.profile.empty() ? PrefStore::defaultPath() : o.profile;
    std::string message;
    const bool ok = o.profileCommand == "backup" ? PrefStore::backup(profile, o.profileFile, message)
                                                 : PrefStore::restore(profile, o.profileFile, message);
    (ok ? std::cout : std::cerr) << message << "\n";
    return ok ? 0 : 1;
}

}  // namespace tb
