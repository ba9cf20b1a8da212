#include "opponents/BOT.h"

#include "engine/core/Fields.h"

namespace tb {

void BOT::Describe(TypeBuilder<BOT>& t) {
    t.field("Difficult", &BOT::Difficult);
}

}  // namespace tb
