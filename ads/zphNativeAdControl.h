#pragma once

#include "engine/core/Component.h"

#include <string>

namespace tb {

template <class T> class TypeBuilder;

// Shows a native ad with its own scenario while its object is active; cleans it away after.
class zphNativeAdControl : public Component {
public:
    static void Describe(TypeBuilder<zphNativeAdControl>& t);

    std::string strSceneId;   // the scenario identifier (set in the scene)

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tb
