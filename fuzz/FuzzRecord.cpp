// The weapon record reader on arbitrary texts (a hand-edited profile): a record is read or refused,
// and what is read writes back to the same record.

#include "profile/WeaponRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto record = WeaponRecord::tryParse(text, 32, &why);
    if (!record) return 0;
    auto again = WeaponRecord::tryParse(record->format(), 32, &why);
    if (!again || again->format() != record->format()) std::abort();
    return 0;
}
