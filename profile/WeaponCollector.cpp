#include "profile/WeaponCollector.h"

#include "battle/WeaponMain.h"
#include "engine/content/ContentDb.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/EngineWorld.h"

#include <fmt/format.h>

#include <algorithm>

namespace tb {

namespace {

// What every entry must carry: the statistics, the body whose drag and mass the bonuses change,
// and the picture that tiles, offers and panels copy.
std::string entryFault(const Object& weapon) {
    if (!weapon.GetComponent<WeaponMain>()) return "has no WeaponMain";
    if (!weapon.GetComponent<Rigidbody2D>()) return "has no Rigidbody2D";
    Object* picture = nullptr;
    for (int i = 0; i < weapon.childCount() && !picture; ++i)
        if (Object* c = weapon.child(i); c && c->name() == "weap2") picture = c;
    if (!picture) return "has no direct child \"weap2\"";
    auto* sprite = picture->GetComponent<SpriteRenderer>();
    if (!sprite || !sprite->sprite) return "has a \"weap2\" without a sprite";
    return {};
}

// Catalogue templates built in a world of their own, without callbacks, so the running scene is
// left as it was. The template's own mistakes are the template check's to report.
class OffSceneBuilder {
public:
    explicit OffSceneBuilder(World& world) : scratch_(world.services()) {}
    Object& build(const TemplateAsset& templ) {
        return ObjectBuilder(scratch_, &ignored_, false).instantiate(templ, {0, 0, 0}, glm::quat(1, 0, 0, 0), nullptr);
    }

private:
    EngineWorld scratch_;
    std::vector<ContentProblem> ignored_;
};

// Where the collector stands in the scene's files, for the report.
ContentProblem locate(const SceneAsset& scene) {
    for (const ObjectDefRef& ref : scene.objects) {
        const json& def = *ref.def;
        if (!def.is_object() || def.value("name", "") != WeaponCollector::kObjectName) continue;
        std::string pointer = ref.pointer;
        if (def.contains("components") && def["components"].is_array())
            for (size_t i = 0; i < def["components"].size(); ++i)
                if (def["components"][i].is_object() &&
                    def["components"][i].value("type", "") == "WeaponCollector")
                    pointer += "/components/" + std::to_string(i);
        return {ref.file, pointer, {}};
    }
    return {scene.file, "", {}};
}

}  // namespace

void WeaponCollector::checkScene(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems) {
    Object* holder = world.FindAny(WeaponCollector::kObjectName);
    WeaponCollector* catalogue = holder ? holder->GetComponent<WeaponCollector>() : nullptr;
    if (!catalogue) return;

    ContentProblem where = locate(scene);
    auto report = [&](std::string pointerTail, std::string message) {
        ContentProblem p{where.file, where.pointer + pointerTail, "weapon catalogue: " + std::move(message)};
        // A piece included by many scenes would otherwise report the same fault once per scene.
        if (std::find(problems.begin(), problems.end(), p) == problems.end())
            problems.push_back(std::move(p));
    };

    const int n = catalogue->size();
    if (n < WeaponCollector::kMinimumSize)
        report("/Weapons", fmt::format("{} weapons; the index ranges that hand weapons out need at least {}",
                                       n, WeaponCollector::kMinimumSize));
    if (catalogue->weaponPrice.size() != catalogue->Weapons.size())
        report("/weaponPrice", fmt::format("{} prices for {} weapons", catalogue->weaponPrice.size(), n));
    // The shop takes the price from the player's gems: a negative one would pay them.
    for (size_t i = 0; i < catalogue->weaponPrice.size(); ++i)
        if (catalogue->weaponPrice[i] < 0)
            report(fmt::format("/weaponPrice/{}", i),
                   fmt::format("entry {} costs {} gems; a price is 0 or more", i, catalogue->weaponPrice[i]));

    // Scene objects are checked where they stand; templates are built in a world of their own,
    // without callbacks, so the scene being checked is left as it was.
    std::vector<std::pair<int, const TemplateAsset*>> templates;
    for (int i = 0; i < n; ++i) {
        const PrefabRef& entry = catalogue->Weapons[static_cast<size_t>(i)];
        if (entry.templ.asset) {
            templates.emplace_back(i, entry.templ.asset);
        } else if (Object* o = entry.object.get()) {
            if (std::string fault = entryFault(*o); !fault.empty())
                report(fmt::format("/Weapons/{}", i),
                       fmt::format("entry {} (\"{}\") {}", i, o->name(), fault));
        } else {
            report(fmt::format("/Weapons/{}", i), fmt::format("entry {} is empty", i));
        }
    }
    if (templates.empty()) return;
    OffSceneBuilder builder(world);
    for (auto& [i, asset] : templates) {
        Object& o = builder.build(*asset);
        if (std::string fault = entryFault(o); !fault.empty())
            report(fmt::format("/Weapons/{}", i),
                   fmt::format("entry {} (template \"{}\") {}", i, asset->name, fault));
    }
}

void WeaponCollector::Describe(TypeBuilder<WeaponCollector>& t) {
    t.field("Weapons", &WeaponCollector::Weapons).field("weaponPrice", &WeaponCollector::weaponPrice);
}

namespace {

WeaponCollector::Entry entryOf(const Object& weapon) {
    WeaponCollector::Entry e;
    if (auto* stats = weapon.GetComponent<WeaponMain>()) {
        e.weaponName = stats->weaponName;
        e.stats = stats->statistics();
    }
    for (int i = 0; i < weapon.childCount(); ++i)
        if (Object* c = weapon.child(i); c && c->name() == "weap2")
            if (auto* sprite = c->GetComponent<SpriteRenderer>()) {
                e.picture = sprite->sprite;
                break;
            }
    return e;
}

}  // namespace

std::optional<WeaponCollector::Entry> WeaponCollector::entry(int index) const {
    if (index < 0 || index >= size()) return std::nullopt;
    const PrefabRef& ref = Weapons[static_cast<size_t>(index)];
    if (Object* o = ref.object.get()) return entryOf(*o);
    if (!ref.templ.asset) return std::nullopt;
    builtTemplates_.resize(Weapons.size());
    std::optional<Entry>& built = builtTemplates_[static_cast<size_t>(index)];
    if (!built) {
        built = entryOf(OffSceneBuilder(world()).build(*ref.templ.asset));
    }
    return built;
}

WeaponCollector::Tier WeaponCollector::tierOf(int index) {
    if (index >= 25) return Tier::Legendary;
    if (index >= 21) return Tier::Epic;
    if (index >= 15) return Tier::Rare;
    return Tier::Common;
}

std::optional<Color> WeaponCollector::tierTint(int index) {
    switch (tierOf(index)) {
        case Tier::Rare: return Color{0, 0.5f, 1, 0.3f};
        case Tier::Epic: return Color{1, 0, 1, 0.3f};
        case Tier::Legendary: return Color{1, 0, 0, 0.3f};
        case Tier::Common: break;
    }
    return std::nullopt;
}

WeaponCollector* WeaponCollector::find(const World& world) {
    Object* holder = world.Find(kObjectName);
    return holder ? holder->GetComponent<WeaponCollector>() : nullptr;
}

}  // namespace tb
