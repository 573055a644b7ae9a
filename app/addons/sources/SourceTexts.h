#pragma once
// The texts of the sources (their page, the questions and messages of adding and
// removing one, the add-on page's line) in the five languages of the application;
// blanks ("{name}", "{url}", "{fingerprint}", "{count}", "{names}") are filled with
// MyAddonsTexts::Fill.
//
//   std::vector<LocalizedString> question = SourceTexts::Filled(SourceText::ConfirmAdd, {{"url", url}});

#include <string>
#include <utility>
#include <vector>

#include "app/localization/LocalizedString.h"

namespace Addons {

enum class SourceText {
    Title,
    MenuButton,
    Empty,
    ConfirmAdd,
    Added,
    BadAddress,
    BadKey,
    AlreadyThere,
    NoAnswer,
    Unreachable,
    BadSignature,
    BadCatalogue,
    NotStored,
    On,
    Off,
    Refresh,
    SwitchOff,
    SwitchOn,
    Remove,
    ConfirmRemove,
    From,
    AlsoIn,
    NoSuchAddon,
    Adding,
    Summary,
    SummaryOne,
    MainSource,
};

namespace SourceTexts {

const std::vector<Localization::LocalizedString>& All(SourceText text);
// The text of the current language (English when it has none).
std::string Get(SourceText text);
// Every language's text with its blanks filled.
std::vector<Localization::LocalizedString> Filled(SourceText text,
                                                  const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace SourceTexts

}  // namespace Addons
