#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

template <class T> class TypeBuilder;
class World;
class FieldOrigins;
struct ContentProblem;

// One of the twelve goals of the achievements page: six for the story campaign, six for the best
// survival run. Its key (pref, "ach1" to "ach12") holds 0 while the goal is locked, 1 once it is
// reached and its reward waits, 2 once the reward is taken; anything above 2 counts as reached and
// shows neither state.
//
// Before its first frame the goal's object is renamed "b_achi" (the menu's name for it) and shown:
// a goal reached on an earlier visit is green, tagged "Button", and puts the red marker
// "redMarkerAchi" on the menu's achievements button; one taken is grey with its reward picture
// gone; a locked one whose condition now holds becomes reached and green (the marker follows from
// the next visit). A touch on a green goal (the menu calls GetAchiv) pays its gold and gems once.
class buttonAchivements : public Component {
public:
    static void Describe(TypeBuilder<buttonAchivements>& t);

    std::string pref;  // the goal's name and profile key, "ach1" to "ach12"
    ObjRef locks;      // the lock shown while the goal is locked
    ObjRef buttn;      // the goal's button picture (a sprite renderer), tinted by its state
    ObjRef img_reward; // the reward's picture, shown until the reward is taken

    enum class Measure { StoryLevel, SurvivalKills };
    struct Goal {
        std::string_view pref;
        Measure measure;  // "StoryLevel" read as a number, or "SurvDeath"
        int atLeast;
        int gold, gems;
    };
    static std::span<const Goal> goals();
    static const Goal* goal(std::string_view pref);  // null for a name that is none of the twelve

    // Pays the goal's reward and marks it taken. The menu calls it only on a goal tagged "Button".
    void GetAchiv();

    void Start() override;

    // Content rule: every goal names one of the twelve, and no two goals of a scene the same one.
    static void checkObjects(World& world, const FieldOrigins& origins, std::vector<ContentProblem>& problems);

private:
    bool reached(const Goal& goal) const;
    void showReached();
    void showTaken();
};

}  // namespace tb
