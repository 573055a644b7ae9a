/*
 * Wraps one parsed ad settings document and hands out its values with type checks. Open turns the
 * engine's load errors into AdSettingsException, and the typed readers look a member up through
 * Member, use the fallback when it gives nullptr, and otherwise refuse a wrong type through Fail.
 * Fail and Warn share Describe, so errors and warnings read alike. ExpectObject comes first for
 * each object, because the typed readers do not notice unknown names.
 */
#include "app/ads/settings/AdAssetReader.h"

#include <utility>

#include "app/ads/settings/AdSettingsException.h"
#include "engine/core/JsonLocation.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoadException.h"
#include "engine/scene/SceneLoader.h"

namespace Ads {
namespace {

// Ad settings are a few keys and identifiers.
constexpr std::uintmax_t kAdSettingsFileCap = Engine::FileCaps::Settings;

}  // namespace

AdAssetReader::AdAssetReader(nlohmann::json document, std::string assetPath)
    : _document(std::move(document)), _assetPath(std::move(assetPath)) {}

AdAssetReader AdAssetReader::Open(const std::filesystem::path& file, std::string assetPath) {
    nlohmann::json document;
    try {
        document = Engine::SceneLoader::ReadJsonFile(file, assetPath, kAdSettingsFileCap);
    } catch (const Engine::SceneLoadException& e) {
        // A missing or oversized file, a syntax error, a number too large for a double
        // ("1e400") or a key given twice, each with the file's name and where.
        throw AdSettingsException(e.what());
    }
    // The path is moved only now, because the read above still needs it for its messages.
    return AdAssetReader(std::move(document), std::move(assetPath));
}

std::string AdAssetReader::Describe(const std::string& pointer, const std::string& message) const {
    return Engine::JsonLocation::Message(_assetPath, pointer, message);
}

void AdAssetReader::Fail(const std::string& pointer, const std::string& message) const {
    throw AdSettingsException(Describe(pointer, message));
}

void AdAssetReader::Warn(const std::string& pointer, const std::string& message) const {
    Engine::Log::Warning("{}", Describe(pointer, message));
}

// Stops at the first unknown name. The check looks at names alone, so an unknown member is refused
// even when its value is null.
void AdAssetReader::ExpectObject(const nlohmann::json& value, const std::string& pointer,
                                 std::initializer_list<std::string_view> known) const {
    if (!value.is_object()) Fail(pointer, "expected an object");
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        bool isKnown = false;
        for (std::string_view name : known) isKnown = isKnown || name == key;
        if (isKnown) continue;
        // A misspelt name would otherwise quietly leave its default in place.
        std::string names;
        for (std::string_view name : known) {
            if (!names.empty()) names += ", ";
            names += name;
        }
        Fail(Engine::JsonLocation::Join(pointer, key), "unknown property; expected one of " + names);
    }
}

// The pointer refers into the given object, so it must not outlive the document that holds it.
const nlohmann::json* AdAssetReader::Member(const nlohmann::json& object, std::string_view key) const {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

bool AdAssetReader::ReadBool(const nlohmann::json& object, const std::string& pointer, std::string_view key,
                             bool fallback) const {
    const nlohmann::json* value = Member(object, key);
    if (!value) return fallback;
    if (!value->is_boolean()) Fail(Engine::JsonLocation::Join(pointer, key), "expected a boolean");
    return value->get<bool>();
}

double AdAssetReader::ReadNumber(const nlohmann::json& object, const std::string& pointer, std::string_view key,
                                 double fallback) const {
    const nlohmann::json* value = Member(object, key);
    if (!value) return fallback;
    // Integers pass as well: a cool-down written as 5 is read as 5.0.
    if (!value->is_number()) Fail(Engine::JsonLocation::Join(pointer, key), "expected a number");
    return value->get<double>();
}

// The bounds apply to values from the file; the fallback is returned as given.
std::int64_t AdAssetReader::ReadInteger(const nlohmann::json& object, const std::string& pointer, std::string_view key,
                                        std::int64_t fallback, std::int64_t minimum, std::int64_t maximum) const {
    const nlohmann::json* value = Member(object, key);
    if (!value) return fallback;
    const std::string expected =
        "expected an integer from " + std::to_string(minimum) + " to " + std::to_string(maximum);
    // The JSON library keeps non-negative integers it parses as unsigned. Comparing them as
    // unsigned stops a value above the signed 64-bit range from turning negative in the cast: with
    // a maximum of 2147483647, 3000000000 is refused here.
    if (value->is_number_unsigned()) {
        const auto v = value->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(maximum)) Fail(Engine::JsonLocation::Join(pointer, key), expected);
        return static_cast<std::int64_t>(v);
    }
    // A number written with a fraction or exponent is stored as floating point, so even 3.0 is
    // refused.
    if (!value->is_number_integer()) Fail(Engine::JsonLocation::Join(pointer, key), expected);
    const auto v = value->get<std::int64_t>();
    // Negative values arrive here: -1 with a minimum of 0 is refused.
    if (v < minimum || v > maximum) Fail(Engine::JsonLocation::Join(pointer, key), expected);
    return v;
}

std::string AdAssetReader::ReadString(const nlohmann::json& object, const std::string& pointer, std::string_view key,
                                      std::string fallback) const {
    const nlohmann::json* value = Member(object, key);
    if (!value) return fallback;
    // Numbers are not converted to text: an identifier written as 1234567 without quotes is
    // refused.
    if (!value->is_string()) Fail(Engine::JsonLocation::Join(pointer, key), "expected a string");
    return value->get<std::string>();
}

}  // namespace Ads
