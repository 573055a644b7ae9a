#pragma once
// Network B's configuration asset (ads/VantorAdsParameters.json):
//
//   {"GameId": "1234567"}
//
// Network B addresses its ads by fixed placements, so the application's
// identifier at the network is all it needs.

#include <string>
#include <utility>

namespace Ads {

class VantorAdsParameters {
public:
    VantorAdsParameters() = default;
    explicit VantorAdsParameters(std::string gameId) : _gameId(std::move(gameId)) {}

    const std::string& GameId() const { return _gameId; }

private:
    std::string _gameId;
};

}  // namespace Ads
