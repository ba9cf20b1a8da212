#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;
class World;
class FieldOrigins;
struct ContentProblem;

// One offer button ("b_shopItem") of the shop's daily offers page: it opens a chest (or pays
// nothing but records the claim), either free once a day or for gems as often as the player likes.
// The menu shows a rewarded video for every press of a "b_shopItem" and, once it has paid, sends
// "ButtonPress" here half a second of real time later.
//
// A free offer (priceGems 0 or less) records the day of its claim under its own key (prefsName)
// and is gone for the rest of that day (RewardDay); a priced offer shows its price on its child
// "t_priceWeap" and, while the player has fewer gems than that, is grey and untagged so the menu
// offers no video for it.
//
// Moving the button sideways is a signal another component may give to make the offer pay (the
// rewarded-video outcomes of the four offer objects do): the button goes back to its place and
// claims, with no gem test or charge. The button therefore rests at local x 0.
class dailyRewardOnButton : public Component {
public:
    static void Describe(TypeBuilder<dailyRewardOnButton>& t);

    std::string prefsName;  // the profile key of a free offer's claim day; distinct per offer
    TemplateRef ChestOpen;  // the chest opening panel; may be empty (then no chest)
    int chestType = 0;      // handed to ChestAnimOpen; 0 = no chest
    int chestAmount = 0;    // handed to ChestAnimOpen; 0 = the chest type's default
    int priceGems = 0;      // 0 or less: a free once-a-day offer
    ObjRef textPrice;       // the child "t_priceWeap", which shows the price
    int curDay = 0;         // the day of the month read when a free offer started
    glm::vec3 startedPosLocal{0};  // the button's local position when it was created

    // The press the menu sends once the video has paid.
    void ButtonPress();
    // The claim itself: the day recorded, the chest opened, the offer shown again (a free one goes).
    void GetReward();

    void Awake() override;
    void Start() override;
    // The sideways signal, and the priced offer's affordability.
    void Update() override;

    // Content rule: a free offer names a key of its own, a chest type is one the chest knows and
    // comes with a chest template, a priced offer has its "t_priceWeap", and the button rests at
    // local x 0.
    static void checkObjects(World& world, const FieldOrigins& origins, std::vector<ContentProblem>& problems);

private:
    bool free() const { return priceGems <= 0; }
    void show();
    void openChest();
};

}  // namespace tb
