/*
 * Holds the rules for reading seven parallel lists as one skin catalogue, and for putting a skin
 * on a fighter. The lists are filled from content and may differ in length, so the shortest one
 * bounds every indexed read: clampIndex turns an index outside that bound into 0, and healthBonus
 * and dress go through it before they touch a list. Ownership is separate: it is a flag in the
 * preferences, and dress does not ask for it. checkScene reports as content problems the very
 * faults that the other methods quietly tolerate while a scene runs.
 */
#include "profile/SkinCollector.h"

#include "engine/content/ContentDb.h"
#include "engine/content/ContentProblem.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "profile/ProfileKeys.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <optional>

namespace tb {

// These names are also the last part of the pointers checkScene reports, such as "hpBonus/3", so a
// renamed field has to change in both places.
void SkinCollector::Describe(TypeBuilder<SkinCollector>& t) {
    t.field("skinPrice", &SkinCollector::skinPrice)
        .field("head", &SkinCollector::head)
        .field("body", &SkinCollector::body)
        .field("hand", &SkinCollector::hand)
        .field("leg", &SkinCollector::leg)
        .field("skinName", &SkinCollector::skinName)
        .field("hpBonus", &SkinCollector::hpBonus);
}

SkinCollector* SkinCollector::find(World& world) {
    Object* holder = world.Find(kObjectName);
    return holder ? holder->GetComponent<SkinCollector>() : nullptr;
}

// Can exceed the number of usable skins: with 9 heads and 7 bonuses this gives 9, while has(7) and
// has(8) are false.
int SkinCollector::count() const { return static_cast<int>(head.size()); }

// The shortest list decides, so any index below the result can be used on all seven lists without
// a further check.
int SkinCollector::completeCount() const {
    size_t n = std::min({skinPrice.size(), head.size(), body.size(), hand.size(), leg.size(), skinName.size(),
                         hpBonus.size()});
    return static_cast<int>(n);
}

int SkinCollector::clampIndex(int index) const {
    if (index >= 0 && index < completeCount()) return index;
    spdlog::warn("skin {} is not in the catalogue of {} complete skins; wearing skin 0 instead", index,
                 completeCount());
    // Also the answer for an empty catalogue, where 0 is no valid index either; a caller that
    // indexes a list must therefore compare the result with completeCount again.
    return 0;
}

int SkinCollector::healthBonus(int index) const {
    int k = clampIndex(index);
    return k < completeCount() ? hpBonus[static_cast<size_t>(k)] : 0;
}

// Sets sprites only; the health bonus is not applied here. The limbs are found from the body's
// parent, among the body's siblings, by exact part name.
int SkinCollector::dress(Object& fighterBody, int index) const {
    int k = clampIndex(index);
    if (k >= completeCount()) return k;   // an empty catalogue dresses nobody
    auto at = static_cast<size_t>(k);
    if (auto* own = fighterBody.GetComponent<SpriteRenderer>()) own->sprite = body[at];
    Object* root = fighterBody.parent();
    // A body without a parent has no limbs to look for, but its own sprite has been changed by
    // now.
    if (!root) return k;
    for (int i = 0; i < root->childCount(); ++i) {
        Object* part = root->child(i);
        if (!part) continue;
        // The pointer stays null for any other sibling, the body among them, and the next check
        // then skips it.
        const SpriteRef* look = part->name() == "FOOT"   ? &leg[at]
                                : part->name() == "HAND" ? &hand[at]
                                : part->name() == "HEAD" ? &head[at]
                                                         : nullptr;
        if (!look) continue;
        // Only direct children of the part are repainted; a sprite on the part itself or deeper
        // down keeps its look.
        for (int j = 0; j < part->childCount(); ++j)
            if (Object* piece = part->child(j))
                if (auto* sr = piece->GetComponent<SpriteRenderer>()) sr->sprite = *look;
    }
    return k;
}

bool SkinCollector::owned(const PrefStore& prefs, int index) {
    // The built key owns its text and lives to the end of this statement, long enough for the call
    // that reads the name.
    return prefs.getInt(key::skinOwned(index).name()) == 1;
}

namespace {

// Where an object of the built scene was written: its definition's file and JSON pointer, found by
// name among the scene's objects and their children. Good enough to point a modder at the catalogue.
std::optional<ObjectDefRef> definitionOf(const SceneAsset& scene, const std::string& name) {
    // A struct rather than a lambda because the search calls itself: an object is tested before
    // its children, depth first, and the first match ends it. The result points into the scene's
    // own JSON, so it must not outlive the scene.
    struct Finder {
        const std::string& name;
        std::optional<ObjectDefRef> search(const json& def, const std::string& file, const std::string& pointer) {
            if (!def.is_object()) return std::nullopt;
            if (auto it = def.find("name"); it != def.end() && it->is_string() && *it == name)
                return ObjectDefRef{&def, file, pointer};
            if (auto it = def.find("children"); it != def.end() && it->is_array())
                for (size_t i = 0; i < it->size(); ++i)
                    if (auto f = search((*it)[i], file, pointer + "/children/" + std::to_string(i))) return f;
            return std::nullopt;
        }
    } finder{name};
    for (const ObjectDefRef& ref : scene.objects)
        if (ref.def)
            if (auto f = finder.search(*ref.def, ref.file, ref.pointer)) return f;
    return std::nullopt;
}

}  // namespace

void SkinCollector::checkScene(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems) {
    // Goes through all objects instead of calling find, so that a catalogue under a wrong name is
    // still noticed and checked.
    for (Object* o : world.sceneOrder()) {
        auto* cat = o->GetComponent<SkinCollector>();
        if (!cat) continue;
        // When no definition matches the name, problems are reported against the scene file with
        // an empty pointer.
        std::string file = scene.file, pointer;
        if (auto def = definitionOf(scene, o->name())) {
            file = def->file;
            pointer = def->pointer;
            if (auto comps = def->def->find("components"); comps != def->def->end() && comps->is_array())
                for (size_t i = 0; i < comps->size(); ++i)
                    if ((*comps)[i].value("type", "") == "SkinCollector") pointer += "/components/" + std::to_string(i);
        }
        // An empty field means the component as a whole; otherwise the field is appended, as in
        // "/components/1/head/3".
        auto problem = [&](const std::string& field, const std::string& message) {
            problems.push_back({file, field.empty() ? pointer : pointer + "/" + field, message});
        };
        if (o->name() != kObjectName)
            problem("", std::string("the skin catalogue must sit on an object named \"") + kObjectName +
                            "\", where its users look for it, not on \"" + o->name() + "\"");
        // The head list is the yardstick for the others: one head too many shows up as six length
        // problems, one for each other list.
        const size_t n = cat->head.size();
        if (n < static_cast<size_t>(kMinSkins))
            problem("head", "the catalogue has " + std::to_string(n) + " skins; bots need at least " +
                                std::to_string(kMinSkins));
        auto sameLength = [&](const char* field, size_t size) {
            if (size != n)
                problem(field, "has " + std::to_string(size) + " entries but \"head\" has " + std::to_string(n) +
                                   "; the seven lists run in parallel");
        };
        sameLength("skinPrice", cat->skinPrice.size());
        sameLength("body", cat->body.size());
        sameLength("hand", cat->hand.size());
        sameLength("leg", cat->leg.size());
        sameLength("skinName", cat->skinName.size());
        sameLength("hpBonus", cat->hpBonus.size());
        auto allSet = [&](const char* field, const std::vector<SpriteRef>& list) {
            for (size_t i = 0; i < list.size(); ++i)
                if (!list[i]) problem(std::string(field) + "/" + std::to_string(i), "every skin needs this sprite");
        };
        allSet("head", cat->head);
        allSet("body", cat->body);
        allSet("hand", cat->hand);
        allSet("leg", cat->leg);
        auto notNegative = [&](const char* field, const std::vector<int>& list) {
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i] < 0) problem(std::string(field) + "/" + std::to_string(i), "must not be negative");
        };
        notNegative("skinPrice", cat->skinPrice);
        notNegative("hpBonus", cat->hpBonus);
    }
}

}  // namespace tb
