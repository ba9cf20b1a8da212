#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T>
class TypeBuilder;

// One skin of the skins tab's list, on the list item template: the skin's name and, while the
// skin is not owned, its price. The item is named after its skin's index, which is how a touch
// tells the skins apart.
class skinOne : public Component {
public:
    static void Describe(TypeBuilder<skinOne>& t);

    ObjRef skinNames;  // template: the text with the skin's name
    ObjRef skinCost;   // template: the text with the price; destroyed for an owned skin

    // Reached by the message "SetParams" with the skin's index. An owned skin loses its price, and
    // the worn one gets the marker "currentSkin".
    void SetParams(int num);
};

}  // namespace tb
