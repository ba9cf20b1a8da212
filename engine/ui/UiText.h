#pragma once

#include "engine/core/Color.h"
#include "engine/ui/UiElement.h"

#include <string>
#include <string_view>

namespace tb {

template <class T> class TypeBuilder;
class Object;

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

// The text an object shows, whichever kind it carries: its TextMesh (text in the world) and its
// UiText (text on the screen) both take `text`. False, and nothing changed, when it has neither or
// there is no object (a FindAny that found nothing).
bool setText(Object* object, std::string_view text);

}  // namespace tb
