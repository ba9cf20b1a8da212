/*
 * Simulates an ad network with timed loads, random fill and queued events. Each front end and
 * placement pair has a slot that goes from Idle to Loading and then to Ready or NoFill; showing an
 * ad empties the slot. update() moves loads and the full-screen ad forward, while events wait in
 * pending_ until deliver() runs them. Banner clients keep their own placings and handlers but load
 * through the network's slots under their "banner#N" names. Slots, views and the presentation
 * point into settings_.creatives, so that list must not change while the network lives.
 */
#include "ads/HouseAdNetwork.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace tb {

namespace {

HouseAdNetwork::Fill& fillSetting() {
    // Shared by all networks and independent of their lifetime, so a mode chosen early also
    // governs a network made later.
    static HouseAdNetwork::Fill fill = HouseAdNetwork::Fill::Settings;
    return fill;
}

HouseAdNetwork*& currentNetwork() {
    static HouseAdNetwork* network = nullptr;
    return network;
}

// These names are slot keys and also the formats passed to AdCreative::serves, so changing one
// affects both loading and the choice of creative.
constexpr const char* kInterstitial = "interstitial";
constexpr const char* kRewarded = "rewarded";
constexpr const char* kNative = "native";

}  // namespace

// ---------------------------------------------------------------- the fill, for tests

void HouseAdNetwork::setFillMode(Fill fill) {
    // Stored first, because applyFill() reads the mode back through fillMode().
    fillSetting() = fill;
    if (HouseAdNetwork* n = current()) n->applyFill();
}

HouseAdNetwork::Fill HouseAdNetwork::fillMode() { return fillSetting(); }

std::optional<HouseAdNetwork::Fill> HouseAdNetwork::parseFill(std::string_view name) {
    if (name == "settings") return Fill::Settings;
    if (name == "ready") return Fill::Ready;
    if (name == "none") return Fill::None;
    if (name == "fail") return Fill::Fail;
    return std::nullopt;
}

const char* HouseAdNetwork::fillName(Fill fill) {
    switch (fill) {
    case Fill::Ready: return "ready";
    case Fill::None: return "none";
    case Fill::Fail: return "fail";
    case Fill::Settings: break;
    }
    // Settings leaves the switch by break, so every path returns a name that parseFill() accepts.
    return "settings";
}

HouseAdNetwork* HouseAdNetwork::current() { return currentNetwork(); }

// A change of fill acts at once on what is loading or loaded: "ready" has every ad in hand before
// the next frame, "none" takes away those in hand.
void HouseAdNetwork::applyFill() {
    // Idle slots are left alone, since nothing asked them to load. Under "none" a slot still
    // Loading ends as NoFill when it falls due. finishLoad() adds and removes no slots, so it may
    // run inside this loop.
    for (auto& [key, s] : slots_) {
        if (fillMode() == Fill::None && s.state == Slot::Ready) {
            s.state = Slot::NoFill;
            s.creative = nullptr;
            s.due = now_ + settings_.retrySeconds;
        } else if ((fillMode() == Fill::Ready || fillMode() == Fill::Fail) &&
                   (s.state == Slot::Loading || s.state == Slot::NoFill)) {
            finishLoad(key, s);
        }
    }
}

// ---------------------------------------------------------------- life

HouseAdNetwork::HouseAdNetwork(AdSettings settings, uint64_t seed) : settings_(std::move(settings)), random_(seed) {
    // Made in the body, not in the initializer list: the client adds itself to clients_, which is
    // declared after banner_ and would not be constructed yet.
    banner_ = std::make_unique<HouseBannerClient>(*this, "banner#0");
    currentNetwork() = this;
}

HouseAdNetwork::~HouseAdNetwork() {
    // A newer network may already have registered itself, and its pointer must stay.
    if (currentNetwork() == this) currentNetwork() = nullptr;
    // A client may outlive the network (the second banner's, kept by its front end).
    for (HouseBannerClient* c : clients_) c->network_ = nullptr;
}

BannerClient& HouseAdNetwork::banner() { return *banner_; }

std::unique_ptr<BannerClient> HouseAdNetwork::newBannerClient() {
    // Numbering starts at "banner#1", as "banner#0" belongs to banner(). Numbers are not reused,
    // so a new client cannot pick up an earlier one's slots or events.
    return std::make_unique<HouseBannerClient>(*this, "banner#" + std::to_string(++nextClient_));
}

// ---------------------------------------------------------------- loading

const HouseAdNetwork::Slot* HouseAdNetwork::findSlot(const std::string& frontEnd, const std::string& placement) const {
    // Unlike slot(), a lookup here creates nothing, so asking about a placement does not add it to
    // state().
    auto it = slots_.find({frontEnd, placement});
    return it == slots_.end() ? nullptr : &it->second;
}

std::string HouseAdNetwork::formatOf(const std::string& frontEnd) {
    return frontEnd.starts_with("banner#") ? "banner" : frontEnd;
}

void HouseAdNetwork::startLoad(const SlotKey& key, Slot& s) {
    auto fill = settings_.fill.find(key.second);
    // A load begun at 10 s with a latency of 2 is due at 12. An unlisted placement has no latency
    // and is settled at the next update().
    float latency = fill == settings_.fill.end() ? 0 : fill->second.latency;
    s.state = Slot::Loading;
    s.creative = nullptr;
    s.due = now_ + latency;
    // The forced modes finish within this call, so the slot may already be Ready on return.
    if (fillMode() == Fill::Ready || fillMode() == Fill::Fail) finishLoad(key, s);
}

const AdCreative* HouseAdNetwork::nextCreative(const std::string& format) {
    std::vector<const AdCreative*> serving;
    for (const AdCreative& c : settings_.creatives)
        if (c.serves(format)) serving.push_back(&c);
    // finishLoad() turns null into no fill.
    if (serving.empty()) return nullptr;
    // The counter belongs to the format, so its placements share one rotation. With three serving
    // creatives the picks are 0, 1, 2, then 0 again.
    size_t& next = rotation_[format];
    const AdCreative* chosen = serving[next % serving.size()];
    ++next;
    return chosen;
}

// A placement that is not in the settings, or whose identifier was refused (empty), has no fill.
void HouseAdNetwork::finishLoad(const SlotKey& key, Slot& s) {
    const std::string& placement = key.second;
    auto fill = settings_.fill.find(placement);
    bool filled = false;
    // Fail fills as Ready does, because its failure comes at the show. Both modes serve any named
    // placement, even one the settings do not list. In Settings mode a draw below the fill value
    // brings an ad: 0.7 fills about seven loads in ten. None leaves filled false.
    if (fillMode() == Fill::Ready || fillMode() == Fill::Fail) filled = !placement.empty();
    else if (fillMode() == Fill::Settings && fill != settings_.fill.end())
        filled = std::uniform_real_distribution<float>(0, 1)(random_) < fill->second.fill;
    // The rotation is asked only when there is a fill, so failed loads skip no creative.
    const AdCreative* creative = filled ? nextCreative(formatOf(key.first)) : nullptr;
    if (creative) {
        s.state = Slot::Ready;
        s.creative = creative;
    } else {
        s.state = Slot::NoFill;
        // Only auto-load slots act on this time; others stay NoFill until asked to load again.
        s.due = now_ + settings_.retrySeconds;
    }
    AdEvent event = creative ? AdEvent::Loaded : AdEvent::LoadFailed;
    if (key.first.starts_with("banner#")) queueBanner(key.first, event, placement);
    else queueFormat(key.first == kInterstitial ? AdFormat::Interstitial
                     : key.first == kRewarded   ? AdFormat::Rewarded
                                                : AdFormat::Native,
                     event, placement);
}

void HouseAdNetwork::update(double now, float dt) {
    // Set before the loop, as startLoad() and finishLoad() count their due times from it.
    now_ = now;
    for (auto& [key, s] : slots_) {
        // A slot takes one branch per update: a retry that starts loading here finishes in a later
        // update, even with no latency, unless a forced mode settles it at once.
        if (s.state == Slot::Loading && s.due <= now_) finishLoad(key, s);
        else if (s.state == Slot::NoFill && s.autoLoad && s.due <= now_) startLoad(key, s);
    }
    if (presentation_) {
        // A negative dt cannot rewind the ad, and elapsed stops at length: 29.9 s of 30 plus 0.5
        // gives 30, so the remaining time never falls below zero.
        presentation_->elapsed = std::min(presentation_->elapsed + std::max(dt, 0.f), presentation_->length);
        if (presentation_->format == AdFormat::Rewarded && !presentation_->earned &&
            presentation_->elapsed >= presentation_->length) {
            // The flag keeps VideoEnded to one event per video and later lets close() pay the
            // reward.
            presentation_->earned = true;
            queueFormat(AdFormat::Rewarded, AdEvent::VideoEnded, presentation_->placement);
        }
    }
}

void HouseAdNetwork::deliver() {
    // A handler may queue more (a reward that asks for the next video); those run now too, after.
    while (!pending_.empty()) {
        // Taken off the queue before it runs, so a handler that adds events, or calls deliver()
        // itself, does not meet this one again.
        Notify n = std::move(pending_.front());
        pending_.pop_front();
        n();
    }
}

void HouseAdNetwork::queueFormat(AdFormat format, AdEvent event, const std::string& placement) {
    // The placement is captured by value, because the caller's string may be gone when the event
    // is delivered.
    queue([this, format, event, placement] { notify(format, event, placement); });
}

void HouseAdNetwork::queueBanner(const std::string& frontEnd, AdEvent event, const std::string& placement) {
    // The client is looked up by name at delivery, not held by pointer, since it may be destroyed
    // in the meantime; the event then reaches nobody. An event without a handler is dropped.
    queue([this, frontEnd, event, placement] {
        for (HouseBannerClient* c : clients_)
            if (c->name_ == frontEnd)
                if (auto h = c->handlers_.find(event); h != c->handlers_.end() && h->second) h->second(placement);
    });
}

// ---------------------------------------------------------------- interstitials and rewarded videos

void HouseAdNetwork::autoLoad(const std::string& frontEnd, const std::string& placement) {
    Slot& s = slot(frontEnd, placement);
    s.autoLoad = true;
    // Asking again does not disturb a load under way or an ad in hand, and a NoFill slot waits for
    // its retry in update().
    if (s.state == Slot::Idle) startLoad({frontEnd, placement}, s);
}

bool HouseAdNetwork::ready(const std::string& frontEnd, const std::string& placement) const {
    const Slot* s = findSlot(frontEnd, placement);
    return s && s->state == Slot::Ready;
}

void HouseAdNetwork::autoLoadInterstitial(const std::string& placement) { autoLoad(kInterstitial, placement); }

bool HouseAdNetwork::interstitialReady(const std::string& placement) const { return ready(kInterstitial, placement); }

void HouseAdNetwork::enterInterstitialScenario(const std::string& placement, const std::string& scenario) {
    spdlog::debug("house ads: interstitial {} enters scenario \"{}\"", placement, scenario);
}

void HouseAdNetwork::showInterstitial(const std::string& placement, const AdExtras& extras) {
    present(AdFormat::Interstitial, kInterstitial, placement, extras);
}

void HouseAdNetwork::autoLoadRewarded(const std::string& placement) { autoLoad(kRewarded, placement); }

bool HouseAdNetwork::rewardedReady(const std::string& placement) const { return ready(kRewarded, placement); }

void HouseAdNetwork::showRewarded(const std::string& placement, const AdExtras& extras) {
    present(AdFormat::Rewarded, kRewarded, placement, extras);
}

bool HouseAdNetwork::showFails(const std::string& placement) {
    if (fillMode() == Fill::Fail) return true;
    if (fillMode() != Fill::Settings) return false;
    auto fill = settings_.fill.find(placement);
    // An unlisted placement does not fail here and uses up no random draw.
    return fill != settings_.fill.end() && std::uniform_real_distribution<float>(0, 1)(random_) < fill->second.failure;
}

void HouseAdNetwork::present(AdFormat format, const std::string& frontEnd, const std::string& placement,
                             const AdExtras& extras) {
    // A placement never loaded gets a new Idle slot here and so fails the Ready test below.
    Slot& s = slot(frontEnd, placement);
    AdEvent failed = format == AdFormat::Rewarded ? AdEvent::VideoFailed : AdEvent::ShowFailed;
    // One full-screen ad at a time; a show with nothing loaded shows nothing.
    if (presentation_ || s.state != Slot::Ready || showFails(placement)) {
        queueFormat(format, failed, placement);
        return;
    }
    Presentation p;
    p.format = format;
    p.placement = placement;
    p.scenario = extras.is_object() ? extras.value(adkey::Scenario, std::string()) : std::string();
    p.creative = s.creative;
    p.length = format == AdFormat::Rewarded ? settings_.videoSeconds : settings_.interstitialSeconds;
    presentation_ = p;
    // The ad is used up. update() does not restart Idle slots, so the next auto-load begins in
    // close().
    s.state = Slot::Idle;
    s.creative = nullptr;
    queueFormat(format, format == AdFormat::Rewarded ? AdEvent::VideoStarted : AdEvent::Shown, placement);
}

bool HouseAdNetwork::canClose() const {
    return presentation_ && (presentation_->format == AdFormat::Rewarded || presentation_->elapsed >= presentation_->length);
}

void HouseAdNetwork::close() {
    // canClose() is not checked here; callers acting for the player must ask it first.
    if (!presentation_) return;
    // Copied before the reset, which destroys the original; the events and the reload below still
    // need it.
    Presentation p = *presentation_;
    presentation_.reset();
    // The reward comes before the close, as the game's handlers expect.
    if (p.format == AdFormat::Rewarded && p.earned) queueFormat(AdFormat::Rewarded, AdEvent::RewardEarned, p.placement);
    queueFormat(p.format, AdEvent::Closed, p.placement);
    std::string frontEnd = p.format == AdFormat::Rewarded ? kRewarded : kInterstitial;
    Slot& s = slot(frontEnd, p.placement);
    if (s.autoLoad && s.state == Slot::Idle) startLoad({frontEnd, p.placement}, s);
}

void HouseAdNetwork::skipToEnd() {
    if (!presentation_) return;
    // The full length as dt covers any remainder: 12 s of 30 plus 30 is cut to 30. Going through
    // update() also earns the reward and queues VideoEnded as normal play does, while the clock
    // stays where it was.
    update(now_, presentation_->length);
}

void HouseAdNetwork::finish() {
    // Must come before close(), which pays only an earned video. The events then run VideoEnded,
    // RewardEarned, Closed.
    skipToEnd();
    close();
}

void HouseAdNetwork::click() {
    if (presentation_) queueFormat(presentation_->format, AdEvent::Clicked, presentation_->placement);
}

// ---------------------------------------------------------------- native ads

void HouseAdNetwork::loadNative(const std::string& placement, const AdExtras&) {
    Slot& s = slot(kNative, placement);
    // Native slots are not set to auto-load, so after a failure or a render the caller has to ask
    // again.
    if (s.state != Slot::Ready && s.state != Slot::Loading) startLoad({kNative, placement}, s);
}

bool HouseAdNetwork::nativeReady(const std::string& placement) const { return ready(kNative, placement); }

NativeViewId HouseAdNetwork::createNativeView(const NativeLayout& layout) {
    // Ids start at 1, so 0 never names a view. The view stays out of shownNatives() until it is
    // given a creative.
    views_[++nextView_] = {layout, nullptr};
    return nextView_;
}

void HouseAdNetwork::renderNative(const std::string& placement, NativeViewId view, const AdExtras&) {
    Slot& s = slot(kNative, placement);
    auto v = views_.find(view);
    // With an unknown view or no ad ready nothing changes, and a view keeps the creative it had.
    if (v == views_.end() || s.state != Slot::Ready) return;
    // The ad moves from the slot to the view, so it stays on screen while the slot loads the next
    // one.
    v->second.creative = s.creative;
    s.state = Slot::Idle;
    s.creative = nullptr;
    queueFormat(AdFormat::Native, AdEvent::Impression, placement);
}

void HouseAdNetwork::cleanNative(const std::string&, NativeViewId view) { views_.erase(view); }

std::vector<HouseAdNetwork::ShownNative> HouseAdNetwork::shownNatives() const {
    std::vector<ShownNative> out;
    for (auto& [id, v] : views_)
        if (v.creative) out.push_back({v.layout, v.creative});
    return out;
}

// ---------------------------------------------------------------- banners

std::vector<HouseAdNetwork::ShownBanner> HouseAdNetwork::shownBanners() const {
    std::vector<ShownBanner> out;
    for (HouseBannerClient* c : clients_)
        for (auto& [placement, placed] : c->shown_) {
            // The creative is read from the slot at each call, so a banner placed before its load
            // finishes gains its card without another show.
            const Slot* s = findSlot(c->name_, placement);
            out.push_back({placement, placed.position, placed.rect, s && s->state == Slot::Ready ? s->creative : nullptr});
        }
    return out;
}

void HouseAdNetwork::clickBanner(const std::string& placement) {
    // Every client showing this placement is told, each through its own handlers.
    for (HouseBannerClient* c : clients_)
        if (c->shown_.count(placement)) queueBanner(c->name_, AdEvent::Clicked, placement);
}

HouseBannerClient::HouseBannerClient(HouseAdNetwork& network, std::string name)
    : network_(&network), name_(std::move(name)) {
    // The network holds this as a plain pointer, which the destructor must remove while the
    // network still exists.
    network.clients_.push_back(this);
}

HouseBannerClient::~HouseBannerClient() {
    if (network_) std::erase(network_->clients_, this);
}

void HouseBannerClient::loadBannerAd(const std::string& placement, const std::string&) {
    if (!network_) return;
    HouseAdNetwork::Slot& s = network_->slot(name_, placement);
    // A load under way or an ad in hand is kept; Idle and NoFill slots start a new load.
    if (s.state != HouseAdNetwork::Slot::Ready && s.state != HouseAdNetwork::Slot::Loading)
        network_->startLoad({name_, placement}, s);
}

std::string HouseBannerClient::checkAdStatus(const std::string& placement) {
    const HouseAdNetwork::Slot* s = network_ ? network_->findSlot(name_, placement) : nullptr;
    // A placement never loaded and an Idle slot give the same answer.
    if (!s) return "none";
    switch (s->state) {
    case HouseAdNetwork::Slot::Ready: return "loaded";
    case HouseAdNetwork::Slot::Loading: return "loading";
    case HouseAdNetwork::Slot::NoFill: return "failed";
    case HouseAdNetwork::Slot::Idle: break;
    }
    return "none";
}

std::string HouseBannerClient::getValidAdCaches(const std::string& placement) {
    const HouseAdNetwork::Slot* s = network_ ? network_->findSlot(name_, placement) : nullptr;
    nlohmann::json list = nlohmann::json::array();
    if (s && s->state == HouseAdNetwork::Slot::Ready && s->creative) list.push_back({{"creative", s->creative->name}});
    // The result is JSON text: "[]" when nothing is loaded, otherwise an array with one object
    // naming the creative.
    return list.dump();
}

void HouseBannerClient::showBannerAd(const std::string& placement, const AdRect& rect, const std::string&) {
    // Showing again replaces the earlier placing. It starts no load; that takes loadBannerAd().
    if (!placement.empty()) shown_[placement] = {BannerPosition::Bottom, rect};
}

void HouseBannerClient::showBannerAd(const std::string& placement, BannerPosition position, const std::string&) {
    if (!placement.empty()) shown_[placement] = {position, std::nullopt};
}

// Only the placing goes; the slot keeps its ad, so a later show has it at once.
void HouseBannerClient::hideBannerAd(const std::string& placement) { shown_.erase(placement); }

void HouseBannerClient::cleanBannerAd(const std::string& placement) {
    shown_.erase(placement);
    // Dropping the slot discards its ad or pending load, so the placement starts again from
    // nothing.
    if (network_) network_->slots_.erase({name_, placement});
}

// ---------------------------------------------------------------- the protocol's view

nlohmann::json HouseAdNetwork::state() const {
    using nlohmann::json;
    json ready = json::object();
    for (auto& [key, s] : slots_) {
        // Clients from newBannerClient() are all reported as "secondBanner", whatever their
        // number.
        std::string name = key.first == "banner#0"           ? "banner"
                           : key.first.starts_with("banner#") ? "secondBanner"
                                                              : key.first;
        if (!key.second.empty()) ready[name] = s.state == Slot::Ready;
    }
    json banners = json::array();
    for (const ShownBanner& b : shownBanners())
        banners.push_back({{"placement", b.placement},
                           {"position", b.position == BannerPosition::Top ? "top" : "bottom"},
                           {"loaded", b.creative != nullptr}});
    json natives = json::array();
    // shownNatives() leaves out views without a creative, so the pointer can be followed untested.
    for (const ShownNative& n : shownNatives()) natives.push_back(n.creative->name);
    json out{{"fill", fillName(fillMode())}, {"ready", ready}, {"banners", banners}, {"natives", natives},
             {"showing", nullptr}};
    // Without a full-screen ad "showing" stays null, which differs from an ad whose remaining time
    // is 0.
    if (presentation_) {
        out["showing"] = {{"format", presentation_->format == AdFormat::Rewarded ? "rewarded" : "interstitial"},
                          {"placement", presentation_->placement},
                          {"scenario", presentation_->scenario},
                          {"creative", presentation_->creative ? presentation_->creative->name : ""},
                          {"remaining", presentation_->length - presentation_->elapsed},
                          {"earned", presentation_->earned},
                          {"canClose", canClose()}};
    }
    return out;
}

}  // namespace tb
