/*
 * Applies one "ads" command to the house-ad network and writes the resulting state into the reply.
 * The steps run in a fixed order: a new fill mode, then an action on the full-screen ad, then the
 * state, so the reply shows what both did. Bad values throw before their own step acts.
 */
#include "ads/AdsCommand.h"

#include "ads/HouseAdNetwork.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tb {

void adsCommand(const nlohmann::json& cmd, World&, nlohmann::json& reply) {
    if (cmd.contains("fill")) {
        // Indexing a const json by a missing key is not allowed, hence the contains() test first.
        const auto& f = cmd["fill"];
        auto fill = f.is_string() ? HouseAdNetwork::parseFill(f.get<std::string>()) : std::nullopt;
        if (!fill) throw std::runtime_error("\"fill\" is \"ready\", \"none\", \"fail\" or \"settings\"");
        // The mode is kept outside any network, so it can be set before one exists.
        HouseAdNetwork::setFillMode(*fill);
    }
    HouseAdNetwork* network = HouseAdNetwork::current();
    if (cmd.contains("video")) {
        const auto& v = cmd["video"];
        std::string what = v.is_string() ? v.get<std::string>() : "";
        if (what != "finish" && what != "close" && what != "skip")
            throw std::runtime_error("\"video\" is \"finish\", \"close\" or \"skip\"");
        if (!network || !network->presenting()) throw std::runtime_error("no ad is on the screen");
        // As the player's close control would: an interstitial whose time has not run stays.
        if (what == "close" && !network->canClose()) throw std::runtime_error("this ad cannot be closed yet");
        // The ad's state changes at once, but the game's handlers hear of it only at the network's
        // next deliver().
        if (what == "finish") network->finish();
        else if (what == "skip") network->skipToEnd();
        else network->close();
    }
    if (network) {
        reply["ads"] = network->state();
    } else {
        reply["ads"] = {{"fill", HouseAdNetwork::fillName(HouseAdNetwork::fillMode())}, {"network", false}};
    }
}

}  // namespace tb
