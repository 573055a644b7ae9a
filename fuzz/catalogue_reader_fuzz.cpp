// Feeds arbitrary bytes to the catalogue reader as a catalogue file (pictures are looked
// up in the bundled assets). Besides crashes and sanitizer reports it checks what an
// accepted catalogue promises: every record has a name, at least one picture, a size
// that reads as a size, and a stored file name that is one safe name.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/addons/AddonFileName.h"
#include "app/addons/catalogue/Catalogue.h"
#include "app/addons/catalogue/CatalogueLoadContext.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Host.h"
#include "engine/scene/SceneLoader.h"

#ifndef AC_SOURCE_DIR
#define AC_SOURCE_DIR "."
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine::Host* host = new Engine::Host({});  // pictures are assets of a host
    (void)host;
    const std::string text(reinterpret_cast<const char*>(data), size);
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
    return 0;
}
