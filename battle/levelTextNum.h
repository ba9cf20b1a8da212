#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace tb {

template <class T> class TypeBuilder;
class World;

// The story banner "LEVEL N". Before its first frame it removes itself from any battle that is not
// a story level; in a story level it rides with the main camera and shows the level's number.
class levelTextNum : public Component {
public:
    static void Describe(TypeBuilder<levelTextNum>& t);

    ObjRef texts;   // the text to fill (a TextMesh or a UiText)

    void Start() override;

    // Whether the match controller on "_MainConfig" says this battle is a story level.
    static bool storyMode(World& world);
    // "LEVEL " and the profile's "StoryLevel", in the player's language.
    static std::string bannerText(World& world);
};

}  // namespace tb
