/*
 * Remembers where each component field was last written, keyed by component serial and field name.
 * A second record for the same key replaces the first, and the rising counter orders writes across
 * different fields.
 */
#include "engine/content/FieldOrigins.h"

#include "engine/core/Component.h"

namespace tb {

void FieldOrigins::record(const Component& component, std::string_view field, std::string file, std::string pointer,
                          std::string writer) {
    origins_[{component.serial(), std::string(field)}] = {std::move(file), std::move(pointer), std::move(writer), ++writes_};
}

const FieldOrigins::Origin* FieldOrigins::find(const Component& component, std::string_view field) const {
    auto it = origins_.find(std::pair<uint32_t, std::string>(component.serial(), std::string(field)));
    return it == origins_.end() ? nullptr : &it->second;
}

}  // namespace tb
