#pragma once
// The commands of addon-author. Each prints its result on standard output and returns
// the exit status; a failure is raised as AuthorError (or a library error) and main()
// prints it as one line on standard error.
//
//   return AddonAuthor::AuthorCommands::Texts("castle/texts.txt");

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace AddonAuthor {

// A failure already worded for the author: "<file>: <problem>".
class AuthorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The signal (SIGINT, SIGTERM) that asked the program to stop while it packed, or 0.
// The packing stops at its next progress report, raising Interrupted, so that what it
// was writing is removed before the program ends; main() then ends by that signal.
int StopSignal();

class Interrupted : public AuthorError {
public:
    Interrupted() : AuthorError("interrupted; nothing was left behind") {}
};

class AuthorCommands {
public:
    static int Texts(const std::filesystem::path& file);
    static int Pack(const std::filesystem::path& folder);
    static int Sort(const std::vector<std::string>& paths);
    static int Unique(const std::vector<std::string>& names);
    static int Record(const std::filesystem::path& folder, const std::filesystem::path& assetsRoot,
                      const std::string& supportedVersions);
    // Creates the private key file and prints the public key (base64).
    static int Keygen(const std::filesystem::path& keyFile);
    // Writes FILE.sig, the signature of FILE's bytes, and prints its path.
    static int Sign(const std::filesystem::path& file, const std::filesystem::path& keyFile);
    // Prints the pieces as a JSON list of strings, as the pieces may hold line breaks.
    static int Split(const std::string& text, int count);
    // Writes the web catalogue of a catalogue file into OUT and prints its root page.
    static int Site(const std::filesystem::path& catalogue, const std::filesystem::path& assets,
                    const std::filesystem::path& out, const std::vector<std::string>& fileFolders, std::size_t pageSize,
                    const std::string& baseUrl);
};

}  // namespace AddonAuthor
