/*
 * Replaces names in braces within a text by values held in one map for the whole process.
 * ReadAppJson collects the values from app.json but only returns them; they take effect once they
 * are handed to Set, and Fill looks them up at each call. A text filled before Set therefore keeps
 * its blanks until it is filled again.
 */
#include "app/localization/TextBlanks.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneLoadException.h"
#include "engine/scene/SceneLoader.h"

namespace Localization {
namespace {

std::map<std::string, std::string>& TheValues() {
    static std::map<std::string, std::string> values;
    return values;
}

}  // namespace

const std::map<std::string, std::string>& TextBlanks::KeysOfBlanks() {
    static const std::map<std::string, std::string> keys{{"developer", "DeveloperName"},
                                                         {"contact", "ContactEmail"},
                                                         {"date", "PrivacyPolicyDate"},
                                                         {"adNetworkA", "AdNetworkAName"},
                                                         {"adNetworkAPolicy", "AdNetworkAPrivacyPolicy"},
                                                         {"adNetworkB", "AdNetworkBName"},
                                                         {"adNetworkBPolicy", "AdNetworkBPrivacyPolicy"}};
    return keys;
}

// Replaces the whole map: names absent from the new one lose their value. A reference obtained
// from Values stays valid and shows the new contents.
void TextBlanks::Set(std::map<std::string, std::string> values) { TheValues() = std::move(values); }

const std::map<std::string, std::string>& TextBlanks::Values() { return TheValues(); }

// Copies the text in one pass, from one closed pair of braces to the next. In "Published by
// {developer}." open is 13 and close is 23, so the name is the 9 characters from 14, and copying
// goes on at 24 with the full stop. Inserted values are not searched again, so braces inside a
// value stay as they are.
std::string TextBlanks::Fill(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        if (open == std::string::npos) break;
        const std::size_t close = text.find('}', open + 1);
        // An opening brace that is never closed ends the search, and the rest of the text is
        // copied unchanged after the loop.
        if (close == std::string::npos) break;
        out.append(text, at, open - at);
        const auto it = TheValues().find(text.substr(open + 1, close - open - 1));
        if (it != TheValues().end()) {
            out += it->second;
        } else {
            out.append(text, open, close - open + 1);
        }
        at = close + 1;
    }
    out.append(text, at, std::string::npos);
    return out;
}

std::map<std::string, std::string> TextBlanks::ReadAppJson(const std::filesystem::path& assetsFolder) {
    std::map<std::string, std::string> values;
    const std::filesystem::path file = assetsFolder / "app.json";
    std::error_code ignored;
    // With the error code given, exists does not throw; a path that cannot be examined counts as a
    // missing file.
    if (!std::filesystem::exists(file, ignored)) return values;
    const nlohmann::json json = Engine::SceneLoader::ReadJsonFile(file, "app.json");
    if (!json.is_object()) return values;
    for (const auto& [blank, key] : KeysOfBlanks()) {
        auto it = json.find(key);
        // A null counts as an absent key, while an empty string is kept as a value and makes the
        // blank vanish from the text.
        if (it == json.end() || it->is_null()) continue;
        if (!it->is_string()) throw Engine::SceneLoadException("app.json: /" + key + ": expected a string");
        values[blank] = it->get<std::string>();
    }
    return values;
}

}  // namespace Localization
