#pragma once
// Where the program's bundled files lie, found from the program's own location so
// that an installation works wherever its prefix is (no paths of the build are
// compiled in). An installation and the build folder have the same shape:
//
//   PREFIX/bin/addon-catalogue
//   PREFIX/share/addon-catalogue/assets/           the bundled assets (app.json, scene, ...)
//   PREFIX/share/addon-catalogue/packaged-assets/  the packaged add-on files
//   PREFIX/share/addon-catalogue/icon.png          the window's icon

#include <filesystem>

struct InstallLayout {
    std::filesystem::path assets;
    std::filesystem::path packagedAssets;
    std::filesystem::path icon;

    // The layout around `program`, the running executable (read from the system
    // where it can tell; `argv0` otherwise).
    static InstallLayout ForProgram(const char* argv0);
    // The layout around an executable at `program`.
    static InstallLayout Around(const std::filesystem::path& program);
};
