#include "tutorial/dialogTexts.h"

#include "battle/MainConfig.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace tb {

void dialogTexts::Describe(TypeBuilder<dialogTexts>& t) {
    t.field("dialogText", &dialogTexts::dialogText)
        .field("nextObject", &dialogTexts::nextObject)
        .field("falseActive", &dialogTexts::falseActive)
        .field("alwaysOn", &dialogTexts::alwaysOn)
        .field("finishStage", &dialogTexts::finishStage)
        .field("eng", &dialogTexts::eng)
        .field("rus", &dialogTexts::rus)
        .field("timer", &dialogTexts::timer);
}

void dialogTexts::Start() {
    if (falseActive) gameObject().SetActive(false);
}

void dialogTexts::Update() {
    if (alwaysOn) return;
    World& w = world();
    freeze_.hold(w);
    if (lesson::tapped(w) && timer > 0.5f) {
        freeze_.release(w);
        if (Object* next = nextObject.get()) next->SetActive(true);
        gameObject().SetActive(false);
        if (finishStage)
            if (Object* holder = w.Find("_MainConfig"))
                if (auto* match = holder->GetComponent<MainConfig>()) match->Victory();
    }
    timer += w.time().unscaledDeltaTime;
}

void dialogTexts::OnDisable() { freeze_.release(world()); }

}  // namespace tb
