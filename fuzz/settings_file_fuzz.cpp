// Feeds arbitrary bytes to the settings file's parser. A file it accepts holds integers
// only, and writing those values back and parsing again gives the same values.

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "engine/platform/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto values = Engine::FileSettingsStore::Parse(text);
        nlohmann::json again = nlohmann::json::object();
        for (const auto& [key, value] : values) again[key] = value;
        if (Engine::FileSettingsStore::Parse(again.dump()) != values) __builtin_trap();
    } catch (const Engine::FormatException&) {
    }
    return 0;
}
