/*
 * Ties the native ad to the object's active state; the unit is looked up on each call, so one
 * rebuilt by Initial is picked up.
 */
#include "ads/zphNativeAdControl.h"

#include "ads/zphAdManager.h"
#include "engine/core/Fields.h"

namespace tb {

void zphNativeAdControl::Describe(TypeBuilder<zphNativeAdControl>& t) {
    t.field("strSceneId", &zphNativeAdControl::strSceneId);
}

void zphNativeAdControl::OnEnable() { zphAdManager::Instance().Native->showNative(strSceneId); }

void zphNativeAdControl::OnDisable() { zphAdManager::Instance().Native->Clean(); }

}  // namespace tb
