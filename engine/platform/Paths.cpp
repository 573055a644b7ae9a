/*
 * Picks the default data folder from the environment, falling back to the temporary folder.
 */
#include "engine/platform/Paths.h"

#include <cstdlib>

#include "engine/core/Product.h"

namespace Engine {

std::filesystem::path Paths::DefaultPersistentDataPath() {
    const std::string& name = Product().name;
    // An empty variable counts as unset; joined with the name it would give a relative path.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / name;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / name;
    return std::filesystem::temp_directory_path() / name;
}

}  // namespace Engine
