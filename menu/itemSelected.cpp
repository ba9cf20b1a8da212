/*
 * Turns a record number into the filled details panel. SetSelected reads the record from the
 * profile, finds its weapon in the catalogue, joins both with the fire level into match statistics
 * and writes them as texts. When no weapon comes out of this, hide puts the legend in the panel's
 * place.
 */
#include "menu/itemSelected.h"

#include "engine/content/TextTable.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiText.h"
#include "profile/Profile.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponInventory.h"
#include "profile/WeaponRecord.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cmath>

namespace tb {

namespace {

// Hiding is a move far away, not a deactivation; a local position of 0, 0, 0 brings the panel or
// the legend back.
constexpr glm::vec3 kHidden{999, 999, 0};
constexpr glm::vec3 kLegendHidden{999, 999, 999};

// Field 2 as the record stores it: the panel shows the level exactly as written.
std::string levelField(const std::string& record) {
    // Fields count from 0 and the third semicolon is required: "7;a;5;3" gives "5", while "7;a;5"
    // gives an empty text.
    size_t first = record.find(';');
    size_t second = first == std::string::npos ? first : record.find(';', first + 1);
    size_t third = second == std::string::npos ? second : record.find(';', second + 1);
    if (third == std::string::npos) return {};
    return record.substr(second + 1, third - second - 1);
}

}  // namespace

void itemSelected::Describe(TypeBuilder<itemSelected>& t) { t.method("SetSelected", &itemSelected::SetSelected); }

// Six significant digits alone would print 1234567 as 1.23457e+06, so large values, negative ones
// included, take the fixed format.
std::string itemSelected::shown(float value) {
    if (std::fabs(value) >= 1e6f) return fmt::format("{:.0f}", value);
    return fmt::format("{:.6g}", value);
}

void itemSelected::hide() {
    gameObject().setLocalPosition(kHidden);
    if (Object* legend = world().FindAny("helpLegend")) legend->setLocalPosition({0, 0, 0});
}

void itemSelected::SetSelected(std::string ss) {
    if (ss.empty()) {
        hide();
        return;
    }
    World& w = world();
    Profile profile = Profile::of(w);
    WeaponCollector* catalogue = WeaponCollector::find(w);
    const std::string& text = profile.get(key::record(ss));
    std::string why = "no weapon catalogue in this scene";
    // The parser needs the catalogue's size to judge the weapon index. Without a catalogue it is
    // not called, and the reason set above stands.
    std::optional<WeaponRecord> record =
        catalogue ? WeaponRecord::tryParse(text, catalogue->size(), &why) : std::nullopt;
    std::optional<WeaponCollector::Entry> entry = record ? catalogue->entry(record->weapNum) : std::nullopt;
    if (record && !entry) why = fmt::format("catalogue entry {} is empty", record->weapNum);
    // An entry exists only if the catalogue and the record do, so the code after this block uses
    // all three unchecked.
    if (!entry) {
        spdlog::warn("weapon details: profile key \"{}\" holds \"{}\", which is no weapon to show ({})", ss, text, why);
        hide();
        return;
    }

    if (Object* remove = w.FindAny("b_delete")) {
        // Compares record numbers, not contents: a second record of the same weapon can still be
        // deleted.
        const bool equipped = ss == profile.get(key::weapon);
        remove->tag = equipped ? "Untagged" : "Button";
        if (auto* sprite = remove->GetComponent<SpriteRenderer>())
            sprite->color = equipped ? Color{0.5f, 0.5f, 0.5f, 1} : Color{1, 0, 0, 1};
    }
    if (Object* legend = w.FindAny("helpLegend")) legend->setPosition(kLegendHidden);
    gameObject().setLocalPosition({0, 0, 0});

    // The fire level is looked up by the record number and handed to inMatch beside the record.
    const int fireLevel = WeaponInventory(w.prefs()).fireLevel(ss);
    const WeaponRecord::InMatch match = record->inMatch(entry->stats, fireLevel);
    const WeaponStats& s = match.stats;
    auto fill = [&](const char* name, const std::string& value) { setText(gameObject().findChild(name), value); };
    fill("t_weapName", localText(w, entry->weaponName));
    fill("t_weaponLevel", levelField(text));
    fill("t_dmg", shown(s.damage));
    fill("t_crit", shown(s.chanceCrit) + "%");
    fill("t_stun", "x " + shown(s.stunCoeficient));
    fill("t_disarm", shown(s.chanceDisarm) + "%");
    fill("t_fly", shown(s.linearDrag));
    // The weight and the fire damage are taken from the match result itself, not from its
    // statistics in s.
    fill("t_weight", shown(match.weightShown));
    fill("t_fireDmg", shown(match.fireShown));
    fill("t_lifeSteal", shown(s.lifeSteal) + "%");
}

}  // namespace tb
