#pragma once
// Reads an author's localized texts file into the name and description lists of a
// catalogue record. The file holds one block per language:
//
//   en
//
//
//   Castle pack
//
//
//   A castle with towers.
//
//   ---
//   ru
//   ...
//
// Blocks are separated by a blank line and a line of three or more hyphens; inside a
// block, two or more blank lines separate the language code, the name and the
// description (single blank lines stay inside a text).
//
//   using EditorScripts::AddonPageScripts::LocalizedTextsFromFile;
//   auto texts = LocalizedTextsFromFile::GetByLanguage("castle/texts.txt");
//   auto names = LocalizedTextsFromFile::GetModName(texts);          // first text of each block
//   auto descriptions = LocalizedTextsFromFile::GetDescription(texts); // last text of each block

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/localization/LanguageCode.h"
#include "app/localization/LocalizedString.h"

namespace EditorScripts::AddonPageScripts {

// The texts of each language block, in the order of the file. A language occurs once.
using TextsByLanguage = std::vector<std::pair<Localization::LanguageCode, std::vector<std::string>>>;

class LocalizedTextsFromFile {
public:
    // Reads and parses the file. A missing or unreadable file raises the I/O family
    // (FileNotFoundException for a missing one); a bad content raises what ParseTexts does.
    static TextsByLanguage GetByLanguage(const std::filesystem::path& path);

    // Parses the content of a texts file. Raises Engine::ArgumentException with the
    // message "Неизвестный язык " and the lower-cased code for an unknown code, an
    // ArgumentException for a language named in two blocks, and Engine::FormatException
    // for a content that is not UTF-8 text.
    static TextsByLanguage ParseTexts(std::string_view content);

    // (language, first text) per block, in block order; IndexOutOfRangeException for a
    // block without text.
    static std::vector<Localization::LocalizedString> GetModName(const TextsByLanguage& textsByLanguage);

    // (language, last text) per block, in block order; IndexOutOfRangeException for a
    // block without text.
    static std::vector<Localization::LocalizedString> GetDescription(const TextsByLanguage& textsByLanguage);

    // The code a texts file uses for a language ("en" for English).
    static std::string_view CodeOf(Localization::LanguageCode language);
};

}  // namespace EditorScripts::AddonPageScripts
