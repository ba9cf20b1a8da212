/*
 * Carries an offer from its first frame to its claim. show() settles whether the offer stands: a
 * free one removes itself when its key already holds today, and a priced one gets its price
 * written out. A claim comes in either through ButtonPress, which charges gems first, or through
 * Update, which notices the button moved sideways and charges nothing. Both end in GetReward,
 * which records the day, opens the chest and runs show() again. Awake has to store the resting
 * place before Update compares with it, and Start has to read curDay before a free claim records
 * it.
 */
#include "retention/dailyRewardOnButton.h"

#include "engine/content/ContentProblem.h"
#include "engine/content/FieldOrigins.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiText.h"
#include "menu/ChestAnimOpen.h"
#include "profile/Profile.h"
#include "results/SceneCall.h"
#include "retention/RewardDay.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <map>

namespace tb {

namespace {

constexpr Color kAffordable{1, 1, 1, 1};
constexpr Color kTooDear{0.5f, 0.5f, 0.5f, 1};

}  // namespace

void dailyRewardOnButton::Describe(TypeBuilder<dailyRewardOnButton>& t) {
    t.field("prefsName", &dailyRewardOnButton::prefsName)
        .field("ChestOpen", &dailyRewardOnButton::ChestOpen)
        .field("chestType", &dailyRewardOnButton::chestType)
        .field("chestAmount", &dailyRewardOnButton::chestAmount)
        .field("priceGems", &dailyRewardOnButton::priceGems)
        .field("textPrice", &dailyRewardOnButton::textPrice)
        .field("curDay", &dailyRewardOnButton::curDay)
        .field("startedPosLocal", &dailyRewardOnButton::startedPosLocal)
        .method("ButtonPress", &dailyRewardOnButton::ButtonPress)
        .method("GetReward", &dailyRewardOnButton::GetReward);
}

void dailyRewardOnButton::Awake() { startedPosLocal = gameObject().localPosition(); }

void dailyRewardOnButton::Start() { show(); }

// Runs at the start and again after each claim. After a free claim it finds the day just recorded
// and removes the button; a priced offer only has its price written again and stays on sale.
void dailyRewardOnButton::show() {
    if (free()) {
        RewardDay day(world());
        curDay = day.today();
        // Without a key of its own a claim could not be recorded, and the offer would pay all day.
        if (prefsName.empty()) {
            spdlog::warn("dailyRewardOnButton on \"{}\": a free offer without prefsName is not offered",
                         gameObject().path());
            world().Destroy(&gameObject());
        } else if (!day.isNew(IntKey{prefsName}, "the free offer")) {
            world().Destroy(&gameObject());
        }
        return;
    }
    textPrice = gameObject().findChild("t_priceWeap");
    if (!setText(textPrice.get(), std::to_string(priceGems)))
        spdlog::debug("dailyRewardOnButton on \"{}\": no \"t_priceWeap\" to show the price", gameObject().path());
}

void dailyRewardOnButton::ButtonPress() {
    if (!free()) {
        // The press arrives after a video, when the balance may no longer be the one Update saw.
        // Exactly the price is enough: at a price of 30, a player with 30 gems goes on and one
        // with 29 leaves without a charge or a chest.
        if (Profile::of(world()).get(key::gem) < priceGems) return;
        // Money moves only through the menu, which also shows the new balance.
        SceneCall::Outcome paid =
            SceneCall::invoke(world(), "Menu", "Menu", "SetGoldGem", {Value(0), Value(-priceGems)});
        // Any outcome but Called ends the press before GetReward, so a priced chest is not handed
        // out when the menu could not be reached to take the gems.
        if (paid != SceneCall::Outcome::Called) {
            spdlog::warn("dailyRewardOnButton on \"{}\": no menu to take {} gems (\"Menu\": {}); nothing is sold",
                         gameObject().path(), priceGems, SceneCall::describe(paid));
            return;
        }
    }
    GetReward();
}

void dailyRewardOnButton::GetReward() {
    // Stores the day show() read, not the day of the claim. An offer shown on the 14th and claimed
    // after midnight records 14, so show() below finds the 15th still new and the button stays.
    if (free() && !prefsName.empty()) RewardDay(world()).record(IntKey{prefsName}, curDay);
    if (chestType != 0 && ChestOpen) openChest();
    show();
}

void dailyRewardOnButton::openChest() {
    Camera* cam = Camera::main();
    if (!cam) {
        spdlog::warn("dailyRewardOnButton on \"{}\": no camera to open the chest at", gameObject().path());
        return;
    }
    Object& chest = world().Instantiate(ChestOpen, cam->gameObject().position(), prefabRotation(PrefabRef{ChestOpen, {}}));
    auto* opening = chest.GetComponent<ChestAnimOpen>();
    if (!opening) {
        spdlog::warn("dailyRewardOnButton: the chest \"{}\" has no ChestAnimOpen; the offer gives nothing", ChestOpen.name);
        return;
    }
    // Written on the fresh copy, so the template keeps its own values and several offers can share
    // one.
    opening->chestType = chestType;
    opening->chestAmount = chestAmount;
}

void dailyRewardOnButton::Update() {
    Object& button = gameObject();
    // Compared with its own resting place, so a button a modder left off x 0 does not pay every frame.
    if (button.localPosition().x != startedPosLocal.x) {
        // Goes back before the claim, so that one move pays once; left where it was, the button
        // would pass the test above again on the next frame.
        button.setLocalPosition(startedPosLocal);
        GetReward();
        // show() may just have removed a free offer, in which case there is nothing left to tint
        // or tag.
        if (button.destroying()) return;
    }
    if (free()) return;
    // Worked out each frame, so gems won or spent elsewhere change the tint and tag without the
    // offer being told.
    const bool affordable = Profile::of(world()).get(key::gem) >= priceGems;
    button.tag = affordable ? "Button" : "Untagged";
    if (auto* sprite = button.GetComponent<SpriteRenderer>()) sprite->color = affordable ? kAffordable : kTooDear;
}

// ---------------------------------------------------------------- content rule

void dailyRewardOnButton::checkObjects(World& world, const FieldOrigins& origins, std::vector<ContentProblem>& problems) {
    auto report = [&](const dailyRewardOnButton& offer, std::string_view field, const std::string& message) {
        const FieldOrigins::Origin* at = field.empty() ? nullptr : origins.find(offer, field);
        std::string file = at ? at->file : "", pointer = at ? at->pointer : "";
        // A field that keeps its default has no place of its own: the component (or the overrides)
        // holding the offer's other fields is where to add it.
        for (const char* other : {"priceGems", "chestType", "prefsName", "ChestOpen", "chestAmount"}) {
            if (at) break;
            // Cutting the last part of another field's pointer leaves its holder:
            // ".../components/1/chestType" becomes ".../components/1".
            if ((at = origins.find(offer, other))) file = at->file, pointer = at->pointer.substr(0, at->pointer.rfind('/'));
        }
        ContentProblem p{file, pointer, "\"" + offer.gameObject().path() + "\": " + message};
        if (std::find(problems.begin(), problems.end(), p) == problems.end()) problems.push_back(std::move(p));
    };
    // Holds the first free offer met with each key. A later one with that key fails to go in and
    // is reported by naming the first.
    std::map<std::string, const dailyRewardOnButton*> keys;
    for (Object* o : world.sceneOrder()) {
        auto* offer = o->GetComponent<dailyRewardOnButton>();
        if (!offer) continue;
        if (offer->free()) {
            if (offer->prefsName.empty())
                report(*offer, "prefsName", "a free offer needs prefsName, the profile key of the day it was claimed");
            else if (auto [it, fresh] = keys.emplace(offer->prefsName, offer); !fresh)
                report(*offer, "prefsName",
                       "prefsName \"" + offer->prefsName + "\" is also the key of \"" + it->second->gameObject().path() +
                           "\"; two free offers with one key are claimed together");
        } else if (!o->findChild("t_priceWeap")) {
            report(*offer, "priceGems", "a priced offer needs a child \"t_priceWeap\" with a text to show its price");
        }
        if (!ChestAnimOpen::isKnownType(offer->chestType))
            report(*offer, "chestType", "chest type " + std::to_string(offer->chestType) + " opens as nothing");
        else if (offer->chestType != 0 && !offer->ChestOpen)
            report(*offer, "ChestOpen", "chest type " + std::to_string(offer->chestType) + " needs a ChestOpen template");
        // A position is no field of this component, so the empty name sends report() to the place
        // of the offer's other fields.
        if (o->localPosition().x != 0)
            report(*offer, "", "an offer button rests at local x 0: moving it sideways is the signal that makes it pay");
    }
}

}  // namespace tb
