#include "battle/WeaponMain.h"

#include "engine/core/Fields.h"

namespace tb {

void WeaponMain::Describe(TypeBuilder<WeaponMain>& t) {
    t.field("weaponName", &WeaponMain::weaponName)
        .field("damage", &WeaponMain::damage)
        .field("chanceDisarm", &WeaponMain::chanceDisarm)
        .field("chanceCrit", &WeaponMain::chanceCrit)
        .field("critDamage", &WeaponMain::critDamage)
        .field("stunCoeficient", &WeaponMain::stunCoeficient)
        .field("lifeSteal", &WeaponMain::lifeSteal)
        .field("backDamage", &WeaponMain::backDamage)
        .field("fireDamage", &WeaponMain::fireDamage)
        .field("player", &WeaponMain::player)
        .field("lastPlayer", &WeaponMain::lastPlayer)
        .field("hitEffect", &WeaponMain::hitEffect)
        .field("playerHero", &WeaponMain::playerHero)
        .field("freeWeapon", &WeaponMain::freeWeapon)
        .field("dmgText", &WeaponMain::dmgText)
        .field("timerDamage", &WeaponMain::timerDamage)
        .field("timerLastPlayer", &WeaponMain::timerLastPlayer)
        .field("timerHitEffect", &WeaponMain::timerHitEffect)
        .field("timerEffectApply", &WeaponMain::timerEffectApply);
}

}  // namespace tb
