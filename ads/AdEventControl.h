#pragma once

#include "ads/AdManager.h"
#include "engine/core/Component.h"
#include "engine/ui/UiButton.h"

#include <string>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// One ad trigger on its object (AdManager puts it there). An "object awake" trigger shows its ad
// before the object's first frame and on every later activation; a "button click" trigger takes
// over the object's UiButton: a press shows the ad, and for a rewarded video the button's own
// actions run once the video has paid out (at once when none is ready).
class AdEventControl : public Component {
public:
    static void Describe(TypeBuilder<AdEventControl>& t);

    // Copies of the entry's settings, written just after the component is added: the activation
    // inside that add sees _on false and shows nothing.
    bool _on = false;
    bool _googleReferrer = false;
    EAdType _adType = EAdType::Banner;
    EAdTriggerType _adTriggerType = EAdTriggerType::ObjectAwake;
    std::string _adSceneId;
    std::string _explain;
    // The button's own click actions, kept when the trigger took the button over.
    std::vector<ButtonAction> btnevent;

    void ShowAd();
    void ExecuteBtnEvent();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool started_ = false;
    std::vector<std::function<void()>> btnListeners_;   // what code had added to the button
};

}  // namespace tb
