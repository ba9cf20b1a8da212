#pragma once

#include "app/AppOptions.h"

namespace tb {

// Runs the game as the options say; returns the process exit status.
int runGame(const AppOptions& options, const char* argv0);

}  // namespace tb
