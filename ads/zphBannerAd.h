#pragma once

#include "ads/AdMediation.h"

#include <string>

namespace tb {

// The bottom banner, through the service's own banner front end. It asks for one banner when it is
// made; showing it places that banner at the bottom of the screen once it has loaded.
class zphBannerAd {
public:
    zphBannerAd(BannerClient& client, std::string adId);

    // Registers the (empty) load handlers again and asks for a banner as wide as the screen.
    void Load();
    void Show();

    // What both banners ask for: the screen's width by 100 pixels, adaptive to that width and to
    // the screen's orientation.
    static AdExtras loadExtras();

    const std::string mStrAdId;

private:
    BannerClient& client_;
};

}  // namespace tb
