#pragma once

#include "engine/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;
class World;
class FieldOrigins;
struct ContentProblem;

// The Russian form of one label written in a scene or template; the label itself holds the English.
// Before its first frame, when the player's language is Russian and rus is not empty, the label on
// its own object takes rus, with every backslash-n pair and every "*" as a line break (so a modder
// can break a line in one JSON string either way). Other languages, and an empty rus, leave the
// English as the content has it. Texts that code writes use localText (engine/content/TextTable.h).
class translateLanguages : public Component {
public:
    static void Describe(TypeBuilder<translateLanguages>& t);

    std::string rus;       // the Russian label; empty: none
    bool canvass = false;  // true: a UI text (or a UI button's label, an input field's placeholder); false: a text mesh

    void Start() override;

    // rus as it is shown: "\n" pairs and "*" become line breaks.
    static std::string withLineBreaks(std::string_view text);
    // Whether a label reads differently from one language to another: it holds a letter (Latin,
    // Greek or Cyrillic). Numbers, signs and arrows read the same everywhere.
    static bool hasLetters(std::string_view text);

    // Content rule: a text mesh, UI text, UI button label or input field placeholder with letters
    // carries a translateLanguages with a Russian form written for that very text, or the marker
    // untranslatedText.
    static void checkObjects(World& world, const FieldOrigins& origins, std::vector<ContentProblem>& problems);
};

}  // namespace tb
