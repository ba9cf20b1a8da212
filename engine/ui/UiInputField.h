#pragma once

#include "engine/core/Color.h"
#include "engine/ui/UiElement.h"

#include <string>

namespace tb {

template <class T> class TypeBuilder;

// A one-line text field: a tap focuses it, typed text goes in, Enter or a tap elsewhere leaves.
class UiInputField : public UiElement {
public:
    static void Describe(TypeBuilder<UiInputField>& t);
    std::string text;
    std::string placeholder;
    int characterLimit = 24;   // in characters (UTF-8 aware)
    float fontSize = 26;
    Color color{0.1f, 0.1f, 0.12f, 0.85f};
    Color textColor{1, 1, 1, 1};
    bool focused = false;

    void Update() override;
    void OnDisable() override;
    void drawUi(const DrawContext& ctx) override;
};

// Number of UTF-8 characters in a text, and the text without its last character.
size_t utf8Length(const std::string& s);
void utf8PopBack(std::string& s);

}  // namespace tb
