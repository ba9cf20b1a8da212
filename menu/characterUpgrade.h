#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// The character tab of the items screen, on "100.Character": the hero's level, the eight skills
// and the button "b_skillLevelUp" that buys a point. The menu's button table takes the gems and
// sends "RandomSkill", then "UpdateSkillsInfo"; the fight reads the skills when it sets up the
// player's fighter. The tab's texts and rows are found among its own children by name: "t_charLevel",
// "t_costGemUpgrade", and per skill "t_s_" and the skill's key ("t_s_maxHp") for its points and
// an object named like the key ("maxHp") where the effect shows.
class characterUpgrade : public Component {
public:
    static void Describe(TypeBuilder<characterUpgrade>& t);

    TemplateRef upgradeEffect;  // shown on a skill's row when it gains a point

    // The gems the next point costs at this level: 30 + 2 x level (32 at level 1).
    static int price(int charLevel);

    // The skill points, the level and the price in their texts; the button green and tagged
    // "Button" while the gems pay the price, grey and "Untagged" otherwise.
    void UpdateSkillsInfo();
    // One level up and one point for a skill drawn from the eight with equal chances.
    void RandomSkill();

    // Before the first frame: UpdateSkillsInfo.
    void Start() override;
    // Gems spent or won elsewhere (the shop, crafting, a video's payout) switch the button at once.
    void Update() override;

private:
    Object* part(const char* name) const;
    int gemSeen_ = 0;
    int levelSeen_ = 0;
};

}  // namespace tb
