/*
 * Loads, saves, applies and checks a scene's ad triggers. FieldTraits turns each JSON entry into
 * an AdManagerItem and back. Awake later walks the items and gives each target object an
 * AdEventControl filled from its entry, so the object references have to be resolved by then.
 * checkObjects goes over the same items for content checking, and reports mistakes instead of
 * skipping them.
 */
#include "ads/AdManager.h"

#include "ads/AdEventControl.h"
#include "ads/AdSettings.h"
#include "engine/content/FieldOrigins.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

#include <spdlog/spdlog.h>

#include <array>

namespace tb {

namespace {

// The position of a name is its enumerator's value: readEnum casts the index and write indexes by
// the value. A new enumerator needs its name at the same place, or entries load and save as the
// wrong type.
constexpr std::array<const char*, 5> kAdTypes = {"Banner", "Native", "Interstitial", "Reward", "Banner_Second"};
constexpr std::array<const char*, 2> kTriggerTypes = {"ObjectAwake", "ButtonClick"};

// An enumeration written by its name or its number.
template <class E, size_t N>
E readEnum(const json& j, const std::array<const char*, N>& names, const char* what) {
    // Names match exactly, case included: "Reward" is found at index 3 and becomes
    // EAdType::Reward. An unknown name falls through to the error at the end.
    if (j.is_string())
        for (size_t i = 0; i < N; ++i)
            if (j.get<std::string>() == names[i]) return static_cast<E>(i);
    // The range check comes before the cast, so no value outside the enumeration gets in: with
    // five names 4 is accepted, while 5 and -1 go on to the error. A number written as 3.0 is no
    // integer and is refused too.
    if (j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() < static_cast<int64_t>(N))
        return static_cast<E>(j.get<int64_t>());
    std::string list;
    // The separator is left out while the list is empty, giving for the trigger types:
    // "ObjectAwake", "ButtonClick".
    for (const char* n : names) list += std::string(list.empty() ? "" : ", ") + "\"" + n + "\"";
    throw FieldError{std::string(what) + " is one of " + list + " (or its number)"};
}

}  // namespace

template <>
struct FieldTraits<AdManagerItem> {
    static constexpr const char* name = "ad trigger";
    static void read(AdManagerItem& item, const json& j, LoadContext& c) {
        if (!j.is_object()) throw FieldError{"an ad trigger is {\"_adType\", \"_adTriggerType\", \"_triggerObject\", ...}"};
        static const char* known[] = {"_on", "_googleReferrer", "_adType", "_adTriggerType", "_triggerObject", "_adSceneId", "_explain"};
        // An unknown key is an error, since a misspelt one would otherwise leave its field at the
        // default without a word.
        for (auto& [key, value] : j.items())
            if (std::ranges::find(known, key) == std::end(known)) throw FieldError{"an ad trigger has no field \"" + key + "\""};
        // Reading into a fresh item gives absent fields their defaults, whatever the target held
        // before, and an error in these fields leaves the target as it was.
        AdManagerItem v;
        if (j.contains("_on")) FieldTraits<bool>::read(v._on, j["_on"], c);
        if (j.contains("_googleReferrer")) FieldTraits<bool>::read(v._googleReferrer, j["_googleReferrer"], c);
        if (j.contains("_adType")) v._adType = readEnum<EAdType>(j["_adType"], kAdTypes, "_adType");
        if (j.contains("_adTriggerType"))
            v._adTriggerType = readEnum<EAdTriggerType>(j["_adTriggerType"], kTriggerTypes, "_adTriggerType");
        if (j.contains("_adSceneId")) FieldTraits<std::string>::read(v._adSceneId, j["_adSceneId"], c);
        if (j.contains("_explain")) FieldTraits<std::string>::read(v._explain, j["_explain"], c);
        item = std::move(v);
        // Read last: the reference is filled in later, into the item in its final place.
        if (j.contains("_triggerObject")) FieldTraits<ObjRef>::read(item._triggerObject, j["_triggerObject"], c);
    }
    // Enumerations are written by name, which readEnum takes back. The values index the name
    // tables unchecked, so they must be valid enumerators.
    static json write(const AdManagerItem& v) {
        return json{{"_on", v._on},
                    {"_googleReferrer", v._googleReferrer},
                    {"_adType", kAdTypes[static_cast<size_t>(v._adType)]},
                    {"_adTriggerType", kTriggerTypes[static_cast<size_t>(v._adTriggerType)]},
                    {"_triggerObject", FieldTraits<ObjRef>::write(v._triggerObject)},
                    {"_adSceneId", v._adSceneId},
                    {"_explain", v._explain}};
    }
};

void AdManager::Describe(TypeBuilder<AdManager>& t) { t.field("AdCollection", &AdManager::AdCollection); }

void AdManager::Awake() {
    for (const AdManagerItem& item : AdCollection) {
        Object* target = item._triggerObject.get();
        // An entry without an object is only logged, and the entries after it are still applied.
        if (!target) {
            spdlog::debug("AdManager: the trigger \"{}\" names no object here", item._explain);
            continue;
        }
        auto* control = target->AddComponent<AdEventControl>();
        // These are copies by value, so changing AdCollection after this point does not reach the
        // control. They must all be in place before the control's Start, which reads the switch
        // and the trigger type just once to decide how the ad is started.
        control->_on = item._on;
        control->_googleReferrer = item._googleReferrer;
        control->_adType = item._adType;
        control->_adTriggerType = item._adTriggerType;
        control->_adSceneId = item._adSceneId;
        control->_explain = item._explain;
    }
}

void AdManager::checkObjects(World& world, const FieldOrigins& origins, std::vector<ContentProblem>& problems) {
    for (Object* o : world.sceneOrder()) {
        auto* m = o->GetComponent<AdManager>();
        // The origin tells which file and JSON pointer the list came from. A manager without one
        // is passed over, as a problem could not be tied to a place in the content.
        const FieldOrigins::Origin* at = m ? origins.find(*m, "AdCollection") : nullptr;
        if (!at) continue;
        for (size_t i = 0; i < m->AdCollection.size(); ++i) {
            const AdManagerItem& item = m->AdCollection[i];
            // Builds the pointer of the single entry: the third one ends in "/2", and a missing
            // object is then reported at "/2/_triggerObject".
            std::string entry = at->pointer + "/" + std::to_string(i);
            auto report = [&](std::string pointer, std::string message) {
                ContentProblem p{at->file, std::move(pointer), std::move(message)};
                // A piece's trigger is met once per scene that includes it; it is one mistake.
                if (std::ranges::find(problems, p) == problems.end()) problems.push_back(std::move(p));
            };
            if (!item._triggerObject) report(entry + "/_triggerObject", "the trigger names no object of the scene");
            // An empty scenario is allowed; any other must have the exact length, so "abc" is
            // reported with 3 characters.
            if (!item._adSceneId.empty() && item._adSceneId.size() != AdSettings::kIdentifierLength)
                report(entry + "/_adSceneId", "the scenario \"" + item._adSceneId + "\" has " +
                                                  std::to_string(item._adSceneId.size()) + " characters; an identifier has " +
                                                  std::to_string(AdSettings::kIdentifierLength));
        }
    }
}

}  // namespace tb
