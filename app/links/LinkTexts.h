#pragma once
// The messages a link can end in, in the five languages of the application. None
// repeats a part of the link: a link comes from outside, and the message box shows
// its text with rich-text links.
//
//   box.Text()->SetLocales(Links::LinkTexts::All(Links::LinkText::Refused));

#include <vector>

#include "app/localization/LocalizedString.h"

namespace Links {

enum class LinkText {
    Refused,       // not a link this program reads (bad, hostile, too long)
    UnknownAddon,  // an add-on link whose source or file is not in the catalogue
    NoSources,     // a source link, while this version adds no sources
};

namespace LinkTexts {

const std::vector<Localization::LocalizedString>& All(LinkText text);

}  // namespace LinkTexts

}  // namespace Links
