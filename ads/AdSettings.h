#pragma once

#include "engine/content/ContentProblem.h"
#include "engine/core/Color.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

class ContentDb;

// Placement identifiers of the ad units; the service knows ads by them. 14 characters each; an
// empty one has no ads (the top banner's, unless the settings give it one).
struct AdPlacements {
    std::string banner, interstitial, rewarded, native, topBanner;
};

// Scenario identifiers the game hands to the service with a show, 14 characters each.
struct AdScenarios {
    std::string exitDialog, menuPlay, menuComplete, menuFailed;
};

// How the house-ad network serves one placement: seconds of real time a load takes, the share of
// loads that bring an ad (else "no fill") and the share of shows that fail.
struct PlacementFill {
    float latency = 1;
    float fill = 1;
    float failure = 0;
};

// One of the game's own promotional cards (content/ads/NAME.json), shown by the house-ad network.
struct AdCreative {
    std::string name, file;
    std::vector<std::string> formats;   // "banner", "interstitial", "rewarded", "native"
    std::string title, titleRus, text, textRus, action, actionRus;
    std::string picture, icon;          // sprite names
    Color color{0.16f, 0.23f, 0.5f, 1};  // the card's own colour
    bool serves(std::string_view format) const;
};

// content/settings/ads.json and the creatives under content/ads/, read once. Each problem names the
// file and the JSON pointer; what is wrong is left out, so at run time a placement whose
// identifier is wrong, or that has no creative to show, simply has no fill.
struct AdSettings {
    static constexpr const char* kSettingsName = "ads";
    static constexpr size_t kIdentifierLength = 14;

    AdPlacements placements;
    AdScenarios scenarios;
    std::string promotedPackage;   // the promoted game's package name, for its store page
    std::string storeAddress;      // "https://host" of the store; the page is <store>/store/apps/details?id=<package>
    // Reference UI pixels (720 to the screen's height) the banners take at the top and bottom. The
    // screens' layouts leave these strips free; code that places a HUD reads them here.
    float stripTop = 0, stripBottom = 0;
    std::map<std::string, PlacementFill> fill;   // by placement identifier; none: no fill
    float videoSeconds = 10;          // a rewarded video's length
    float interstitialSeconds = 4;    // until an interstitial may be closed
    float retrySeconds = 8;           // until the network loads again after no fill
    std::vector<AdCreative> creatives;

    static AdSettings read(const ContentDb& content, std::vector<ContentProblem>& problems);
    // Letters, digits, underscores and dots only, and not empty: nothing that could change what
    // the store page's address asks for ("/", "?", "&", "#", spaces).
    static bool validPackageName(std::string_view name);
    // The promoted game's store page, or empty (and why) when the settings do not make a safe one.
    std::string storePage(std::string& why) const;
};

}  // namespace tb
