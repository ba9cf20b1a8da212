#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// A mode panel of screen-space buttons. Nothing in the game's code calls it: its operations are
// bound to the click actions of its buttons in the scene, each with the button's own object name
// as the argument. Colours are those of each named object's UiImage (or UiButton).
class MainMenu : public Component {
public:
    static void Describe(TypeBuilder<MainMenu>& t);

    std::string sceneName;         // what StartGame loads; "bb_training" sets "TrainingRoom"
    std::vector<ObjRef> GameModes; // the mode panels; entries 0 to 3 are used
    ObjRef ScrollViewWeapon;       // the weapon list of the character tab

    void StartGame();
    void ModeType(std::string name);
    void CharacterMode(std::string name);
    void SingleType(std::string name);

    // Before the first frame: the story panel (entry 1) is shown, entries 0 and 2 hidden.
    void Start() override;

private:
    void showMode(size_t index, bool shown);
};

}  // namespace tb
