/*
 * Runs a tutorial dialog that holds the game until a tap, and checks scene content for dialog
 * chains that loop. During play, Update keeps the freeze and, on an accepted tap, hands over to
 * the next object. The content check walks those same links, through dialogs, trigger zones and
 * position checks alike, and appends what it finds to the caller's list.
 */
#include "tutorial/dialogTexts.h"

#include "battle/MainConfig.h"
#include "engine/content/ContentProblem.h"
#include "engine/content/FieldOrigins.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "tutorial/triggerAction.h"
#include "tutorial/tutorialOne.h"

#include <algorithm>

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
    // The tap is tested before this frame's time is added: from the default -0.1, earlier frames
    // must have added more than 0.6 s.
    if (lesson::tapped(w) && timer > 0.5f) {
        // The hold ends before the next piece and Victory run, so neither starts under this
        // dialog's freeze.
        freeze_.release(w);
        if (Object* next = nextObject.get()) next->SetActive(true);
        gameObject().SetActive(false);
        if (finishStage)
            if (MainConfig* match = MainConfig::find(w)) match->Victory();
    }
    // Unscaled time keeps counting during the freeze; scaled time would stand still and no tap
    // would ever be accepted.
    timer += w.time().unscaledDeltaTime;
}

namespace {

// The piece a chain piece shows when it is done, or none.
Object* nextOf(const Object& piece) {
    // The first component found decides, even when its nextObject is none; an object with none of
    // the three ends the chain.
    if (auto* d = piece.GetComponent<dialogTexts>()) return d->nextObject.get();
    if (auto* z = piece.GetComponent<triggerAction>()) return z->nextObject.get();
    if (auto* c = piece.GetComponent<tutorialOne>()) return c->nextObject.get();
    return nullptr;
}

}  // namespace

void dialogTexts::checkObjects(World& world, const FieldOrigins& origins, std::vector<ContentProblem>& problems) {
    for (Object* o : world.sceneOrder()) {
        auto* d = o->GetComponent<dialogTexts>();
        const FieldOrigins::Origin* at = d ? origins.find(*d, "nextObject") : nullptr;
        if (!at || !d->nextObject) continue;
        std::string path = "\"" + o->name() + "\"";
        std::string message;
        if (d->nextObject.get() == o) {
            message = "the dialog's nextObject is the dialog itself: closing it would show nothing new; name the "
                      "next piece of the chain, or null to end it";
        } else {
            // Follow the chain as far as it goes; a chain that comes back here would never end.
            std::vector<const Object*> seen{o};
            // For A -> B -> A, the walk from A meets A again and reports it. For C -> A -> B -> A,
            // the walk from C stops at the second A without a message, since the loop is reported
            // from A and B if they are dialogs with a recorded origin.
            for (Object* next = d->nextObject.get(); next; next = nextOf(*next)) {
                path += " -> \"" + next->name() + "\"";
                if (next == o) {
                    message = "the chain comes back to this dialog (" + path + ") and would go round for ever; end it "
                              "with a piece whose nextObject is null";
                    break;
                }
                if (std::find(seen.begin(), seen.end(), next) != seen.end()) break;  // another dialog's loop
                seen.push_back(next);
            }
        }
        ContentProblem p{at->file, at->pointer, message};
        // An empty message means the chain ends or only runs into a loop further on, so nothing is
        // added.
        if (!message.empty() && std::find(problems.begin(), problems.end(), p) == problems.end())
            problems.push_back(std::move(p));
    }
}

void dialogTexts::OnDisable() { freeze_.release(world()); }

}  // namespace tb
