/*
 * Registers the marker's reason so that content can fill it in.
 */
#include "retention/untranslatedText.h"

#include "engine/core/Fields.h"

namespace tb {

void untranslatedText::Describe(TypeBuilder<untranslatedText>& t) { t.field("reason", &untranslatedText::reason); }

}  // namespace tb
