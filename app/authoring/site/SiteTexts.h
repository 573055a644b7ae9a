#pragma once
// The web catalogue's own texts (its chrome: headings, buttons, labels) in the five
// interface languages of the application, in the order of the language switch. The
// texts the application already shows (the kind chips, "Search", "No add-ons found",
// "Supported versions") are the application's own words.
//
//   for (const Authoring::Site::SiteLanguage& language : Authoring::Site::SiteLanguages())
//       page += language.texts.download;   // "Download", "Скачать", ...

#include <span>
#include <string>

#include "app/addons/list/AddonKind.h"
#include "app/localization/LanguageCode.h"

namespace Authoring::Site {

struct SiteTextSet {
    const char* heading;       // the index's heading and the title of its pages
    const char* search;        // the search field's label
    const char* allKinds;      // the chip that shows every kind
    const char* kindsLabel;    // the name of the row of chips, for screen readers
    const char* kindChips[4];  // by AddonKind: the chips' texts, as the application's
    const char* kindNames[4];  // by AddonKind: the kind of one add-on, on its card
    const char* noneFound;     // when a search or a chip leaves nothing
    const char* found;         // "{n}" is the number of add-ons found
    const char* showMore;      // shows the next results of a search
    const char* supportedVersions;
    const char* download;
    const char* openInApp;
    const char* size;
    const char* bytes;      // after a number of bytes
    const char* megabytes;  // after a size in megabytes
    const char* allAddons;  // the add-on page's way back to the index
    const char* pages;      // the name of the page links, for screen readers
    const char* previous;
    const char* next;
    const char* page;       // "{n}": the number of one page of the index
    const char* picture;    // "{name}" and "{n}": the text of an add-on's picture
    const char* language;   // the name of the language switch, for screen readers
    const char* thousands;  // the digit group separator of the language
};

struct SiteLanguage {
    Localization::LanguageCode code;
    const char* tag;   // the BCP 47 tag, and the folder of the language's pages
    const char* name;  // in the language itself
    SiteTextSet texts;
};

// English first: the fallback of a record without texts in a language, and the
// language of the root page when the browser names none of the five.
std::span<const SiteLanguage> SiteLanguages();

// "{n}" (and "{name}") replaced in one of the texts above.
std::string FillIn(const char* text, const std::string& n, const std::string& name = {});

// 1234567 as "1,234,567" with the language's separator.
std::string GroupDigits(unsigned long long value, const char* separator);

}  // namespace Authoring::Site
