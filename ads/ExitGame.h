#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// The exit dialog, opened by the back key: quit, continue, or the promoted game's store page. While
// it is open it shows a native ad and takes the screen's input for its own buttons, so nothing
// behind it is pressed.
class ExitGame : public Component {
public:
    static void Describe(TypeBuilder<ExitGame>& t);

    void ClickExitGame();
    void ClickContinue();
    // Opens <store>/store/apps/details?id=<package> from the ad settings, through the platform's
    // URL opener; a package name that is not letters, digits, underscores and dots is refused.
    void ClickGotoVornik();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void takeInput();
};

}  // namespace tb
