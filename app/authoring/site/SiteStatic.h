#pragma once
// The two files every page of the web catalogue shares: its stylesheet and its
// script. The pages work without the script (every list and link is in the HTML);
// with it, the root page opens the browser's language (or the one the reader chose
// with the language switch before), and the index pages search and filter by kind
// as the application's list does, over the language's search index (search.json,
// or search.js where pages come from disk and cannot fetch).

namespace Authoring::Site {

const char* SiteStylesheet();
const char* SiteScript();
// The site's icon (SVG): a block of grass on earth.
const char* SiteIcon();

}  // namespace Authoring::Site
