#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;

// The short "3, 2, 1, FIGHT!" that opens a battle. It shows its words one after another on the
// text of its own object (a TextMesh or a UiText), each in the player's language (localText), plays
// a tick for each and the fight call for the last, and on the last one sets startFight on the match
// controller "_MainConfig". Scaled time: a paused battle pauses the countdown too. When done, it
// hides its object and goes. A scene that sets startFight itself (the lessons do) gets no count.
class FightCountdown : public Component {
public:
    static void Describe(TypeBuilder<FightCountdown>& t);

    std::vector<std::string> words{"3", "2", "1", "FIGHT!"};
    float interval = 0.8f;  // seconds each word stays before the next
    float lastHold = 0.9f;  // seconds the last word stays
    float punch = 0.6f;     // how much larger a word appears than it settles, 0 for none
    SoundRef tickSound;     // each word but the last
    SoundRef fightSound;    // the last word

    void Start() override;
    void Update() override;

private:
    void show(size_t index);
    float timer_ = 0;
    size_t shown_ = 0;
    float baseScale_ = 1;
};

}  // namespace tb
