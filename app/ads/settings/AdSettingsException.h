#pragma once
// A bad ad settings file: the message names the file (as its path in the assets
// folder), the JSON path of the bad value and what was expected there:
//
//   ads/GeneralAdSettings.json: /AdCoolDown: expected a number

#include "engine/core/Exceptions.h"

namespace Ads {

class AdSettingsException : public Engine::FormatException {
public:
    using Engine::FormatException::FormatException;
};

}  // namespace Ads
