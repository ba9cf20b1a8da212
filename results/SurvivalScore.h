#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// On the screen that ends a survival run: the run's kills beside the best run so far ("SurvDeath"),
// and a mark when this run set a new best. The screen is made while the run ends, before the best is
// raised, so the best it finds when it is made is the one to beat.
class SurvivalScore : public Component {
public:
    static void Describe(TypeBuilder<SurvivalScore>& t);

    ObjRef kills;                // text: this run's kills
    ObjRef best;                 // text: the best run's kills, this one included
    ObjRef newBest;              // shown only when this run beat the best before it
    std::vector<std::string> hide;   // names of the battle's own kill counter, which the screen now says

    void Awake() override;
    void Start() override;

private:
    int bestBefore_ = 0;
};

}  // namespace tb
