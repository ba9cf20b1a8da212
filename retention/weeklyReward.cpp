/*
 * Moves a reward calendar on by one step per new day and pays that step when its claim button is
 * pressed. Start works out the step, stores it and colours the plates; Update waits for the press
 * and asks for a rewarded video; payStep, called once the video pays, opens a chest or the daily
 * payout. The step is stored when it is shown, not when it is claimed, so a step left unclaimed
 * gives way to the following one on the next new day.
 */
#include "retention/weeklyReward.h"

#include "ads/zphAdManager.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Picking.h"
#include "menu/ChestAnimOpen.h"
#include "profile/Profile.h"
#include "results/GetResources.h"
#include "retention/RewardDay.h"

#include <spdlog/spdlog.h>

#include <string>

namespace tb {

namespace {

constexpr Color kPassed{1, 1, 0, 1};
constexpr Color kToday{0, 1, 0, 1};

}  // namespace

void weeklyReward::Describe(TypeBuilder<weeklyReward>& t) {
    t.field("dailyReward", &weeklyReward::dailyReward)
        .field("ChestOpen", &weeklyReward::ChestOpen)
        .field("day", &weeklyReward::day);
}

// Step 5 gives -105 and step 10 gives -110. Any other step gives 0, which payStep reads as no
// chest.
int weeklyReward::chestTypeOfStep(int step) { return step == 5 || step == 10 ? -step - 100 : 0; }

void weeklyReward::Start() {
    RewardDay today(world());
    // The menu removes the calendar on a profile's very first day, before it would show: that day
    // is taken, so the first step shows on a later day rather than being spent unseen.
    if (gameObject().destroying()) {
        today.record(key::weekDay4, today.today());
        return;
    }
    Profile profile = Profile::of(world());
    day = profile.get(key::dayNum2);
    if (!today.isNew(key::weekDay4, "the calendar's step")) {
        world().Destroy(&gameObject());
        return;
    }
    gameObject().setPosition({0, 0, 0});
    // Recorded as soon as the calendar shows, so another visit on the same day removes it above
    // and does not move the step on.
    today.record(key::weekDay4, today.today());
    if (day < 0 || day > kSteps) {
        spdlog::warn("profile: \"{}\" holds {}, which is no step of the calendar; it starts again at 1",
                     key::dayNum2.name, day);
        // Taking the last step as the stored one makes the line below wrap round to 1.
        day = kSteps;
    }
    // The profile holds the step shown last: kSteps wraps to 1, 0 starts at 1, and a step in
    // between moves on by one.
    day = day >= kSteps || day == 0 ? 1 : day + 1;
    profile.set(key::dayNum2, day);
    tintPlates();
}

void weeklyReward::tintPlates() {
    auto tint = [&](int plate, const Color& color) {
        std::string name = "d";  // built in steps: "d" + to_string trips a false overflow warning here
        name += std::to_string(plate);
        Object* o = gameObject().findChild(name);
        if (auto* sprite = o ? o->GetComponent<SpriteRenderer>() : nullptr) sprite->color = color;
        // The plate is returned even when it has no sprite to colour, so the selector can still be
        // placed on it.
        return o;
    };
    // On day 4, plates d1 to d3 turn yellow and d4 turns green below.
    for (int n = 1; n < kSteps && n < day; ++n) tint(n, kPassed);
    Object* current = tint(day, kToday);
    Object* selecter = gameObject().findChild("daySelecter");
    if (current && selecter) selecter->setPosition(current->position());
    else spdlog::warn("weeklyReward on \"{}\": no plate \"d{}\" or no \"daySelecter\" to mark it", gameObject().path(), day);
}

void weeklyReward::Update() {
    if (!world().input().pointerPressed()) return;
    Collider2D* hit = pickFromCamera(world());
    if (!hit || hit->gameObject().tag != "Button" || hit->gameObject().name() != "b_getRewards") return;
    // The reward comes after the panel has gone, so the menu holds the video's payout: a video that
    // closes after the menu scene has gone pays nothing.
    Object* menuObject = world().Find("Menu");
    Component* menu = menuObject ? menuObject->GetComponent("Menu") : nullptr;
    if (!menu) {
        spdlog::warn("weeklyReward: no \"Menu\" in this scene to hold the calendar's reward; the claim waits");
        return;
    }
    // Copied out now because the calendar is removed below, and the callback must not reach back
    // into it.
    const int step = day;
    const glm::vec3 position = gameObject().position();
    const glm::quat rotation = gameObject().rotation();
    zphAdManager::Instance().Reward->ShowFor<Component>(
        *menu,
        [payout = dailyReward, chest = ChestOpen, step, position, rotation](Component& m) {
            payStep(m.world(), payout, chest, step, position, rotation);
        },
        "the calendar's reward");
    // Goes as soon as the video is asked for, so a second press cannot claim the same step.
    world().Destroy(&gameObject());
}

void weeklyReward::payStep(World& world, const TemplateRef& payout, const TemplateRef& chest, int step,
                           glm::vec3 position, glm::quat rotation) {
    if (const int type = chestTypeOfStep(step)) {
        Camera* cam = Camera::main();
        if (!cam || !chest) {
            spdlog::warn("weeklyReward: no camera or no chest template \"{}\" for step {}", chest.name, step);
            return;
        }
        // The chest opens at the camera, while the payout further down takes the place and
        // rotation the calendar had.
        Object& copy = world.Instantiate(chest, cam->gameObject().position(), prefabRotation(PrefabRef{chest, {}}));
        if (auto* opening = copy.GetComponent<ChestAnimOpen>()) opening->chestType = type;
        else spdlog::warn("weeklyReward: the chest \"{}\" has no ChestAnimOpen; step {} gives nothing", chest.name, step);
        return;
    }
    if (!payout) {
        spdlog::warn("weeklyReward: no daily payout template for step {}", step);
        return;
    }
    Object& copy = world.Instantiate(payout, position, rotation);
    // The step number plays no part in the amount: each step without a chest makes this same call.
    if (auto* panel = copy.GetComponent<GetResources>()) panel->DailyReward();
    else spdlog::warn("weeklyReward: the payout \"{}\" has no GetResources; step {} gives nothing", payout.name, step);
}

}  // namespace tb
