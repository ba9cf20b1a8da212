/*
 * Ties a native ad to its object being enabled, looking up the scenario afresh each time.
 */
#include "ads/placementManager.h"

#include "ads/GlobalManager.h"
#include "ads/zphAdManager.h"
#include "engine/core/Fields.h"

namespace tb {

void placementManager::Describe(TypeBuilder<placementManager>& t) { t.field("type", &placementManager::type); }

std::string placementManager::scenario() const {
    const AdSettings* s = GlobalManager::Settings();
    if (!s) return "";
    // A type outside the three kinds, possible because the field is set from data, falls through
    // to the empty scenario.
    switch (type) {
    case PLACETYPE::PLACETYPE_MenuPlay: return s->scenarios.menuPlay;
    case PLACETYPE::PLACETYPE_MenuComplete: return s->scenarios.menuComplete;
    case PLACETYPE::PLACETYPE_MenuFailed: return s->scenarios.menuFailed;
    }
    return "";
}

void placementManager::OnEnable() { zphAdManager::Instance().Native->showNative(scenario()); }

void placementManager::OnDisable() { zphAdManager::Instance().Native->Clean(); }

}  // namespace tb
