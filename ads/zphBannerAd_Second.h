#pragma once

#include <string>

namespace tb {

// The top banner: the bottom banner's twin over the game's own front end SecondBannerAd, whose
// client is independent of the service's own, so both banners can be loaded and placed at once.
class zphBannerAd_Second {
public:
    explicit zphBannerAd_Second(std::string adId);

    void Load();
    void Show();

    const std::string mStrAdId;
};

}  // namespace tb
