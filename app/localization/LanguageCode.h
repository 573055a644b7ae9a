#pragma once
// The platform's numbering of languages. The numbers are stored in the settings and in
// catalogue records, so they must never change.
//
//   Localization::LanguageCode language = Localization::LanguageCode::Russian;
//   int stored = static_cast<int>(language);  // 30

namespace Localization {

enum class LanguageCode : int {
    English = 10,
    French = 14,
    German = 15,
    Indonesian = 20,
    Italian = 21,
    Polish = 27,
    Portuguese = 28,
    Russian = 30,
    Spanish = 34,
};

// True for the numbers above; texts lists and settings hold nothing else.
bool IsKnownLanguageCode(int value);

}  // namespace Localization
