#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "tutorial/LessonScene.h"

#include <string>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;
class FieldOrigins;
struct ContentProblem;

// One dialog of a scene's chain. While it is active the game stands still; a tap closes it once it
// has been up for half a second of unscaled time, and it then lets time run, shows the next piece
// of the chain and, when it finishes the stage, declares the victory. An `alwaysOn` dialog is a
// caption instead: it neither freezes nor closes.
class dialogTexts : public Component {
public:
    static void Describe(TypeBuilder<dialogTexts>& t);

    ObjRef dialogText;          // the dialog's text object; content only
    ObjRef nextObject;          // shown when the dialog closes, or none
    bool falseActive = false;   // starts hidden, for the chain to show it later
    bool alwaysOn = false;      // a caption: no freeze, no tap
    bool finishStage = false;   // closing it wins the battle
    std::string eng;            // the English wording; content only
    std::string rus;            // the Russian wording; content only
    float timer = -0.1f;        // unscaled seconds since it first ran, from -0.1

    // The content rule: a dialog's chain must lead on, never back to the dialog itself.
    static void checkObjects(World& world, const FieldOrigins& origins, std::vector<ContentProblem>& problems);

    void Start() override;
    void Update() override;
    // A dialog taken away while it holds the game (its object destroyed by another piece) lets
    // time run again, so the battle never stays frozen behind nothing.
    void OnDisable() override;

private:
    lesson::Freeze freeze_;
};

}  // namespace tb
