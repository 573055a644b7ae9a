#pragma once
// The process-wide services of the desktop application, set up in one place and in
// the order they rely on each other, before the program starts its host:
//
//   1. the product's names (data folder, log, messages, window title, user agent);
//   2. the catalogue: a file given on the command line instead of the bundled one,
//      and the address and key of a served catalogue (command line over app.json);
//   3. the app store's address for rate-us;
//   4. the ad and consent SDK stand-ins' profile (given, bundled, or none) with the
//      pictures of their native ads;
//   5. the desktop's substitutes for the Android side: the file opener and the
//      native alert.
//
//   ProcessServices::SetProduct();                        // before anything logs
//   ProcessServices services = ProcessServices::Wire(choices);   // throws Engine::Exception
//   return Engine::Program::Main(options, hooks);         // `services` outlives it

#include <filesystem>
#include <memory>
#include <string>

namespace AndroidSide {
class DesktopNativeAlert;
}

struct ProcessChoices {
    std::filesystem::path assets;    // the assets folder (app.json, ads/)
    std::string catalogue;           // a catalogue file; empty: the bundled one
    std::string catalogueUrl;        // empty: CatalogueUrl of app.json
    std::string cataloguePublicKey;  // empty: CataloguePublicKey of app.json
    std::string storeHost;           // empty: the default store
    std::string adsProfile;          // empty: ads/profile.json of the assets, or no ads
    std::string opener = "xdg-open";
};

class ProcessServices {
public:
    static void SetProduct();
    // Steps 2 to 5; bad input (an unreadable catalogue setting or ads profile) throws.
    static ProcessServices Wire(const ProcessChoices& choices);

private:
    std::shared_ptr<AndroidSide::DesktopNativeAlert> _alert;
};
