/*
 * Reveals a result screen in steps driven by two timers. Start hides the parts, and Update moves
 * step from 0 to 3, each move happening once. A part that is not set is passed over, and the steps
 * still advance.
 */
#include "results/victoryMainPrefab.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

#include <spdlog/spdlog.h>

namespace tb {

void victoryMainPrefab::Describe(TypeBuilder<victoryMainPrefab>& t) {
    t.field("resurces", &victoryMainPrefab::resurces)
        .field("resurcesBg", &victoryMainPrefab::resurcesBg)
        .field("resurcesContain", &victoryMainPrefab::resurcesContain)
        .field("textVictory", &victoryMainPrefab::textVictory)
        .field("defeat", &victoryMainPrefab::defeat)
        .field("timer", &victoryMainPrefab::timer)
        .field("timer2", &victoryMainPrefab::timer2)
        .field("step", &victoryMainPrefab::step);
}

void victoryMainPrefab::Start() {
    if (Object* contents = resurcesContain.get()) contents->SetActive(false);
    // The panel is moved away, not deactivated, so it stays active while out of view.
    if (Object* panel = resurces.get()) panel->setPosition({999, 999, 999});
    if (Object* title = textVictory.get()) title->SetActive(false);
    if (!resurces || !resurcesBg || !resurcesContain || !textVictory)
        spdlog::warn(
            "victoryMainPrefab: \"{}\" lacks its panel, backdrop, contents or title; parts stay hidden",
            gameObject().name());
}

void victoryMainPrefab::Update() {
    timer += world().time().deltaTime;
    // The tests are separate ifs in step order, so one long frame can pass several: a first frame
    // of 5 s goes straight from step 0 to 3.
    if (timer > kTitleAt && step == 0) {
        if (Object* title = textVictory.get()) title->SetActive(true);
        step = 1;
    }
    if (timer > kPanelAt) {
        if (step == 1) {
            if (Object* panel = resurces.get()) panel->setLocalPosition({0, 0, 0});
            step = 2;
        }
        // Counting starts in the first frame past 4.1 s, so the contents appear at about 4.95 s.
        // The value is not capped at 1 and goes on growing as alpha.
        timer2 += world().time().deltaTime;
        if (Object* bg = resurcesBg.get())
            if (auto* sprite = bg->GetComponent<SpriteRenderer>())
                sprite->color = defeat ? Color{0.078f, 0, 0.032f, timer2} : Color{0, 0, 0.08f, timer2};
    }
    if (timer2 > kContentsAfterFade && step == 2) {
        if (Object* contents = resurcesContain.get()) contents->SetActive(true);
        step = 3;
    }
}

}  // namespace tb
