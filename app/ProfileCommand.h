#pragma once

#include "app/AppOptions.h"

namespace tb {

// "profile backup FILE" and "profile restore FILE": prints one sentence saying what happened; 0 on success.
int runProfileCommand(const AppOptions& options);

}  // namespace tb
