// Feeds arbitrary bytes to the ad settings' readers as one of the four ad settings
// files (the first byte chooses which). A bad file must be refused with
// AdSettingsException, naming the file, and nothing else: no crash, no sanitizer
// report, no library exception escaping (a JSON type error, std::out_of_range, ...).
// The network files the general settings name are the bundled ones.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/ads/settings/AdAssetReader.h"
#include "app/ads/settings/AdSettingsException.h"
#include "app/ads/settings/AdSettingsLoader.h"

#ifndef AC_SOURCE_DIR
#define AC_SOURCE_DIR "."
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const kFiles[] = {"ads/GeneralAdSettings.json", "ads/AdmobParameters.json",
                                         "ads/VantorAdsParameters.json", "ads/ApplovinParameters.json"};
    const char* const file = kFiles[data[0] % 4];
    // Read from a file as the loader reads one, so that the reading's own refusals are
    // explored too.
    static const struct Input {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("ad_asset_reader_fuzz-" + std::to_string(::getpid()) + ".json");
        ~Input() {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } inputFile;
    const std::filesystem::path& input = inputFile.path;
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    }
    std::optional<Ads::AdAssetReader> opened;
    try {
        opened.emplace(Ads::AdAssetReader::Open(input, file));
    } catch (const Ads::AdSettingsException& e) {
        if (std::string(e.what()).rfind(file, 0) != 0) std::abort();
        return 0;
    }
    const Ads::AdAssetReader& reader = *opened;
    // Named files resolve to the bundled ones; any other name to no file.
    Ads::AdSettingsLoader loader([](const std::string& assetPath) {
        const std::filesystem::path assets = std::filesystem::path(AC_SOURCE_DIR) / "assets";
        for (const char* known : kFiles) {
            if (assetPath == known) return assets / known;
        }
        return assets / "ads" / "no such file.json";
    });
    try {
        switch (data[0] % 4) {
            case 0:
                loader.ReadGeneralAdSettings(reader);
                break;
            case 1:
                Ads::AdSettingsLoader::ReadAdmobParameters(reader);
                break;
            case 2:
                Ads::AdSettingsLoader::ReadVantorAdsParameters(reader);
                break;
            default:
                Ads::AdSettingsLoader::ReadApplovinParameters(reader);
                break;
        }
    } catch (const Ads::AdSettingsException& e) {
        if (std::string(e.what()).rfind(file, 0) != 0) std::abort();  // the refusal names the file
    }
    return 0;
}
