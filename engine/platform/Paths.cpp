#include "engine/platform/Paths.h"

#include <cstdlib>

namespace Engine {

std::filesystem::path Paths::DefaultPersistentDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "addon-catalogue";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "addon-catalogue";
    return std::filesystem::temp_directory_path() / "addon-catalogue";
}

}  // namespace Engine
