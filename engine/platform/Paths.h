#pragma once
// The two folders the system reads and writes: the persistent-data folder (fetched
// add-on files, settings) and the packaged-assets folder (files shipped with the
// application). Both are set at start-up, from the command line in the desktop
// program and to temporary folders in tests.

#include <filesystem>

namespace Engine {

struct Paths {
    std::filesystem::path persistentDataPath;
    std::filesystem::path packagedAssetsPath;

    // $XDG_DATA_HOME/NAME, or ~/.local/share/NAME, NAME being the product's name.
    static std::filesystem::path DefaultPersistentDataPath();
};

}  // namespace Engine
