#include "retention/Spin.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/TextTable.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/ui/UiText.h"
#include "profile/Profile.h"
#include "results/SceneCall.h"

#include <spdlog/spdlog.h>

#include <glm/gtc/quaternion.hpp>

#include <array>

namespace tb {

void Spin::Describe(TypeBuilder<Spin>& t) {
    t.field("timer", &Spin::timer)
        .field("timer2", &Spin::timer2)
        .field("EffectSpin", &Spin::EffectSpin)
        .field("spinCircle", &Spin::spinCircle)
        .field("countdown", &Spin::countdown)
        .field("prizeText", &Spin::prizeText)
        .method("DoSpin", &Spin::DoSpin)
        .method("SelectPrize", &Spin::SelectPrize);
}

std::span<const Spin::Prize> Spin::prizes() {
    // The angles leave gaps between the sectors, so the wheel never stops on a border; the wheel's
    // picture draws each border inside its gap.
    static const std::array<Prize, 8> table = {{
        {5, 39, key::scrollUpgrade, 1, "+{} UPGRADE SCROLL"},
        {50, 84, key::wood, 50, "+{} WOOD"},
        {95, 129, key::iron, 50, "+{} IRON"},
        {138, 174, key::lava, 50, "+{} LAVA"},
        {185, 219, key::rock, 50, "+{} STONE"},
        {225, 264, key::diamond, 50, "+{} DIAMONDS"},
        {275, 309, key::powder, 50, "+{} POWDER"},
        {320, 354, std::nullopt, 4000, "+{} GOLD"},
    }};
    return table;
}

Object* Spin::plane() const { return world().FindAny("spinCostPlane"); }

void Spin::showFreeButton(bool on) {
    if (Object* button = world().FindAny("b_freeSpin"); button && button->activeSelf() != on) button->SetActive(on);
}

void Spin::Start() {
    spinCircle = world().FindAny("spinCircle");
    if (!spinCircle) spdlog::warn("Spin on \"{}\": no \"spinCircle\" to turn", gameObject().path());
    if (world().clock().now() >= freeSpinFrom()) offerFreeSpin();
    else world().Destroy(world().FindAny("redMarkerSpin"));
    showCountdown();
}

DateTime Spin::freeSpinFrom() {
    Profile profile = Profile::of(world());
    DateTime now = world().clock().now();
    DateTime nowInSeconds = now;
    nowInSeconds.millisecond = 0;  // as the stored text has it
    if (profile.get(key::spine).empty()) {
        profile.setTime(key::spine, now);
        return nowInSeconds;
    }
    std::optional<DateTime> from = profile.time(key::spine, "it counts as no spin yet: the free spin is allowed now");
    if (!from) {
        profile.setTime(key::spine, now);
        return nowInSeconds;
    }
    const DateTime latest = Clock::addHours(nowInSeconds, kFreeSpinEveryHours);
    if (*from > latest) {
        // Only a free spin writes it, an hour ahead; further means the clock went back or the profile was edited.
        spdlog::warn("profile: \"{}\" holds {}, more than an hour ahead of the clock; the free spin waits an hour",
                     key::spine.name, profile.get(key::spine));
        profile.setTime(key::spine, latest);
        return latest;
    }
    return *from;
}

void Spin::offerFreeSpin() {
    freeOffered_ = true;
    if (Object* p = plane()) p->setPosition(p->position() + p->right() * kAsideForFree);
}

void Spin::DoSpin() {
    // The plane is placed, not moved, so a second call leaves it where the first put it; a return
    // of the plane still pending from the last spin is dropped, as this spin's end brings it back.
    timer2 = 0;
    freeOffered_ = false;
    if (Object* p = plane()) {
        // Its depth is the scene's: it keeps the plane in front of the free-spin button for touches.
        p->setLocalPosition({kPlaneRest.x, kPlaneRest.y, p->localPosition().z});
        p->setPosition(p->position() + p->right() * kAsideForSpin);
    }
    showFreeButton(false);
    timer = -kSpinSeconds;
    setText(prizeText.get(), "");
}

void Spin::Update() {
    const float dt = world().time().deltaTime;
    if (timer < 0) {
        timer += dt;
        if (Object* wheel = spinCircle.get()) wheel->rotateLocal({0, 0, 1}, kDegreesPerSecond * dt);
        // At or past zero: a frame that lands on exactly 0 still stops the wheel.
        if (timer >= 0) {
            timer = 0;
            timer2 = -kSpinSeconds;
            if (EffectSpin) {
                Object& effect = world().Instantiate(EffectSpin, gameObject().position(), gameObject().rotation());
                effect.setLocalScale(effect.localScale() * 2.5f);
                world().Destroy(&effect, kEffectSeconds);
            }
            SelectPrize();
        }
    }
    if (timer2 < 0) {
        timer2 += dt;
        if (timer2 >= 0) {
            timer2 = 0;
            if (Object* p = plane()) p->setPosition(p->position() - p->right() * kAsideForSpin);
            showFreeButton(true);
        }
    }
    // The free spin comes back while the player waits on the page, not only at the next visit.
    if (timer == 0 && timer2 == 0 && !freeOffered_ && world().clock().now() >= freeSpinFrom()) offerFreeSpin();
    showCountdown();
}

void Spin::showCountdown() {
    Object* text = countdown.get();
    if (!text) return;
    // Nothing to count down to while the free spin is there.
    int64_t seconds = -1;
    if (!freeOffered_) {
        const int64_t ms = Clock::millisecondsBetween(world().clock().now(), freeSpinFrom());
        seconds = ms > 0 ? (ms + 999) / 1000 : 0;  // never below zero, whatever the clock did
    }
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    setText(text, seconds < 0 ? std::string()
                              : localText(world(), "FREE SPIN IN {}", fmt::format("{}:{:02}", seconds / 60, seconds % 60)));
}

int Spin::drawPrize() {
    Random& random = world().random();
    int k = random.range(0, 8);
    if (k == 0) k = random.range(0, 8);
    if (k == 0) k = random.range(0, 3);
    return k;
}

void Spin::SelectPrize() {
    const int k = drawPrize();
    const Prize& prize = prizes()[static_cast<size_t>(k)];
    const int angle = world().random().range(prize.fromDegrees, prize.toDegrees + 1);
    if (Object* wheel = spinCircle.get())
        wheel->setLocalRotation(glm::angleAxis(glm::radians(static_cast<float>(angle)), glm::vec3(0, 0, 1)));
    if (prize.resource) {
        Profile::of(world()).add(*prize.resource, prize.amount);
    } else {
        SceneCall::Outcome paid =
            SceneCall::invoke(world(), "Menu", "Menu", "SetGoldGem", {Value(prize.amount), Value(0)});
        if (paid != SceneCall::Outcome::Called)
            spdlog::warn("Spin: no menu to pay {} gold (\"Menu\": {})", prize.amount, SceneCall::describe(paid));
    }
    if (k != 0) {
        SceneCall::Outcome shown = SceneCall::invoke(world(), "200.Craft", "mainCraftSystem", "UpdateResourceViewSelected");
        if (shown != SceneCall::Outcome::Called)
            spdlog::debug("Spin: the craft screen's counters are not refreshed (\"200.Craft\": {})",
                          SceneCall::describe(shown));
    }
    setText(prizeText.get(), localText(world(), prize.label, prize.amount));
    if (Object* wheel = spinCircle.get())
        if (auto* sound = wheel->GetComponent<AudioSource>()) sound->Play();
}

}  // namespace tb
