#pragma once

#include "engine/core/Component.h"

#include <string>

namespace tb {

template <class T> class TypeBuilder;

enum class PLACETYPE { PLACETYPE_MenuPlay = 0, PLACETYPE_MenuComplete = 1, PLACETYPE_MenuFailed = 2 };

// Shows a native ad while its object is active, with the scenario of its kind of screen from the
// ad settings, and cleans it away when the object goes inactive.
class placementManager : public Component {
public:
    static void Describe(TypeBuilder<placementManager>& t);

    PLACETYPE type = PLACETYPE::PLACETYPE_MenuPlay;

    // The scenario identifier of `type` in the current ad settings; empty without them.
    std::string scenario() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tb
