#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;
class FieldOrigins;
struct ContentProblem;

enum class EAdType { Banner = 0, Native = 1, Interstitial = 2, Reward = 3, Banner_Second = 4 };
enum class EAdTriggerType { ObjectAwake = 0, ButtonClick = 1 };

// One ad trigger of a scene: which object, which ad, and when.
struct AdManagerItem {
    bool _on = true;                 // the trigger is active
    bool _googleReferrer = false;    // silent while the install-referrer flag is set
    EAdType _adType = EAdType::Banner;
    EAdTriggerType _adTriggerType = EAdTriggerType::ObjectAwake;
    ObjRef _triggerObject;
    std::string _adSceneId;          // the scenario identifier (14 characters, or empty)
    std::string _explain;            // the trigger's name in the debug log
};

// A scene's ad triggers: when it is created it puts an AdEventControl with each entry's settings
// on the entry's object, which then shows the ad when the object becomes active or when its
// button is pressed.
class AdManager : public Component {
public:
    static void Describe(TypeBuilder<AdManager>& t);

    std::vector<AdManagerItem> AdCollection;

    void Awake() override;

    // Content rule: every entry names an object, and a scenario identifier of 14 characters or none.
    static void checkObjects(World& world, const FieldOrigins& origins, std::vector<ContentProblem>& problems);
};

}  // namespace tb
