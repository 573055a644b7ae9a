#include "InstallLayout.h"

#include <system_error>

InstallLayout InstallLayout::ForProgram(const char* argv0) {
    std::error_code ec;
    // argv[0] may be a bare name found on PATH or a symbolic link; the system
    // knows the real file.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty()) {
        program = std::filesystem::weakly_canonical(argv0 ? argv0 : "", ec);
        if (ec) program = argv0 ? argv0 : "";
    }
    return Around(program);
}

InstallLayout InstallLayout::Around(const std::filesystem::path& program) {
    const std::filesystem::path share = program.parent_path().parent_path() / "share" / "addon-catalogue";
    InstallLayout layout;
    layout.assets = share / "assets";
    layout.packagedAssets = share / "packaged-assets";
    layout.icon = share / "icon.png";
    return layout;
}
