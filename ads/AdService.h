#pragma once

#include <memory>

namespace tb {

class AdMediation;
struct AdSettings;

// The ad service this build runs on, made by the global manager when it is created. The desktop
// build has its house-ad network; a phone build returns its SDK's service here (README, "Ads").
std::unique_ptr<AdMediation> makeAdService(const AdSettings& settings);

}  // namespace tb
