/*
 * Checks the text of relative asset paths and joins them to a folder, without touching the disk.
 */
#include "engine/scene/AssetPath.h"

#include "engine/core/Exceptions.h"

namespace Engine {

// Returns the reason for a refusal, or nullopt for an acceptable path, so callers can word their
// own error.
std::optional<std::string> CheckRelativePath(const std::string& relativePath) {
    if (relativePath.empty()) return "the path is empty";
    if (relativePath.find('\0') != std::string::npos) return "the path contains a NUL character";
    if (relativePath.front() == '/' || relativePath.front() == '\\') return "the path must be relative";
    if (relativePath.find('\\') != std::string::npos) return "the path must use '/' between folders";
    std::size_t start = 0;
    while (start <= relativePath.size()) {
        const std::size_t slash = relativePath.find('/', start);
        const std::size_t end = slash == std::string::npos ? relativePath.size() : slash;
        // Only a whole part equal to ".." is refused: "a/../b" fails, "a/..b" passes.
        if (relativePath.compare(start, end - start, "..") == 0 && end - start == 2)
            return "the path must not leave its folder (\"..\")";
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return std::nullopt;
}

std::filesystem::path ResolveInside(const std::filesystem::path& folder, const std::string& relativePath) {
    if (auto reason = CheckRelativePath(relativePath)) throw ArgumentException("\"" + relativePath + "\": " + *reason);
    // Empty and "." parts pass the check and are folded away here: "a//./b" becomes "a/b" under
    // the folder.
    return (folder / relativePath).lexically_normal();
}

}  // namespace Engine
