// Feeds arbitrary bytes to the texts-file parser. Besides crashes and sanitizer reports
// it checks what the format promises of every accepted file: at most nine blocks with
// distinct languages, and texts that are neither blank nor hold a cut they should have
// been cut at (three line feeds) or a carriage return.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "app/authoring/LocalizedTextsFromFile.h"
#include "engine/core/Exceptions.h"

using EditorScripts::AddonPageScripts::LocalizedTextsFromFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    try {
        const auto texts = LocalizedTextsFromFile::ParseTexts(content);
        std::set<int> languages;
        for (const auto& [language, items] : texts) {
            if (!languages.insert(static_cast<int>(language)).second) __builtin_trap();
            for (const auto& item : items) {
                if (item.find("\n\n\n") != std::string::npos || item.find('\r') != std::string::npos) __builtin_trap();
                if (item.find_first_not_of(" \t\n\v\f") == std::string::npos) __builtin_trap();
            }
        }
        if (texts.size() > 9) __builtin_trap();
        try {
            LocalizedTextsFromFile::GetModName(texts);
            LocalizedTextsFromFile::GetDescription(texts);
        } catch (const Engine::IndexOutOfRangeException&) {
        }
    } catch (const Engine::ArgumentException&) {
    } catch (const Engine::FormatException&) {
    }
    return 0;
}
