/*
 * Runs the exit dialog's buttons, its native ad and its hold on the frame's input. Awake registers
 * a frame-start callback that handles the buttons and then blocks the input; enabling shows the ad
 * and disabling cleans it up. The store link is built from the settings held by GlobalManager, and
 * any failure there is logged and leaves the dialog as it was.
 */
#include "ads/ExitGame.h"

#include "ads/GlobalManager.h"
#include "ads/zphAdManager.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/UiButton.h"

#include <spdlog/spdlog.h>

namespace tb {

void ExitGame::Describe(TypeBuilder<ExitGame>& t) {
    t.method("ClickExitGame", &ExitGame::ClickExitGame)
        .method("ClickContinue", &ExitGame::ClickContinue)
        .method("ClickGotoVornik", &ExitGame::ClickGotoVornik);
}

void ExitGame::Awake() { world().onFrameStart(this, [this] { takeInput(); }); }

// Modal: the dialog's own buttons see the pointer first, then the frame's input is taken from
// everything behind it (the menu's buttons, the joystick).
void ExitGame::takeInput() {
    // The callback is registered once, in Awake, not at each opening. A closed dialog must
    // therefore return here, or block() would take the input from the menu.
    if (!gameObject().activeInHierarchy()) return;
    Input& in = world().input();
    if (in.blocked()) return;   // a full-screen ad above the dialog has it
    for (UiButton* b : gameObject().GetComponentsInChildren<UiButton>())
        if (b->isActiveAndEnabled()) b->handlePointer();
    in.block();
}

void ExitGame::OnEnable() {
    GlobalManager::AppendLog("NativeFromExit--");
    const AdSettings* s = GlobalManager::Settings();
    // Without settings the ad is still requested, with an empty scenario name.
    zphAdManager::Instance().Native->showNative(s ? s->scenarios.exitDialog : std::string());
}

void ExitGame::OnDisable() {
    GlobalManager::AppendLog("NativeClenExit--");
    zphAdManager::Instance().Native->Clean();
}

void ExitGame::ClickExitGame() { world().Quit(); }

void ExitGame::ClickContinue() { gameObject().SetActive(false); }

void ExitGame::ClickGotoVornik() {
    const AdSettings* s = GlobalManager::Settings();
    if (!s) {
        spdlog::warn("ExitGame: no ad settings in this run; the promoted game's page is not opened");
        return;
    }
    std::string why;
    // An empty page means refusal, with the reason left in why.
    std::string page = s->storePage(why);
    if (page.empty()) {
        spdlog::warn("ExitGame: {}; the store page is not opened", why);
        return;
    }
    std::string error;
    if (!openUrl(page, error)) spdlog::warn("ExitGame: the system could not open {}: {}", page, error);
}

}  // namespace tb
