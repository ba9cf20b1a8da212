#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// The menu's daily payout panel (the scene object "DailyReward", with a GetResources beside this).
// Before its first frame, on a new day (RewardDay: the day of the month differs from "dailyRew5"),
// it comes to the world origin, pays the daily bundle through its own GetResources and records the
// day; on any other visit it removes itself. Its "b_receive2dailyRew" lets a rewarded video pay the
// same bundle once more (the menu's dispatch).
//
// The template the calendar copies for its own payout must not carry this component: a copy made
// on a day already paid would remove itself at once.
class dailyReward : public Component {
public:
    static void Describe(TypeBuilder<dailyReward>& t);

    void Start() override;
};

}  // namespace tb
