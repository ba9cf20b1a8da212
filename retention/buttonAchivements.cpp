/*
 * Runs one goal of the achievements page through the states kept in the profile under its pref: 0
 * locked, 1 reached, 2 taken. Start shows the stored state and, for a locked goal, measures the
 * player's progress and moves it to 1 when that suffices. GetAchiv pays the reward through the
 * menu and only then stores 2. The look and the "Button" tag follow the state, so a goal can be
 * pressed only between being reached and being taken. Apart from this, checkObjects reports scene
 * objects with an unknown or repeated pref.
 */
#include "retention/buttonAchivements.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/ContentProblem.h"
#include "engine/content/FieldOrigins.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "profile/Profile.h"
#include "results/SceneCall.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <map>

namespace tb {

namespace {

constexpr Color kReachedTint{0, 0.7f, 0, 1};
constexpr Color kTakenTint{0.5f, 0.5f, 0.5f, 1};
// Far above the page: the reward picture is moved out of view, not switched off.
constexpr glm::vec3 kRewardGone{1.3f, 9999.15f, 0};
constexpr glm::vec3 kMarkerShown{1.7f, -0.66f, 0};

// Does nothing for an empty reference or an object without a sprite.
void tint(const ObjRef& picture, const Color& color) {
    if (auto* sprite = picture ? picture->GetComponent<SpriteRenderer>() : nullptr) sprite->color = color;
}

}  // namespace

void buttonAchivements::Describe(TypeBuilder<buttonAchivements>& t) {
    t.field("pref", &buttonAchivements::pref)
        .field("locks", &buttonAchivements::locks)
        .field("buttn", &buttonAchivements::buttn)
        .field("img_reward", &buttonAchivements::img_reward)
        .method("GetAchiv", &buttonAchivements::GetAchiv);
}

// The table is static, so the pointers goal() hands out stay valid. By its first row, "ach1" needs
// a story level of at least 21 and pays 5000 gold and 20 gems.
std::span<const buttonAchivements::Goal> buttonAchivements::goals() {
    using M = Measure;
    static constexpr std::array<Goal, 12> table = {{
        {"ach1", M::StoryLevel, 21, 5000, 20},
        {"ach2", M::StoryLevel, 36, 10000, 30},
        {"ach3", M::StoryLevel, 51, 20000, 40},
        {"ach4", M::StoryLevel, 66, 34000, 55},
        {"ach5", M::StoryLevel, 81, 50000, 75},
        {"ach6", M::StoryLevel, 101, 100000, 100},
        {"ach7", M::SurvivalKills, 5, 3000, 10},
        {"ach8", M::SurvivalKills, 10, 6000, 15},
        {"ach9", M::SurvivalKills, 15, 10000, 20},
        {"ach10", M::SurvivalKills, 20, 15000, 30},
        {"ach11", M::SurvivalKills, 25, 30000, 50},
        {"ach12", M::SurvivalKills, 35, 50000, 70},
    }};
    return table;
}

const buttonAchivements::Goal* buttonAchivements::goal(std::string_view pref) {
    for (const Goal& g : goals())
        if (g.pref == pref) return &g;
    return nullptr;
}

bool buttonAchivements::reached(const Goal& goal) const {
    Profile profile = Profile::of(world());
    // A story level that can't be had counts as 0, below the lowest threshold of 21, so no story
    // goal is reached by it.
    if (goal.measure == Measure::StoryLevel)
        return profile.storyLevel("no story goal is reached by it").value_or(0) >= goal.atLeast;
    return profile.get(key::SurvDeath) >= goal.atLeast;
}

void buttonAchivements::Start() {
    World& w = world();
    // Goals therefore share one object name, also in paths logged from here on; pref is what tells
    // them apart.
    gameObject().setName("b_achi");
    const Goal* g = goal(pref);
    if (!g) {
        // The content check names it; an unknown goal stays locked and pays nothing.
        spdlog::warn("buttonAchivements on \"{}\": \"{}\" is none of the twelve goals", gameObject().path(), pref);
        return;
    }
    Profile profile = Profile::of(w);
    const IntKey key{pref};
    const int state = profile.get(key);
    // Progress isn't measured again from here on, so a goal once reached stays reached.
    if (state > 0) {
        w.Destroy(locks.get());
        if (state == 2) showTaken();
        if (state == 1) {
            showReached();
            // Set to a fixed place, not shifted, so several waiting goals can each do it with the
            // same result.
            if (Object* marker = w.FindAny("redMarkerAchi")) marker->setLocalPosition(kMarkerShown);
        }
        return;
    }
    if (!reached(*g)) return;
    profile.set(key, 1);
    w.Destroy(locks.get());
    showReached();
}

void buttonAchivements::showReached() {
    tint(buttn, kReachedTint);
    // The tag is what makes the object a button; a locked goal has not been given it here.
    gameObject().tag = "Button";
}

void buttonAchivements::showTaken() {
    if (Object* picture = img_reward.get()) picture->setLocalPosition(kRewardGone);
    tint(buttn, kTakenTint);
}

// Meant for a reached goal: it pays without looking at the stored state, and relies on the tag to
// keep other presses away.
void buttonAchivements::GetAchiv() {
    const Goal* g = goal(pref);
    if (!g) return;
    SceneCall::Outcome paid = SceneCall::invoke(world(), "Menu", "Menu", "SetGoldGem", {Value(g->gold), Value(g->gems)});
    if (paid != SceneCall::Outcome::Called) {
        // Taken only when paid: the goal stays green for a visit that has a menu.
        spdlog::warn("buttonAchivements: no menu to pay \"{}\" (\"Menu\": {})", pref, SceneCall::describe(paid));
        return;
    }
    if (auto* sound = gameObject().GetComponent<AudioSource>()) sound->Play();
    Profile::of(world()).set(IntKey{pref}, 2);
    // Stops a second payment during this visit; on later visits the stored 2 does, as Start then
    // gives no tag.
    gameObject().tag = "Untagged";
    showTaken();
}

// ---------------------------------------------------------------- content rule

void buttonAchivements::checkObjects(World& world, const FieldOrigins& origins, std::vector<ContentProblem>& problems) {
    std::map<std::string, std::string> seen;  // pref -> the goal that has it
    // The first object in scene order keeps the pref, and each later one with the same pref is
    // reported against it.
    for (Object* o : world.sceneOrder()) {
        auto* g = o->GetComponent<buttonAchivements>();
        if (!g) continue;
        const FieldOrigins::Origin* at = origins.find(*g, "pref");
        std::string message;
        if (!goal(g->pref))
            message = "pref \"" + g->pref + "\" is none of the twelve goals \"ach1\" to \"ach12\"";
        else if (auto [it, fresh] = seen.emplace(g->pref, o->path()); !fresh)
            message = "\"" + g->pref + "\" is also the goal of \"" + it->second + "\"; each goal is shown once";
        if (message.empty()) continue;
        // Without a known origin, file and pointer stay empty and the object's path in the message
        // has to locate it.
        ContentProblem p{at ? at->file : "", at ? at->pointer : "", "\"" + o->path() + "\": " + message};
        // The list comes from the caller and may already hold an equal problem, which is not added
        // twice.
        if (std::find(problems.begin(), problems.end(), p) == problems.end()) problems.push_back(std::move(p));
    }
}

}  // namespace tb
