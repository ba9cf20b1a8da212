#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"

namespace tb {

template <class T>
class TypeBuilder;

// A story scene's "Dialog" that opens an upgrade-scroll chest before the victory screen, at the
// milestone levels only. It stands active in the scene; before its first frame it offers itself
// to the match controller as the victory screen when the level is one of those, and hides.
class NewWeaponBonusScroll : public Component {
public:
    static void Describe(TypeBuilder<NewWeaponBonusScroll>& t);

    TemplateRef ChestOpen;       // the scroll chest (with ChestAnimScrollInGame)
    TemplateRef endLevelPref;    // the result screen the controller shows once the chest is closed
    float timer = 0;             // seconds active; pushed far below zero once the chest is open
    bool ActiveOnStart = false;  // the scene has it active at load: run the level test

    // The "StoryLevel" texts, compared as texts ("020" is not "20"), that carry the scroll chest.
    static bool isScrollLevel(std::string_view storyLevel);

    void Start() override;
    void Update() override;
};

}  // namespace tb
