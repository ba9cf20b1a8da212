#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// On the rating panel ("RateItPanel"), which the scene keeps out of view. Before its first frame it counts
// the menu's visit in "RateIts"; on the fifth, the count starts again from 0 and the panel comes to the
// world's origin, into view. The panel's own buttons are the menu's: "b_rateIt" stores 100 (which never
// counts up to 5 again in this run; each launch lowers it to 3) and "b_notNow" only closes it.
class rateIt : public Component {
public:
    static void Describe(TypeBuilder<rateIt>& t);

    void Start() override;
};

}  // namespace tb
