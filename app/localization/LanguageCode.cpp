/*
 * Checks whether a plain number is one of the LanguageCode values.
 */
#include "app/localization/LanguageCode.h"

namespace Localization {

bool IsKnownLanguageCode(int value) {
    // LanguageCode has int as its fixed base, so any int may be cast: 30 matches Russian, while 11
    // matches no case and gives false.
    switch (static_cast<LanguageCode>(value)) {
        case LanguageCode::English:
        case LanguageCode::French:
        case LanguageCode::German:
        case LanguageCode::Indonesian:
        case LanguageCode::Italian:
        case LanguageCode::Polish:
        case LanguageCode::Portuguese:
        case LanguageCode::Russian:
        case LanguageCode::Spanish:
            return true;
    }
    return false;
}

}  // namespace Localization
