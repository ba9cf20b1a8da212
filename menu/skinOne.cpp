/*
 * Fills one item of the skins list from the skin catalogue and the player's saved data. The index
 * it receives names the item and looks up the skin, and ownership then decides whether the price
 * text is written or destroyed.
 */
#include "menu/skinOne.h"

#include "engine/content/TextTable.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/UiText.h"
#include "profile/Profile.h"
#include "profile/SkinCollector.h"

#include <spdlog/spdlog.h>

namespace tb {

void skinOne::Describe(TypeBuilder<skinOne>& t) {
    t.field("skinNames", &skinOne::skinNames)
        .field("skinCost", &skinOne::skinCost)
        .method("SetParams", &skinOne::SetParams);
}

void skinOne::SetParams(int num) {
    World& w = world();
    Object& item = gameObject();
    // Done ahead of the catalogue check, so an item whose skin is not listed still carries its
    // index as its name.
    item.setName(std::to_string(num));
    SkinCollector* catalogue = SkinCollector::find(w);
    if (!catalogue || !catalogue->has(num)) {
        spdlog::warn("skinOne: skin {} is not in the catalogue; its item shows no name or price", num);
        return;
    }
    const auto at = static_cast<size_t>(num);
    setText(skinNames.get(), localText(w, catalogue->skinName[at]));
    if (SkinCollector::owned(w.prefs(), num)) {
        w.Destroy(skinCost.get());
        if (Profile::of(w).get(key::curSkin) == num)
            if (Object* worn = w.FindAny("currentSkin")) worn->setPosition(item.position());
    } else {
        setText(skinCost.get(), std::to_string(catalogue->skinPrice[at]));
    }
}

}  // namespace tb
