/*
 * Builds profile keys whose names carry a number, such as "ach7" for achievement 7. Each returned
 * key is given its own string.
 */
#include "profile/ProfileKeys.h"

namespace tb::key {

namespace {

BuiltKey<int> intKey(std::string_view prefix, std::string_view number) {
    std::string text(prefix);
    text.append(number);
    return BuiltKey<int>(std::move(text));
}

}  // namespace

BuiltKey<int> skinOwned(int index) { return intKey("s", std::to_string(index)); }
BuiltKey<std::string> record(std::string_view number) { return BuiltKey<std::string>(std::string(number)); }
// The number is text and is kept as written, so "07" and "7" name different keys.
BuiltKey<int> fireLevel(std::string_view number) { return intKey("f", number); }
BuiltKey<int> achievement(int number) { return intKey("ach", std::to_string(number)); }
BuiltKey<int> shopSlot(int slot) { return intKey("weaponShop", std::to_string(slot)); }

}  // namespace tb::key
