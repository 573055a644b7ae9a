#pragma once
// Writing catalogue data into HTML, JSON and addresses without letting it change
// their structure: every text of a record is escaped, every name of a record that
// becomes part of an address is percent-encoded, and a name that becomes a file of
// the site is reduced to one plain path segment.
//
//   page += "<h1>" + Html::Escape(name) + "</h1>";                 // "<b>" shows as text
//   page += "<a href=\"files/" + Html::Escape(Html::EncodeSegment(file)) + "\">";
//   Html::PlainSegment("../../etc/passwd")                          // "_._.._etc_passwd"

#include <string>
#include <string_view>

namespace Authoring::Site::Html {

// Text for element content and quoted attribute values: & < > " ' as character
// references, control characters other than tab and line breaks dropped (HTML
// forbids them).
std::string Escape(std::string_view text);
void AppendEscaped(std::string& out, std::string_view text);

// One path segment of a relative address: every byte but A-Z a-z 0-9 - . _ ~ as %XX,
// so "?", "#", "/" and "%" in a name stay part of the name.
std::string EncodeSegment(std::string_view name);

// A file name of the site made from a record's name: letters, digits, '-', '_' and
// '.' are kept, any other byte becomes '_', a leading dot becomes '_' (no hidden
// files, no "." or ".."), and an empty name becomes "addon".
std::string PlainSegment(std::string_view name);

}  // namespace Authoring::Site::Html
