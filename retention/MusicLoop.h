#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// A scene's music: before its first frame it plays the AudioSource on its own object (looped, on the
// music volume, as the content sets it), unless the scene brings a sound of its own for the moment, an
// object named in yieldTo (a lesson's calm yard before its drums), which then stands in for the music.
class MusicLoop : public Component {
public:
    static void Describe(TypeBuilder<MusicLoop>& t);

    std::vector<std::string> yieldTo;  // names of objects whose presence keeps the music silent

    void Start() override;
};

}  // namespace tb
