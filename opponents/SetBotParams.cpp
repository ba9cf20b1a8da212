/*
 * Turns a strength number into a fighter's equipment and bonuses in two stages: plan makes the
 * random draws and returns a BotSetup, and apply puts that result on the body, its parent's Stats
 * and a newly created weapon. Awake runs both for the arena, taking the strength from the profile
 * and the bounds from the catalogues. The story and survival set-ups have their own plan but share
 * apply, allowThrow and catalogueSizes. Apart from this, checkScene reports scenes whose
 * catalogues are too small for the draws.
 */
#include "opponents/SetBotParams.h"

#include "battle/Controll.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "engine/content/ContentDb.h"
#include "engine/content/ContentProblem.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "opponents/BOT.h"
#include "opponents/SetBotStoryMode.h"
#include "opponents/SetBotSurvival.h"
#include "opponents/survivalRespawn.h"
#include "profile/Profile.h"
#include "profile/SkinCollector.h"
#include "profile/WeaponCollector.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace tb {

namespace {

struct Row {
    BotDraw difficult, weapon, skin;
};

// Rows 0 to 9 of the arena, by strength: difficulty, weapon, skin. From 10 on the bounds follow the
// strength itself.
constexpr Row kArenaRows[] = {
    {{8, 9}, {1, 2}, {0, 1}},                      // 0
    {{9, 10}, {1, 4}, {0, 1}},                     // 1
    {{9, 10}, {1, 4}, {0, 2}},                     // 2
    {{9, 10}, {1, 4}, {0, 3}},                     // 3
    {{9, 10}, {0, 15}, {0, 3}},                    // 4
    {{9, 10}, {0, 15}, {0, 4}},                    // 5
    {{9, 10}, {0, 15}, {0, 5}},                    // 6
    {{9, 10}, {0, 19}, {0, 5}},                    // 7
    {{10, 11}, {5, 19}, {2, 7}},                   // 8
    {{8, 11}, {5, 22}, {3, BotDraw::kCatalogue}},  // 9
};

float asFloat(int n) { return static_cast<float>(n); }

// A set-up the scene will run: where it stands, and whether its bot takes a weapon.
struct SetupUse {
    std::string where;
    bool weapon;
};

// The survival waves' template is not in the scene: its set-up is read from the file.
void findInTemplate(const nlohmann::json& j, const std::string& templ, std::vector<SetupUse>& uses) {
    if (j.is_object()) {
        // The fallbacks stand in for keys the template leaves out: a set-up counts as enabled and
        // as taking a weapon unless the JSON says otherwise.
        if (j.value("type", "") == "SetBotSurvival" && j.value("enabled", true))
            uses.push_back({"template \"" + templ + "\"", !j.value("noweapon", false)});
        // The search goes into every value, including those of an object that has just matched, so
        // a set-up is found at any depth.
        for (const auto& [key, value] : j.items()) findInTemplate(value, templ, uses);
    } else if (j.is_array()) {
        for (const auto& value : j) findInTemplate(value, templ, uses);
    }
}

// The file and JSON pointer of the scene's root object `name`, or the scene file itself.
ContentProblem locate(const SceneAsset& scene, const std::string& name) {
    // Only root objects are compared, which is why checkScene climbs to the root before it asks;
    // the first root with that name wins.
    for (const ObjectDefRef& ref : scene.objects)
        if (ref.def && ref.def->is_object() && ref.def->value("name", "") == name)
            return {ref.file, ref.pointer, {}};
    return {scene.file, "", {}};
}

}  // namespace

// Each call to the generator moves its sequence on, so reordering these lines changes what a given
// seed produces. With w = 15 and a scale of 1.5, damage falls between 7 and 22.5 and the disarm
// chance between 2 and 17. Fire comes up in one roll out of four, and only then is the extra draw
// for its strength made.
WeaponStats SetBotParams::rollWeaponBonus(Random& r, int w, float damageScale, int fireLo, int fireHi) {
    WeaponStats b;
    b.damage = r.range(asFloat(w - 8), asFloat(w) * damageScale);
    b.chanceDisarm = asFloat(r.range(2, w + 3));
    b.chanceCrit = asFloat(r.range(2, w + 4));
    b.critDamage = r.range(0.1f, 1.1f);
    b.stunCoeficient = r.range(0.1f, 1.3f);
    b.lifeSteal = asFloat(r.range(1, w + 4));
    if (r.range(0, 4) == 0) b.fireDamage = asFloat(r.range(fireLo, fireHi));
    return b;
}

// A cell such as {3, kCatalogue} with 7 skins draws 3 to 6; a cell with a fixed upper bound
// ignores the catalogue size, even when the catalogue is smaller.
int BotDraw::from(Random& r, int catalogueSize) const {
    return r.range(lo, hi == kCatalogue ? catalogueSize : hi);
}

void SetBotParams::Describe(TypeBuilder<SetBotParams>& t) {
    t.field("winCoef", &SetBotParams::winCoef)
        .field("mode5", &SetBotParams::mode5)
        .field("noweapon", &SetBotParams::noweapon)
        .field("throwFrom", &SetBotParams::throwFrom);
}

BotSetup SetBotParams::plan(int w, bool mode5, bool noweapon, int weapons, int skins, Random& r) {
    w = std::max(w, 0);
    // Each bot of a crowded arena draws its own strength, so a strong profile meets a mixed field.
    if (!noweapon && mode5 && w >= 10 && w <= 13) w = r.range(8, 14);

    BotSetup s;
    s.strength = w;
    // The redraw above gives 8 to 13, so a bot of a strong profile can still land here on row 8 or
    // 9. Row 4, for example, fixes the difficulty at 9 and draws weapon 0 to 14 and skin 0 to 2.
    // Table rows bring no weapon bonus and no change to the body.
    if (w < 10) {
        const Row& row = kArenaRows[w];
        s.difficult = row.difficult.from(r, skins);
        s.weapon = row.weapon.from(r, weapons);
        s.skin = row.skin.from(r, skins);
        return s;
    }
    // The cap keeps the lower bound of the weapon draw inside the catalogue: at 15, with 22
    // weapons, the draw is 15 to 21. The stored strength is capped too, so allowThrow compares
    // against the same number.
    w = std::min(w, 15);
    s.strength = w;
    s.difficult = r.range(9, 11);
    s.weapon = r.range(w, weapons);
    s.skin = r.range(4, skins);
    if (!noweapon) {
        s.weaponBonus = true;
        s.bonus = rollWeaponBonus(r, w, 1.5f, 6, 48);
    }
    // Strength 10 gets the raised weapon but an unchanged body. At 11 the added health is drawn
    // from 51 to 120, and at 15 from 55 to 224, since the upper bound is the square.
    if (w >= 11) {
        s.hp = asFloat(r.range(w + 40, w * w));
        s.stunResist = r.range(-0.1f, -0.8f);
        s.chanceRevive = asFloat(r.range(1, 7));
        s.regenHp = asFloat(r.range(1, 14));
    }
    return s;
}

// The order matters here. The skin goes on before the health bonus, so that the bonus is added to
// what the skin leaves, and the weapon must exist before it can be raised. Controll and BOT are
// looked up on the body, Stats on its parent; a missing one just skips its own step.
Object* SetBotParams::apply(Component& self, const BotSetup& setup, bool noweapon) {
    Object& body = self.gameObject();
    World& world = self.world();
    auto* control = body.GetComponent<Controll>();
    if (control) control->SetSkin(setup.skin);
    if (auto* bot = body.GetComponent<BOT>()) bot->Difficult = setup.difficult;

    Object* weapon = nullptr;
    if (!noweapon) {
        WeaponCollector* catalogue = WeaponCollector::find(world);
        // Table cells have fixed bounds, so an index can lie beyond a short catalogue; it is
        // checked here before it is used.
        if (catalogue && setup.weapon >= 0 && setup.weapon < catalogue->size()) {
            const PrefabRef& entry = catalogue->Weapons[static_cast<size_t>(setup.weapon)];
            weapon = world.Instantiate(entry, body.position(), prefabRotation(entry));
        } else {
            // The content check refuses such catalogues; a bot without a weapon still fights.
            spdlog::warn("{}: no catalogue weapon {} for \"{}\"", self.type().name, setup.weapon,
                         body.parent() ? body.parent()->name() : body.name());
        }
    }
    // The bonus goes to the weapon just created, not to the catalogue entry, so other bots drawing
    // the same entry are unaffected.
    if (weapon && setup.weaponBonus)
        if (auto* stats = weapon->GetComponent<WeaponMain>()) stats->raise(setup.bonus);

    Stats* health = body.parent() ? body.parent()->GetComponent<Stats>() : nullptr;
    if (health) {
        health->hp += setup.hp;
        // Has to follow the line above, because the maximum is taken from the current health; a
        // negative bonus lowers both.
        health->SetHpMax();
        health->stunResist += setup.stunResist;
        health->chanceRevive += setup.chanceRevive;
        health->regenHp += setup.regenHp;
    }
    // Only ever switches the flag on; an arena set-up leaves whatever value the scene gave.
    if (control && setup.startFight) control->startFight = true;
    return weapon;
}

void SetBotParams::allowThrow(Component& self, int strength, int throwFrom) {
    // A negative threshold is tested first, as otherwise -1 would let every strength of 0 or more
    // through.
    if (throwFrom < 0 || strength < throwFrom) return;
    if (auto* bot = self.gameObject().GetComponent<BOT>()) bot->CanDropWeapon = true;
}

// Works in two steps: first it gathers each set-up the scene will run, then it compares the
// catalogues with the fixed needs. A scene without set-ups returns early and may lack both
// catalogues.
void SetBotParams::checkScene(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems) {
    std::vector<SetupUse> uses;
    std::string firstRoot;
    for (Object* o : world.sceneOrder()) {
        // An object is counted once, by the first enabled set-up in the order arena, story,
        // survival.
        bool weapon = false, found = true;
        auto* a = o->GetComponent<SetBotParams>();
        auto* b = o->GetComponent<SetBotStoryMode>();
        auto* c = o->GetComponent<SetBotSurvival>();
        // A switched-off set-up never runs (the plain bot fighter carries all three that way).
        if (a && a->enabled())
            weapon = !a->noweapon;
        else if (b && b->enabled())
            weapon = !b->noweapon;
        else if (c && c->enabled())
            weapon = !c->noweapon;
        else
            found = false;
        if (found) {
            // Built up in steps: "\"" + path() trips a false overflow warning in this compiler.
            std::string label = "\"";
            label += o->path();
            label += '"';
            uses.push_back({std::move(label), weapon});
        }
        // A pattern object of the scene is met in this walk itself.
        if (auto* waves = o->GetComponent<survivalRespawn>(); waves && waves->botPrefab.templ)
            findInTemplate(*waves->botPrefab.templ.asset->json, waves->botPrefab.templ.name, uses);
        // Remembers the root above the first set-up found; both kinds of problem are reported at
        // that root's place in the content.
        if (!uses.empty() && firstRoot.empty()) {
            Object* root = o;
            while (root->parent()) root = root->parent();
            firstRoot = root->name();
        }
    }
    if (uses.empty()) return;

    Object* weaponHolder = world.FindAny(WeaponCollector::kObjectName);
    Object* skinHolder = world.FindAny(SkinCollector::kObjectName);
    WeaponCollector* weapons = weaponHolder ? weaponHolder->GetComponent<WeaponCollector>() : nullptr;
    SkinCollector* skins = skinHolder ? skinHolder->GetComponent<SkinCollector>() : nullptr;
    // A missing catalogue counts as size 0, so it is reported like one that is too small.
    const int W = weapons ? weapons->size() : 0;
    const int N = skins ? skins->count() : 0;

    ContentProblem where = locate(scene, firstRoot);
    auto report = [&](const std::string& message) {
        problems.push_back({where.file, where.pointer, "bot set-up: " + message});
    };
    for (const SetupUse& use : uses)
        if (use.weapon && W < kWeaponsNeeded) {
            report(fmt::format("{} draws weapons up to index {}, but the scene's \"{}\" holds {}", use.where,
                               kWeaponsNeeded - 1, WeaponCollector::kObjectName, W));
            // One report is enough, since the shortage is the same for every bot that takes a
            // weapon.
            break;
        }
    if (N < kSkinsNeeded)
        report(fmt::format("{} draws skins up to index {}, but the scene's \"{}\" holds {}",
                           uses.front().where, kSkinsNeeded - 1, SkinCollector::kObjectName, N));
}

SetBotParams::CatalogueSizes SetBotParams::catalogueSizes(World& world) {
    WeaponCollector* weapons = WeaponCollector::find(world);
    SkinCollector* skins = SkinCollector::find(world);
    return {weapons ? weapons->size() : 0, skins ? skins->count() : 0};
}

void SetBotParams::Awake() {
    // Switched off in content, the set-up is inert: a placed bot keeps the scene's own values.
    if (!enabled()) return;
    // Replaces any value set in content, which therefore stands only on a set-up that is switched
    // off.
    winCoef = Profile::of(world()).get(key::winCoef);
    CatalogueSizes sizes = catalogueSizes(world());
    BotSetup setup = plan(winCoef, mode5, noweapon, sizes.weapons, sizes.skins, world().random());
    // From here on the strength is the redrawn or capped one. A profile at 12 redrawn to 8 does
    // not reach a throwFrom of 10, so that bot is not allowed to throw.
    winCoef = setup.strength;
    apply(*this, setup, noweapon);
    allowThrow(*this, winCoef, throwFrom);
}

}  // namespace tb
