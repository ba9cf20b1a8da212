/*
 * Carries out one ad trigger. Start either shows the ad at once or swaps the button's click
 * actions for a listener that calls ShowAd, and ShowAd picks the front end of zphAdManager by ad
 * type. For a rewarded video it hands ExecuteBtnEvent over as the callback, which replays the
 * click actions that Start saved.
 */
#include "ads/AdEventControl.h"

#include "ads/GlobalManager.h"
#include "ads/zphAdManager.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

#include <spdlog/spdlog.h>

namespace tb {

void AdEventControl::Describe(TypeBuilder<AdEventControl>& t) {
    t.field("_on", &AdEventControl::_on)
        .field("_googleReferrer", &AdEventControl::_googleReferrer)
        .field("_adType", &AdEventControl::_adType)
        .field("_adTriggerType", &AdEventControl::_adTriggerType)
        .field("_adSceneId", &AdEventControl::_adSceneId)
        .field("_explain", &AdEventControl::_explain)
        .method("ShowAd", &AdEventControl::ShowAd)
        .method("ExecuteBtnEvent", &AdEventControl::ExecuteBtnEvent);
}

void AdEventControl::Start() {
    started_ = true;
    // A trigger that is off leaves before the button is touched, so the button keeps its own
    // actions.
    if (!_on) return;
    if (_adTriggerType == EAdTriggerType::ObjectAwake) {
        ShowAd();
        return;
    }
    auto* button = gameObject().GetComponent<UiButton>();
    if (!button) {
        spdlog::debug("AdEventControl: \"{}\" has no UI button for the trigger \"{}\"", gameObject().name(), _explain);
        return;
    }
    // A moved-from vector has no guaranteed content, so both lists are cleared below; otherwise
    // old actions could still run on the press, beside the ad.
    btnevent = std::move(button->onClick);
    btnListeners_ = std::move(button->listeners);
    button->onClick.clear();
    button->listeners.clear();
    // The listener is stored in the button and may outlive this component, so it holds a Ref and
    // checks it instead of capturing a bare this.
    Ref<AdEventControl> self(this);
    button->listeners.push_back([self] {
        if (AdEventControl* c = self.get()) c->ShowAd();
    });
}

// The first activation comes with the add, before the settings are copied; the ad of a trigger
// that was there before its first frame is shown by Start.
void AdEventControl::OnEnable() {
    if (started_ && _on && _adTriggerType == EAdTriggerType::ObjectAwake) ShowAd();
}

void AdEventControl::OnDisable() {
    if (_adType != EAdType::Native) return;
    zphAdManager::Instance().Native->Clean();
    spdlog::debug("已清除Native");
}

void AdEventControl::ShowAd() {
    GlobalManager* global = GlobalManager::Instance();
    // Both flags are needed to suppress the ad; without a GlobalManager nothing is suppressed.
    if (_googleReferrer && global && global->isNeedShowAdA) {
        spdlog::debug("{}   播放，但因A面屏蔽", _explain);
        return;
    }
    zphAdManager& ads = zphAdManager::Instance();
    switch (_adType) {
    case EAdType::Banner:
        ads.Banner->Show();
        spdlog::debug("Banner展示");
        break;
    case EAdType::Native:
        ads.Native->showNative(_adSceneId);
        spdlog::debug("Native展示");
        break;
    case EAdType::Interstitial:
        ads.Interstitial->Show(_adSceneId);
        spdlog::debug("Inter展示");
        break;
    case EAdType::Reward: {
        // A button's own job waits for the video; an "object awake" trigger has none to run.
        Ref<AdEventControl> self(this);
        ads.Reward->Show(
            [self] {
                if (AdEventControl* c = self.get()) c->ExecuteBtnEvent();
            },
            _adSceneId);
        spdlog::debug("Reward展示");
        break;
    }
    case EAdType::Banner_Second:
        ads.Banner_Second->Show();
        spdlog::debug("Banner_Second展示");
        break;
    }
}

void AdEventControl::ExecuteBtnEvent() {
    runActions(btnevent, gameObject().name());
    // Loops over a copy, so a listener that changes btnListeners_ or destroys this component does
    // not upset the iteration.
    auto listeners = btnListeners_;
    for (auto& l : listeners) l();
}

}  // namespace tb
