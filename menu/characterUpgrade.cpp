/*
 * Shows the character's level, skill points and upgrade price, and raises a random skill on
 * request. RandomSkill writes only to the profile; Update notices the new level on a later check
 * and redraws through UpdateSkillsInfo.
 */
#include "menu/characterUpgrade.h"

#include "engine/content/ObjectBuilder.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiText.h"
#include "profile/Profile.h"

#include <spdlog/spdlog.h>

#include <cstdint>
#include <string>

namespace tb {

namespace {

constexpr Color kOn{0, 1, 0, 1};
constexpr Color kOff{0.5f, 0.5f, 0.5f, 1};

}  // namespace

void characterUpgrade::Describe(TypeBuilder<characterUpgrade>& t) {
    t.field("upgradeEffect", &characterUpgrade::upgradeEffect)
        .method("UpdateSkillsInfo", &characterUpgrade::UpdateSkillsInfo)
        .method("RandomSkill", &characterUpgrade::RandomSkill);
}

// Level 0 costs 30 and level 10 costs 50. The sum is made in 64 bits so that a huge level cannot
// overflow before it is saturated.
int characterUpgrade::price(int charLevel) { return saturateToInt(30 + 2 * static_cast<int64_t>(charLevel)); }

Object* characterUpgrade::part(const char* name) const {
    if (Object* own = gameObject().findDescendant(name)) return own;
    return world().FindAny(name);
}

void characterUpgrade::Start() { UpdateSkillsInfo(); }

void characterUpgrade::Update() {
    Profile profile = Profile::of(world());
    // Only gems and level are compared. A skill point shows up because RandomSkill raises the
    // level with it; a skill changed alone would not trigger a redraw.
    if (profile.get(key::gem) != gemSeen_ || profile.get(key::charLevel) != levelSeen_) UpdateSkillsInfo();
}

void characterUpgrade::UpdateSkillsInfo() {
    Profile profile = Profile::of(world());
    for (IntKey skill : key::skills)
        setText(part(("t_s_" + std::string(skill.name)).c_str()), std::to_string(profile.get(skill)));
    // Stored before the early return for a missing button, otherwise Update would see a difference
    // and redraw each frame.
    levelSeen_ = profile.get(key::charLevel);
    gemSeen_ = profile.get(key::gem);
    const int cost = price(levelSeen_);
    setText(part("t_charLevel"), std::to_string(levelSeen_));
    setText(part("t_costGemUpgrade"), std::to_string(cost));

    Object* button = part("b_skillLevelUp");
    if (!button) return;
    const bool affordable = gemSeen_ >= cost;
    button->tag = affordable ? "Button" : "Untagged";
    if (auto* sprite = button->GetComponent<SpriteRenderer>()) sprite->color = affordable ? kOn : kOff;
}

// Neither checks nor takes the price; it only adds the level and the point.
void characterUpgrade::RandomSkill() {
    World& w = world();
    Profile profile = Profile::of(w);
    profile.add(key::charLevel, 1);
    const int roll = w.random().range(1, 9);
    // The roll is 1 to 8, so it picks skills[0] to skills[7]; the table and the range must change
    // together.
    IntKey skill = key::skills[roll - 1];
    profile.add(skill, 1);
    spdlog::debug("character: level {}, {} now {}", profile.get(key::charLevel), skill.name, profile.get(skill));

    if (!upgradeEffect) return;
    Object* row = part(std::string(skill.name).c_str());
    if (!row) {
        spdlog::debug("character: no row \"{}\" to show the new point on", skill.name);
        return;
    }
    w.Instantiate(upgradeEffect, row->position(), prefabRotation(PrefabRef{upgradeEffect, {}}), &gameObject());
}

}  // namespace tb
