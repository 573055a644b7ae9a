#pragma once
// The texts of "My add-ons" in the five languages of the application; a text may have
// blanks ("{count}", "{size}", "{name}", "{percent}", "{speed}", "{seconds}") that
// Fill replaces.
//
//   std::string line = MyAddonsTexts::Fill(MyAddonsTexts::Get(MyAddonsText::Summary),
//                                          {{"count", "9"}, {"size", "48.2 MB"}});

#include <string>
#include <utility>
#include <vector>

#include "app/localization/LocalizedString.h"

namespace Addons {

enum class MyAddonsText {
    Title,
    MenuButton,
    Summary,
    SummaryOne,
    UpdateAll,
    Empty,
    UpToDate,
    UpdateAvailable,
    Damaged,
    Missing,
    Waiting,
    Downloading,
    Retrying,
    Failed,
    Open,
    Update,
    FetchAgain,
    Delete,
    Cancel,
    ConfirmDelete,
};

namespace MyAddonsTexts {

// The text in every language.
const std::vector<Localization::LocalizedString>& All(MyAddonsText text);
// The text of the current language (English when it has none).
std::string Get(MyAddonsText text);
// The text with each "{key}" replaced by its value.
std::string Fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace MyAddonsTexts

}  // namespace Addons
