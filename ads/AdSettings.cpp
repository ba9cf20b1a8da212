/*
 * Builds AdSettings from the ads settings document and the creative files, collecting problems
 * instead of stopping at the first one. AdSettings::read runs readSettingsFile and then
 * readCreatives, and both check values through a Reader that adds the file and JSON pointer to
 * each report. A setting of the wrong type or range falls back to empty or to its default, while a
 * creative with any problem is dropped whole. The package name and store address are kept as
 * written, and storePage checks them again when the page is asked for.
 */
#include "ads/AdSettings.h"

#include "engine/content/ContentDb.h"
#include "engine/core/Fields.h"

#include <algorithm>
#include <filesystem>

namespace tb {

namespace {

// Typed access to the members of one JSON document. It holds references only, so the file name and
// the problem list must outlive it.
struct Reader {
    const std::string& file;
    std::vector<ContentProblem>& problems;

    void problem(const std::string& pointer, const std::string& message) { problems.push_back({file, pointer, message}); }

    // Null stands both for a missing key and for a parent that is no object. The result points
    // into obj and is valid only as long as that document is. A JSON null counts as present, so
    // the callers report it as a wrong type.
    const json* member(const json& obj, const char* key, const std::string& at) {
        if (!obj.is_object() || !obj.contains(key)) return nullptr;
        return &obj[key];
    }
    // A 14-character identifier, or empty where that is allowed; a wrong one is reported and read as empty.
    std::string identifier(const json& obj, const char* key, const std::string& at, bool mayBeEmpty) {
        std::string pointer = at + "/" + key;
        const json* v = member(obj, key, at);
        if (!v) {
            if (!mayBeEmpty) problem(pointer, "missing: a " + std::to_string(AdSettings::kIdentifierLength) + "-character identifier");
            return "";
        }
        if (!v->is_string()) {
            problem(pointer, "expected a text");
            return "";
        }
        std::string id = v->get<std::string>();
        // An empty identifier passes silently only where it is optional; a required one goes on to
        // the length check and is reported as having 0 characters.
        if (id.empty() && mayBeEmpty) return id;
        if (id.size() != AdSettings::kIdentifierLength) {
            problem(pointer, "\"" + id + "\" has " + std::to_string(id.size()) + " characters; an identifier has " +
                                 std::to_string(AdSettings::kIdentifierLength) + "; this placement gets no ads");
            return "";
        }
        return id;
    }
    std::string text(const json& obj, const char* key, const std::string& at, bool required) {
        const json* v = member(obj, key, at);
        if (!v) {
            if (required) problem(at + "/" + key, "missing: a text");
            return "";
        }
        // A required text that is empty is reported like one of the wrong type, while an optional
        // one may be empty.
        if (!v->is_string() || (required && v->get<std::string>().empty())) {
            problem(at + "/" + key, "expected a text that is not empty");
            return "";
        }
        return v->get<std::string>();
    }
    float number(const json& obj, const char* key, const std::string& at, float fallback, float low, float high) {
        const json* v = member(obj, key, at);
        if (!v) return fallback;
        // A value out of range is replaced by the fallback, not clamped to the nearest bound: a
        // top strip of 200 with the range 0 to 144 becomes 0, not 144.
        if (!v->is_number() || v->get<double>() < low || v->get<double>() > high) {
            problem(at + "/" + key, "expected a number from " + fmt(low) + " to " + fmt(high));
            return fallback;
        }
        return v->get<float>();
    }
    static std::string fmt(float v) {
        // to_string writes six decimals, so 144 starts as "144.000000", loses its zeros to become
        // "144." and then the dot. The dot stops the first step, which keeps the zeros of a whole
        // number such as 600.
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
};

constexpr const char* kFormats[] = {"banner", "interstitial", "rewarded", "native"};

void readCreative(const ContentDb& content, const std::string& file, std::vector<ContentProblem>& problems,
                  std::vector<AdCreative>& out) {
    std::unique_ptr<json> doc = readJsonFile(file, problems);
    // Without a document there is nothing to check; readJsonFile was given the problem list
    // itself.
    if (!doc) return;
    Reader r{file, problems};
    if (!doc->is_object()) {
        r.problem("", "a creative is a JSON object");
        return;
    }
    // The count taken here is compared at the end to see whether this file added a problem.
    // Reading goes on after a mistake, so one pass reports everything wrong with the card.
    size_t before = problems.size();
    AdCreative c;
    c.file = file;
    c.name = r.text(*doc, "creative", "", true);
    const json* formats = r.member(*doc, "formats", "");
    if (!formats || !formats->is_array() || formats->empty()) {
        r.problem("/formats", "expected a list of \"banner\", \"interstitial\", \"rewarded\", \"native\"");
    } else {
        for (size_t i = 0; i < formats->size(); ++i) {
            const json& f = (*formats)[i];
            // The string test has to come first, because get<std::string>() throws on any other
            // JSON type.
            bool known = f.is_string() && std::ranges::find(kFormats, f.get<std::string>()) != std::end(kFormats);
            if (!known) r.problem("/formats/" + std::to_string(i), "expected \"banner\", \"interstitial\", \"rewarded\" or \"native\"");
            else c.formats.push_back(f.get<std::string>());
        }
    }
    // Every text a player reads has its Russian form beside it.
    c.title = r.text(*doc, "title", "", true);
    c.titleRus = r.text(*doc, "titleRus", "", true);
    c.text = r.text(*doc, "text", "", true);
    c.textRus = r.text(*doc, "textRus", "", true);
    c.action = r.text(*doc, "action", "", true);
    c.actionRus = r.text(*doc, "actionRus", "", true);
    // Each key is paired with the address of the field it fills, so both sprite names go through
    // the same checks. An empty name was already reported by text and skips the sprite lookup,
    // which would report it a second time.
    for (auto [key, field] : {std::pair{"picture", &c.picture}, std::pair{"icon", &c.icon}}) {
        *field = r.text(*doc, key, "", true);
        if (!field->empty() && !content.hasSprite(*field))
            r.problem(std::string("/") + key, "no sprite named \"" + *field + "\" under sprites/; the creative is not shown");
    }
    // The colour is optional: without one the card keeps its default, but one that cannot be
    // parsed costs the whole card.
    if (const json* color = r.member(*doc, "color", "")) {
        if (auto parsed = parseColor(*color)) c.color = *parsed;
        else r.problem("/color", "expected a colour such as \"#2a3b8f\"");
    }
    // The list may already hold problems of other files, so the size is compared with the earlier
    // count and not with zero: 3 before and 3 now keeps the card, 4 now drops it.
    if (problems.size() == before) out.push_back(std::move(c));
}

}  // namespace

bool AdCreative::serves(std::string_view format) const { return std::ranges::find(formats, format) != formats.end(); }

namespace {
void readSettingsFile(const ContentDb& content, std::vector<ContentProblem>& problems, AdSettings& s) {
    // The path serves the reports and the existence test below; the document itself comes from
    // ContentDb, already parsed.
    std::string file = content.dir("settings") + "/" + AdSettings::kSettingsName + ".json";
    Reader r{file, problems};
    const json* doc = content.settings(AdSettings::kSettingsName);
    if (!doc) {
        std::error_code ec;
        // A file that does not parse was reported when the content was read.
        if (!std::filesystem::exists(file, ec)) r.problem("", "missing: the ads' placements and the house-ad network's settings; no ad is shown");
        return;
    }
    if (!doc->is_object()) {
        r.problem("", "expected a JSON object; no ad is shown");
        return;
    }
    const json empty = json::object();
    // An absent section reads as an empty object and is not reported itself; its required members
    // are. Without "placements" there are four reports, one for each required identifier, and none
    // for the optional topBanner.
    auto section = [&](const char* key) -> const json& {
        const json* v = r.member(*doc, key, "");
        if (v && !v->is_object()) r.problem(std::string("/") + key, "expected a JSON object");
        return v && v->is_object() ? *v : empty;
    };
    const json& p = section("placements");
    s.placements.banner = r.identifier(p, "banner", "/placements", false);
    s.placements.interstitial = r.identifier(p, "interstitial", "/placements", false);
    s.placements.rewarded = r.identifier(p, "rewarded", "/placements", false);
    s.placements.native = r.identifier(p, "native", "/placements", false);
    s.placements.topBanner = r.identifier(p, "topBanner", "/placements", true);
    const json& sc = section("scenarios");
    s.scenarios.exitDialog = r.identifier(sc, "exitDialog", "/scenarios", true);
    s.scenarios.menuPlay = r.identifier(sc, "menuPlay", "/scenarios", true);
    s.scenarios.menuComplete = r.identifier(sc, "menuComplete", "/scenarios", true);
    s.scenarios.menuFailed = r.identifier(sc, "menuFailed", "/scenarios", true);

    const json& promoted = section("promotedGame");
    s.promotedPackage = r.text(promoted, "package", "/promotedGame", true);
    // An empty name was already reported by text, so only a filled one is tested here.
    if (!s.promotedPackage.empty() && !AdSettings::validPackageName(s.promotedPackage))
        r.problem("/promotedGame/package", "\"" + s.promotedPackage +
                                               "\" is no package name: letters, digits, underscores and dots only");
    s.storeAddress = r.text(promoted, "store", "/promotedGame", true);
    std::string why;
    // storePage refuses a bad package name as well, so the last condition keeps that mistake from
    // being reported a second time under the store's pointer.
    if (!s.storeAddress.empty() && s.storePage(why).empty() && AdSettings::validPackageName(s.promotedPackage))
        r.problem("/promotedGame/store", why);

    const json& strips = section("bannerStrips");
    s.stripTop = r.number(strips, "top", "/bannerStrips", 0, 0, 144);
    s.stripBottom = r.number(strips, "bottom", "/bannerStrips", 0, 0, 144);

    const json& timing = section("timing");
    // Passing the current value as the fallback keeps the default from the struct: an absent
    // videoSeconds, or one of 500, leaves 10.
    s.videoSeconds = r.number(timing, "videoSeconds", "/timing", s.videoSeconds, 1, 120);
    s.interstitialSeconds = r.number(timing, "interstitialSeconds", "/timing", s.interstitialSeconds, 0, 60);
    s.retrySeconds = r.number(timing, "retrySeconds", "/timing", s.retrySeconds, 0.1f, 600);

    const json& fill = section("network");
    for (auto& [id, entry] : fill.items()) {
        // The identifier is a free key of the file and may hold "/" or "~", which have a meaning
        // of their own in a JSON pointer, hence the escaping.
        std::string at = "/network/" + escapePointer(id);
        if (id.size() != AdSettings::kIdentifierLength) {
            r.problem(at, "\"" + id + "\" is no " + std::to_string(AdSettings::kIdentifierLength) + "-character placement identifier");
            // A bad entry is skipped alone; the remaining placements are still read.
            continue;
        }
        if (!entry.is_object()) {
            r.problem(at, "expected {\"latency\": seconds, \"fill\": 0..1, \"failure\": 0..1}");
            continue;
        }
        PlacementFill f;
        // A wrong or absent number takes the default of PlacementFill and the entry is still
        // stored, so an empty object gives a latency of 1, a fill of 1 and a failure of 0.
        f.latency = r.number(entry, "latency", at, f.latency, 0, 600);
        f.fill = r.number(entry, "fill", at, f.fill, 0, 1);
        f.failure = r.number(entry, "failure", at, f.failure, 0, 1);
        s.fill[id] = f;
    }
}

void readCreatives(const ContentDb& content, std::vector<ContentProblem>& problems, std::vector<AdCreative>& out) {
    std::error_code ec;
    std::vector<std::string> files;
    // With the error code a missing folder gives an empty range instead of an exception, so the
    // game simply has no creatives.
    for (auto& e : std::filesystem::directory_iterator(content.dir("ads"), ec))
        if (e.path().extension() == ".json") files.push_back(e.path().string());
    // Directory order is unspecified; sorting gives the creatives and their problems the same
    // order on every machine.
    std::ranges::sort(files);
    for (auto& f : files) readCreative(content, f, problems, out);
}
}  // namespace

// Problems are appended to what the caller's list already holds. The creatives are read even when
// the settings file is missing, so their mistakes show up in the same run.
AdSettings AdSettings::read(const ContentDb& content, std::vector<ContentProblem>& problems) {
    AdSettings s;
    readSettingsFile(content, problems, s);
    readCreatives(content, problems, s.creatives);
    return s;
}

bool AdSettings::validPackageName(std::string_view name) {
    // all_of is true for an empty range, hence the separate test for an empty name. The
    // spelled-out ranges do not depend on the locale, as isalnum would: "a.b_1" passes, "a?b" does
    // not.
    return !name.empty() && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    });
}

std::string AdSettings::storePage(std::string& why) const {
    // Tested on every call, because read reports a bad name or address but leaves it in the
    // settings. On success why is left unchanged.
    if (!validPackageName(promotedPackage)) {
        why = "the promoted game's package name \"" + promotedPackage +
              "\" is refused: letters, digits, underscores and dots only";
        return "";
    }
    // The store's own address: https, a host and nothing after it.
    constexpr std::string_view scheme = "https://";
    std::string_view host = storeAddress;
    bool hostOk = host.starts_with(scheme) && host.size() > scheme.size() &&
                  std::ranges::all_of(host.substr(scheme.size()), [](char c) {
                      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                             c == '.';
                  });
    if (!hostOk) {
        why = "the store's address \"" + storeAddress + "\" is refused: https:// and a host name, nothing after it";
        return "";
    }
    // Joined without escaping, which works because the checks above leave no character in either
    // part that would need it.
    return storeAddress + "/store/apps/details?id=" + promotedPackage;
}

}  // namespace tb
