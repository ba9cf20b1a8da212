#pragma once

#include "engine/core/Color.h"
#include "engine/ui/UiElement.h"

#include <string>

namespace tb {

template <class T> class TypeBuilder;

// Screen-space text inside its rectangle.
class UiText : public UiElement {
public:
    static void Describe(TypeBuilder<UiText>& t);
    std::string text;
    float fontSize = 28;               // reference pixels
    Color color{1, 1, 1, 1};
    std::string alignment = "center";  // "left", "center" or "right"
    bool bold = true;
    bool shadow = true;
    void drawUi(const DrawContext& ctx) override;
};

}  // namespace tb
