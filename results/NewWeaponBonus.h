#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"

namespace tb {

template <class T>
class TypeBuilder;
class Object;

// A story scene's "Dialog" that hands out a new weapon before the victory screen. The scene names
// it as the match controller's victoryMainPrefab and keeps it inactive; at victory the controller
// activates it, and 1.5 s later it opens the weapon chest in front of the camera.
class NewWeaponBonus : public Component {
public:
    static void Describe(TypeBuilder<NewWeaponBonus>& t);

    TemplateRef ChestOpen;     // the chest opening screen (with ChestAnimOpen)
    TemplateRef endLevelPref;  // the result screen the controller shows once the chest is closed
    int chestType = 0;         // handed to the chest: -20, -21, -105 or -110 give a set weapon
    float timer = 0;           // seconds active; pushed far below zero once the chest is open

    static constexpr float kChestAfter = 1.5f;
    static constexpr float kDone = -99999.f;

    // The chest screen's placement, shared with the scroll bonus: at the camera with the
    // template's own turn, under the camera, 3 units back along its own forward axis. Null when
    // the scene has no camera or the template is missing.
    static Object* openChest(World& world, const TemplateRef& chest);

    void Update() override;
};

}  // namespace tb
