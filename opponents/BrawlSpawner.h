#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"

#include <glm/vec2.hpp>

#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// Fills the developers' brawl of a hundred, on "_MainConfig" next to the match controller: in
// developer mode only, before the first frame it places `fighters` copies of `fighter` in rows over `area` (centred on
// its object), hands each one of `weapons` in turn (picked up at once, as a set-up's weapon is),
// gives them difficulties 2 to 10 in turn and lists their bodies among the match's fighters.
class BrawlSpawner : public Component {
public:
    static void Describe(TypeBuilder<BrawlSpawner>& t);

    int fighters = 99;                 // bots; the scene's own fighters come on top
    TemplateRef fighter;               // a bot fighter (root with Stats, "_BodyMain" with BOT)
    std::vector<TemplateRef> weapons;  // handed out in turn
    glm::vec2 area{110, 60};           // units

    void Start() override;
};

}  // namespace tb
