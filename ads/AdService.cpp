/*
 * Puts the house-ad network behind AdMediation; the caller owns it.
 */
#include "ads/AdService.h"

#include "ads/HouseAdNetwork.h"

namespace tb {

std::unique_ptr<AdMediation> makeAdService(const AdSettings& settings) {
    return std::make_unique<HouseAdNetwork>(settings);
}

}  // namespace tb
