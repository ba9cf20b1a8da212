#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string_view>
#include <vector>

namespace tb {

template <class T>
class TypeBuilder;
class Object;
class World;
class FieldOrigins;
struct ContentProblem;

// The craft tab, on "200.Craft": three pages of recipe tiles (craftItem) in "_CraftView", the
// selected recipe's needs, the craft button "b_craftItem" and the page buttons "b_craftListL" and
// "b_craftListR". It acts on the touches that begin on a recipe or on one of those buttons.
class mainCraftSystem : public Component {
public:
    static void Describe(TypeBuilder<mainCraftSystem>& t);

    ObjRef selectedItemCraft;  // the selected recipe tile
    TemplateRef createEffect;  // scene: shown on the tile of each craft
    int craftView = 0;         // the page shown, 0 to 2

    static constexpr const char* kObjectName = "200.Craft";
    static constexpr int kPages = 3;
    static constexpr float kPageWidth = 20;  // "_CraftView" moves by this much per page
    static constexpr float kEffectLife = 2;  // seconds before a craft's effect is taken away

    // Wraps craftView into 0..2, shows "n / 3" in "t_craftListNum" and moves "_CraftView" to the page.
    void CraftViewMain();
    // Checks the selected recipe against the stock again (a chest of craft resources just paid).
    void UpdateResourceViewSelected();

    // An object of the craft tab by name: under "200.Craft" first, so the tab's "t_wood" is not a
    // reward panel's text of the same name; anywhere in the scene otherwise.
    static Object* find(World& world, std::string_view name);

    // Content rule (on every object the content builds): one recipe of a tab selected first, weapon
    // recipes of the catalogue, resource recipes of a resource counter, no negative amounts.
    static void checkObjects(World& world, const FieldOrigins& origins,
                             std::vector<ContentProblem>& problems);

    void Start() override;
    void Update() override;

private:
    void touch(Object& touched);
};

}  // namespace tb
