#pragma once

#include "engine/core/Component.h"

#include <string>

namespace tb {

template <class T> class TypeBuilder;

// Marks the label on its object as one that needs no Russian form in the content: it reads the same
// in every language (a name, "VS"), or the game's code writes it at run time (and translates it with
// localText). It does nothing while the game runs; the content check reads it.
class untranslatedText : public Component {
public:
    static void Describe(TypeBuilder<untranslatedText>& t);

    std::string reason;  // for the next reader: "set by code (levelTextNum)", "a name"
};

}  // namespace tb
