// Feeds arbitrary bytes to the catalogue reader as a catalogue file (pictures are looked
// up in the bundled assets). Besides crashes and sanitizer reports it checks what an
// accepted catalogue promises: every record has a name, at least one picture, a size
// that reads as a size, and a stored file name that is one safe name. The streaming
// parse that catalogue files are read with must agree with the whole-document parse:
// both accept or both refuse, and the elements it hands out are the list's. The fast
// path of catalogue files, which reads the file a block at a time, must read nothing
// that the general reader refuses, and what it reads must be the general reader's
// records.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/addons/AddonFileName.h"
#include "app/addons/catalogue/Catalogue.h"
#include "app/addons/catalogue/CatalogueFileReader.h"
#include "app/addons/catalogue/CatalogueLoadContext.h"
#include "engine/core/Exceptions.h"
#include "engine/host/Host.h"
#include "engine/scene/SceneLoader.h"

#ifndef AC_SOURCE_DIR
#define AC_SOURCE_DIR "."
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine::Host* host = new Engine::Host({});  // pictures are assets of a host
    (void)host;
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        nlohmann::json whole;
        bool wholeAccepted = true;
        try {
            whole = Engine::SceneLoader::ParseJsonText(text, "catalogue.json");
        } catch (const Engine::Exception&) {
            wholeAccepted = false;
        }
        nlohmann::json streamed;
        nlohmann::json elements = nlohmann::json::array();
        bool streamedAccepted = true;
        try {
            streamed = Engine::SceneLoader::ParseJsonTextStreaming(text, "catalogue.json", "addons",
                                                                   [&](std::size_t index, nlohmann::json& value) {
                                                                       if (index != elements.size()) __builtin_trap();
                                                                       elements.push_back(std::move(value));
                                                                   });
        } catch (const Engine::Exception&) {
            streamedAccepted = false;
        }
        if (wholeAccepted != streamedAccepted) __builtin_trap();
        if (wholeAccepted) {
            if (whole.is_object() && whole.contains("addons") && whole["addons"].is_array())
                streamed["addons"] = std::move(elements);
            else if (!elements.empty())
                __builtin_trap();
            if (streamed != whole) __builtin_trap();
        }
    }
    try {
        const nlohmann::json json = Engine::SceneLoader::ParseJsonText(text, "catalogue.json");
        Addons::CatalogueLoadContext context("catalogue.json", std::filesystem::path(AC_SOURCE_DIR) / "assets");
        for (const auto& record : Addons::Catalogue::Parse(json, context)) {
            if (record->AddonName.empty() || record->Images.empty()) __builtin_trap();
            if (record->FileSize.size() > 12 || record->FileSize.find_first_not_of("0123456789.,") != std::string::npos)
                __builtin_trap();
            const std::string stored = record->IsLoadFromServer
                                           ? AddonFileName::LastPathSegment(record->ServerPathToMod)
                                           : record->ModFileName;
            if (!AddonFileName::IsSafe(stored)) __builtin_trap();
        }
    } catch (const Engine::Exception&) {
    }
    {
        static const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("catalogue_reader_fuzz-" + std::to_string(::getpid()) + ".json");
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));
        const std::filesystem::path assets = std::filesystem::path(AC_SOURCE_DIR) / "assets";
        Addons::CatalogueLoadContext context("catalogue.json", assets);
        auto fast = Addons::ReadCatalogueFile(file, context);
        try {
            if (fast) Addons::Catalogue::Parse(fast->top, context);
        } catch (const Engine::Exception&) {
            fast.reset();
        }
        if (fast) {
            std::vector<Addons::AddonPageDataPtr> general;
            try {
                Addons::CatalogueLoadContext generalContext("catalogue.json", assets);
                general = Addons::Catalogue::Parse(Engine::SceneLoader::ParseJsonText(text, "catalogue.json"),
                                                   generalContext);
            } catch (const Engine::Exception&) {
                __builtin_trap();
            }
            if (general.size() != fast->records.size()) __builtin_trap();
            for (std::size_t i = 0; i < general.size(); ++i) {
                const Addons::AddonPageData& a = *fast->records[i];
                const Addons::AddonPageData& b = *general[i];
                if (a.AddonName != b.AddonName || a.LocalizedDescriptions != b.LocalizedDescriptions ||
                    a.Images.size() != b.Images.size() || a.SupportedVersions != b.SupportedVersions ||
                    a.RewardAdType != b.RewardAdType || a.ModFileName != b.ModFileName || a.FileSize != b.FileSize ||
                    a.IsLoadFromServer != b.IsLoadFromServer || a.ServerPathToMod != b.ServerPathToMod ||
                    a.Sha256 != b.Sha256 || a.Added != b.Added)
                    __builtin_trap();
            }
        }
    }
    return 0;
}
