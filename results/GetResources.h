#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "profile/ProfileKeys.h"

#include <array>
#include <string_view>

namespace tb {

template <class T>
class TypeBuilder;

// The one reward panel: every payout of resources in the game is computed on one of these and
// then paid through SetResource, which adds each positive amount to its profile counter and shows
// it. Result screens, the daily reward and the chests each carry their own panel.
class GetResources : public Component {
public:
    static void Describe(TypeBuilder<GetResources>& t);

    // Which button the panel keeps: the rewarded-video button (true) or the plain OK button.
    bool ShowReward = false;

    // What the panel pays; they start at the template's presets, and a payout rule that does not
    // set an amount leaves its preset. Nothing ever resets them, so paying again pays the same.
    int goldGet = 0;
    int gemGet = 0;
    int fireGet = 0;
    int starGet = 0;
    int sunGet = 0;
    int lightningGet = 0;
    int waterGet = 0;
    int scrollGet = 0;
    int woodGet = 0;
    int rockGet = 0;
    int ironGet = 0;
    int powderGet = 0;
    int lavaGet = 0;
    int diamondGet = 0;

    // The text objects (each with a TextMesh) that show the amounts paid.
    ObjRef gold, gem, fire, star, sun, lightning, water, scroll, wood, rock, iron, powder, lava, diamond;

    ObjRef buttonOk;      // destroyed before the first frame when ShowReward is set
    ObjRef buttonReward;  // destroyed before the first frame otherwise

    // Pays every positive amount once more (message "SetResource"). A text shows the last
    // payment, not a total.
    void SetResource();

    // Payouts: set the amounts, then pay. The story ones read "StoryLevel" as it is when they
    // run, so a won level pays at the raised value.
    void StoryModeRes();
    void StoryModeResDefeat();
    // 1: an arena win, 2: an arena loss; anything else pays the presets.
    void MultiplayerModeRes(int wins);
    void SurvivalModeRes(int death);
    // The daily payout; also refreshes the menu's money texts when the menu is there.
    void DailyReward();

    // Random sources: they only set amounts. Each amount is drawn on its own as int[num / 2, num].
    void RandomRunesSource(int num);  // each rune only with its own chance: fire 1/5 ... water 1/2
    void RandomRunes100p(int num);
    void RandomCraftSource(int num);
    void RandomGoldSource(int num);
    void RandomGemSource(int num);
    void RandomGem100p(int num);  // exactly num gems
    void RandomScrollChance();    // one scroll with a 1-in-6 chance
    void ScrollGet(int num);      // one scroll, whatever num is

    // One row of the panel: the amount, its text object and its profile counter.
    struct Row {
        int GetResources::*amount;
        ObjRef GetResources::*text;
        IntKey key;
    };
    // The fourteen rows in the order a payment is made.
    static const std::array<Row, 14>& rows();

    void Start() override;

private:
    void SavePref(ObjRef textGo, int num, IntKey prefName);
    // int[a, b): a <= n < b, or a itself when b <= a (the engine's draw). The bounds are 64-bit and
    // saturate to the 32-bit limits, so a payout computed from a hand-edited or huge count never
    // overflows on its way here.
    int range(int64_t a, int64_t b);
    // Every craft amount drawn on its own from int[a, b), in the order wood, rock, iron, powder,
    // lava, diamond.
    void craftRange(int64_t a, int64_t b);
};

}  // namespace tb
