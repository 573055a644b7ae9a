#pragma once
// The blanks of configured texts that the application's own configuration fills:
// a text of a TextLocalization whose fillBlanks is on shows "{developer}",
// "{contact}", "{date}", "{adNetworkA}", "{adNetworkAPolicy}", "{adNetworkB}" and
// "{adNetworkBPolicy}" as the values of app.json's "DeveloperName", "ContactEmail",
// "PrivacyPolicyDate", "AdNetworkAName", "AdNetworkAPrivacyPolicy",
// "AdNetworkBName" and "AdNetworkBPrivacyPolicy" (the privacy policy names who
// publishes the application, how to reach them and the ad partners' own policies).
// A name without a value stays as written.
//
//   Localization::TextBlanks::Set({{"developer", "Addon Catalogue"}});
//   Localization::TextBlanks::Fill("Published by {developer}.");   // "Published by Addon Catalogue."

#include <filesystem>
#include <map>
#include <string>

namespace Localization {

class TextBlanks {
public:
    // The blanks and the app.json key of each.
    static const std::map<std::string, std::string>& KeysOfBlanks();

    static void Set(std::map<std::string, std::string> values);
    static const std::map<std::string, std::string>& Values();
    static std::string Fill(const std::string& text);

    // The blanks' values from app.json of an assets folder (a missing file or key
    // leaves that blank unfilled); SceneLoadException for a value that is not text.
    static std::map<std::string, std::string> ReadAppJson(const std::filesystem::path& assetsFolder);
};

}  // namespace Localization
