#pragma once
// Paths that come from files (scene files, scripts) name files inside one folder:
// the assets folder for assets, the working folder for a script's screenshots.
// Such a path is relative, has no ".." segment and is not empty, so a file cannot
// reach outside the folder it belongs to. Paths typed on the command line are the
// user's own choice and do not go through this check.
//
//   auto file = Engine::ResolveInside(assetsFolder, "pictures/card1.png");
//   if (!file) ... *file.error() ...

#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

// Why a relative path is refused, or nullopt when it is a safe relative path.
std::optional<std::string> CheckRelativePath(const std::string& relativePath);

// The folder joined with a checked relative path; throws ArgumentException with
// the reason when the path is refused.
std::filesystem::path ResolveInside(const std::filesystem::path& folder, const std::string& relativePath);

}  // namespace Engine
