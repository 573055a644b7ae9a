#pragma once
// A text in one language, the element of every localized text list (an add-on's name,
// its description). A list names each language at most once.
//
//   std::vector<Localization::LocalizedString> names{{Localization::LanguageCode::English, "Castle"}};

#include <string>

#include "app/localization/LanguageCode.h"

namespace Localization {

struct LocalizedString {
    LanguageCode Language{};
    std::string Item;

    friend bool operator==(const LocalizedString&, const LocalizedString&) = default;
};

}  // namespace Localization
