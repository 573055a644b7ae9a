#pragma once
// Writes one file of a site being built in its staging folder. No flush to the device
// and no temporary per file: the whole staging folder is moved into place once every
// file is written, and a failed build removes it.
//
//   Authoring::Site::WriteSiteFile(stage / "en" / "index.html", html);

#include <filesystem>
#include <string_view>

namespace Authoring::Site {

// Creates or replaces the file; the I/O family (naming the file) on failure.
void WriteSiteFile(const std::filesystem::path& file, std::string_view contents);

}  // namespace Authoring::Site
