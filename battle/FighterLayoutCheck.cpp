#include "battle/FighterLayoutCheck.h"

#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "engine/content/ContentDb.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace tb {

namespace {

using json = nlohmann::json;

struct Walk {
    World& world;
    std::vector<ContentProblem>& problems;

    // The object built from `def`, which a fighter's root above it may hold.
    void object(Object& o, const json& def, const std::string& file, const std::string& ptr, const Object* fighter) {
        if (fighter && o.GetComponent<WeaponMain>()) {
            ContentProblem p{file, ptr,
                             "the weapon \"" + o.name() + "\" is a child of the fighter \"" + fighter->name() +
                                 "\": when the fighter dies it goes with the fighter's limbs, even from the rope of "
                                 "whoever picked it up; place it as an object of its own beside the fighter"};
            if (std::find(problems.begin(), problems.end(), p) == problems.end()) problems.push_back(std::move(p));
            return;
        }
        children(o, def, file, ptr, fighter ? fighter : (o.GetComponent<Stats>() ? &o : nullptr));
    }

    // Walks the children `def` gives `o`, after those of the template it copies; returns how many
    // of o's children the definition accounts for.
    int children(Object& o, const json& def, const std::string& file, const std::string& ptr, const Object* fighter) {
        int first = 0;
        if (def.is_object() && def.contains("template") && def["template"].is_string() && world.content())
            if (const TemplateAsset* t = world.content()->findTemplate(def["template"].get<std::string>()))
                if (t->root.def) first = children(o, *t->root.def, t->root.file, t->root.pointer, fighter);
        if (!def.is_object() || !def.contains("children") || !def["children"].is_array()) return first;
        const json& list = def["children"];
        for (size_t i = 0; i < list.size(); ++i)
            if (Object* child = o.child(first + static_cast<int>(i)))
                object(*child, list[i], file, ptr + "/children/" + std::to_string(i), fighter);
        return first + static_cast<int>(list.size());
    }
};

std::string builtName(const json& def, World& world) {
    if (def.contains("name") && def["name"].is_string()) return def["name"].get<std::string>();
    if (def.contains("template") && def["template"].is_string() && world.content())
        if (const TemplateAsset* t = world.content()->findTemplate(def["template"].get<std::string>()))
            return t->rootName();
    return "Object";
}

}  // namespace

void checkWeaponsApartFromFighters(World& world, const SceneAsset& scene, std::vector<ContentProblem>& problems) {
    Walk walk{world, problems};
    const std::vector<ObjectId>& roots = world.roots();
    size_t next = 0;
    // The scene's roots are built in the order of its definitions; one that could not be built
    // (already a problem of its own) is skipped.
    for (const ObjectDefRef& ref : scene.objects) {
        if (!ref.def || !ref.def->is_object() || next >= roots.size()) continue;
        Object* root = world.resolve(roots[next]);
        if (!root || root->name() != builtName(*ref.def, world)) continue;
        ++next;
        walk.object(*root, *ref.def, ref.file, ref.pointer, nullptr);
    }
}

}  // namespace tb
