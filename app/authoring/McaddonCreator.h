#pragma once
// Packs every add-on file of a folder (.mcpack, .mcaddon, .mcworld) into one .mcaddon
// archive in that folder, uncompressed, the files at the archive's root. Zipped add-ons
// such as castle.mcpack.zip are first renamed in place to castle.mcpack.
//
//   using Assets::Scripts::EditorScripts::McaddonCreator;
//   if (auto archive = McaddonCreator::PileUpAddonsInOneAddon("castle")) {
//       // *archive is castle/k2v9q0wx.m3d.mcaddon
//   }
//
// A working folder of a fresh random name is made inside the folder and removed at the
// end; the archive takes its name. The archive is written from the original files under
// their own names, which are the names their copies in the working folder would have,
// so no byte is written twice. A failure on the way removes the working folder and
// leaves no archive; the original files are only read, apart from the rename above.
// The temporaries and working folders that earlier runs killed while packing left in
// the folder are removed first (those of a run still packing are kept).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace Assets::Scripts::EditorScripts {

class McaddonCreator {
public:
    // Called on the calling thread now and then with the bytes archived and the bytes
    // to archive (the sizes of the gathered files).
    using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

    // The created archive's path, or none (with the error "None addon is exist in folder "
    // and the path in the host log) when the folder holds no add-on file. Raises the I/O
    // family naming the file for a missing folder, a failed rename, copy or write.
    static std::optional<std::filesystem::path> PileUpAddonsInOneAddon(const std::filesystem::path& path,
                                                                       const Progress& onProgress = {});

private:
    friend struct McaddonCreatorInternals;

    // The add-on files directly inside `path`, in the order the folder lists them, after
    // renaming "name.mcpack.zip" style files to "name.mcpack" (never over an existing file).
    static std::vector<std::filesystem::path> GetAddonsPathes(const std::filesystem::path& path);

    // True for exactly ".mcpack", ".mcaddon" and ".mcworld", case-sensitive.
    static bool IsExtensionIsMineAddon(std::string_view extension);
};

// Opens the private steps to tests; the application has no use for it.
struct McaddonCreatorInternals {
    static std::vector<std::filesystem::path> GetAddonsPathes(const std::filesystem::path& path) {
        return McaddonCreator::GetAddonsPathes(path);
    }
    static bool IsExtensionIsMineAddon(std::string_view extension) {
        return McaddonCreator::IsExtensionIsMineAddon(extension);
    }
};

}  // namespace Assets::Scripts::EditorScripts
