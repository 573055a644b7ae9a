#pragma once
// Reads the values of one ad settings file, keeping the file's name so that every
// refusal says where the bad value is, in the engine's one form of such messages
// (Engine::JsonLocation): "ads/Admob.json: /Keys/BannerAdId: expected a string". The
// file is read by the engine's checking JSON reader (a size cap, a key given twice
// refused). Used by AdSettingsLoader.
//
//   auto reader = AdAssetReader::Open(file, "ads/GeneralAdSettings.json");
//   reader.ExpectObject(reader.Root(), "", {"IsTestAds", "AdCoolDown"});
//   bool test = reader.ReadBool(reader.Root(), "", "IsTestAds", false);
//
// JSON paths are those of Engine::JsonLocation ("/Keys/BannerAdId"); "" is the whole file.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Ads {

class AdAssetReader {
public:
    AdAssetReader(nlohmann::json document, std::string assetPath);
    // Reads and parses the file; AdSettingsException when it cannot be read or is
    // not JSON.
    static AdAssetReader Open(const std::filesystem::path& file, std::string assetPath);

    const nlohmann::json& Root() const { return _document; }
    const std::string& AssetPath() const { return _assetPath; }

    // The value must be an object whose members are all among `known`.
    void ExpectObject(const nlohmann::json& value, const std::string& pointer,
                      std::initializer_list<std::string_view> known) const;

    // The member `key` of `object` (at `pointer`), or nullptr when it is absent.
    // A member set to null counts as absent.
    const nlohmann::json* Member(const nlohmann::json& object, std::string_view key) const;

    bool ReadBool(const nlohmann::json& object, const std::string& pointer, std::string_view key, bool fallback) const;
    double ReadNumber(const nlohmann::json& object, const std::string& pointer, std::string_view key,
                      double fallback) const;
    std::int64_t ReadInteger(const nlohmann::json& object, const std::string& pointer, std::string_view key,
                             std::int64_t fallback, std::int64_t minimum, std::int64_t maximum) const;
    std::string ReadString(const nlohmann::json& object, const std::string& pointer, std::string_view key,
                           std::string fallback = {}) const;

    [[noreturn]] void Fail(const std::string& pointer, const std::string& message) const;
    void Warn(const std::string& pointer, const std::string& message) const;
    // "file: pointer: message" (Engine::JsonLocation::Message; "/" for the whole file).
    std::string Describe(const std::string& pointer, const std::string& message) const;

private:
    nlohmann::json _document;
    std::string _assetPath;
};

}  // namespace Ads
