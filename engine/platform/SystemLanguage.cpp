/*
 * Picks a SystemLanguage from the leading letters of a locale name: they are lowercased and looked
 * up in a fixed table, and whatever follows them has no influence.
 */
#include "engine/platform/SystemLanguage.h"

#include <cctype>
#include <string>
#include <utility>

namespace Engine {

SystemLanguage LanguageFromLocale(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        // The first character that is not a letter ends the code: "de_DE.UTF-8" gives "de" and so
        // German, "pt-BR" gives "pt". An empty locale, or one that starts with another character,
        // leaves the code empty, which matches no entry.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    static const std::pair<const char*, SystemLanguage> table[] = {
        {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
        {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
        {"zh", SystemLanguage::Chinese},    {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
        {"nl", SystemLanguage::Dutch},      {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},
        {"fo", SystemLanguage::Faroese},    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},
        {"de", SystemLanguage::German},     {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
        {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian},
        {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
        {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian}, {"nb", SystemLanguage::Norwegian},
        {"no", SystemLanguage::Norwegian},  {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese},
        {"ro", SystemLanguage::Romanian},   {"ru", SystemLanguage::Russian},    {"sh", SystemLanguage::SerboCroatian},
        {"sk", SystemLanguage::Slovak},     {"sl", SystemLanguage::Slovenian},  {"es", SystemLanguage::Spanish},
        {"sv", SystemLanguage::Swedish},    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},
        {"uk", SystemLanguage::Ukrainian},  {"vi", SystemLanguage::Vietnamese},
    };
    // The whole code must match, so "fil" is not taken for "fi". Two codes may share a language,
    // as "nb" and "no" do.
    for (const auto& [name, language] : table)
        if (code == name) return language;
    // Also the result for names that are no language, such as "C" or "POSIX".
    return SystemLanguage::Unknown;
}

}  // namespace Engine
