// tetherblade: the game's executable. A window by default; headless, automation control and the
// content check on request.

#include "app/AppOptions.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    tb::AppOptions options;
    int exitCode = 0;
    if (!tb::parseAppOptions(argc, argv, options, exitCode)) return exitCode;
    return tb::runGame(options, argv[0]);
}
