// addon-author: the authoring tools on the command line. Every failure is one line on
// standard error and exit status 1; results go to standard output.

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "AuthorCommands.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace {

// One line whatever the message holds: a texts file's unknown "code" may be a whole block
// of several lines, so line feeds are shown as \n and a very long message is cut (at a
// character boundary).
void PrintError(const std::string& message) {
    // Counted in bytes of the output, where an escaped line feed takes two.
    constexpr std::size_t longest = 400;
    std::string line;
    for (std::size_t i = 0; i < message.size(); ++i) {
        // At the limit, continuation bytes are still appended, so a character already begun is
        // completed. A three-byte character starting as byte 400 brings the line to 402 bytes, and
        // the cut comes before the next character.
        if (line.size() >= longest && !Engine::Utf8::IsContinuation(static_cast<unsigned char>(message[i]))) {
            line += "...";
            break;
        }
        if (message[i] == '\n') {
            line += "\\n";
        } else if (message[i] != '\r') {
            // Carriage returns are dropped, so a Windows line ending shows as a single \n and
            // cannot move the terminal's cursor back over the line.
            line += message[i];
        }
    }
    std::cerr << "addon-author: " << line << '\n';
}

// The library reports some outcomes (a folder without add-on files) through the host
// log; they are shown to the author like every other error.
class StderrLogSink final : public Engine::LogSink {
public:
    // Entries above go through PrintError whatever their level, so a warning, such as the one Sign
    // gives about a key file's mode, appears as an ordinary line while the command can still
    // return 0.
    void Write(const Engine::LogEntry& entry) override {
        if (entry.level == Engine::LogLevel::Info) return;
        PrintError(entry.text);
    }
};

}  // namespace

// Declares the subcommands, parses the arguments into the local variables bound to them, then runs
// the one command chosen and returns its status. Bad usage is reported before the log sink exists;
// failures inside a command arrive as exceptions and are printed in one place.
int main(int argc, char** argv) {
    using AddonAuthor::AuthorCommands;

    CLI::App app{
        "Authoring tools for the add-on catalogue: texts files to JSON, folders to .mcaddon archives, "
        "whole catalogue records.",
        "addon-author"};
    // Exactly one subcommand must be given; running the program with none is a parse error.
    app.require_subcommand(1);

    // Options are bound to these locals by reference and filled during app.parse, so each variable
    // must be declared outside any inner scope and hold its default before parsing.
    std::string textsFile;
    auto* texts =
        app.add_subcommand("texts", "Print the AddonName and LocalizedDescriptions lists of a texts file as JSON");
    texts->add_option("FILE", textsFile, "The texts file: one block per language (en, ru, id, pt, es, de, fr, it, pl)")
        ->required();

    std::string packFolder;
    auto* pack =
        app.add_subcommand("pack", "Pack the add-on files of a folder into one .mcaddon archive and print its path");
    pack->add_option("FOLDER", packFolder, "The folder with .mcpack, .mcaddon, .mcworld (or name.mcpack.zip) files")
        ->required();

    std::vector<std::string> sortPaths;
    auto* sort = app.add_subcommand("sort", "Print the paths sorted by the number in their file names, one a line");
    // Not marked as required, so the command also runs with an empty list.
    sort->add_option("PATH", sortPaths, "Paths whose file names are numbers, such as 10.png 2.png 1.png");

    std::vector<std::string> uniqueNames;
    auto* unique = app.add_subcommand("unique", "Print true when no two names are equal, else false");
    unique->add_option("NAME", uniqueNames, "File names to compare (case-sensitive)");

    std::string recordFolder, assetsRoot, versions;
    auto* record = app.add_subcommand(
        "record",
        "Make a whole catalogue record from an add-on folder: texts.txt, pictures 1.png, 2.png, ... and add-on "
        "files. The add-on files are packed into one .mcaddon archive that is moved to the root of the assets "
        "folder; the record is printed as JSON.");
    record->add_option("FOLDER", recordFolder, "The add-on folder, inside the assets folder")->required();
    record->add_option("--assets", assetsRoot, "The assets folder the record's paths are relative to")->required();
    // When omitted, the text stays empty and the record is printed with an empty
    // SupportedVersions.
    record->add_option("--versions", versions, "The SupportedVersions text, such as \"1.20 - 1.21\"");

    // This default survives parsing when --key is absent. The sign command has its own variable
    // without a default, so there the key must be named explicitly.
    std::string keyFile = "catalogue.key";
    auto* keygen = app.add_subcommand(
        "keygen",
        "Make an Ed25519 key pair for signing served catalogues: the private key goes to a new file (never "
        "overwritten, readable by its owner only), the public key for CataloguePublicKey in app.json is printed");
    keygen->add_option("--key", keyFile, "The private key file to create (default: catalogue.key)");

    std::string signFile, signKey;
    auto* sign = app.add_subcommand(
        "sign",
        "Sign a catalogue for serving: writes FILE.sig next to it and prints its path. The catalogue must "
        "be valid JSON with a Version that grows with every edition");
    sign->add_option("FILE", signFile, "The catalogue, such as catalogue.json")->required();
    sign->add_option("--key", signKey, "The private key file made by keygen")->required();

    std::string splitText;
    // Parsing only checks that this is an integer; the upper bound depends on the text, so Split
    // checks the range itself.
    int splitCount = 0;
    auto* split = app.add_subcommand(
        "split", "Cut a text into about COUNT pieces at sentence ends ('.' or a line break) and print them as JSON");
    split->add_option("TEXT", splitText, "The text to cut")->required();
    split->add_option("COUNT", splitCount, "How many pieces, from 1 to the length of the text")->required();

    std::string siteCatalogue, siteAssets, siteOut;
    std::vector<std::string> siteFiles;
    std::size_t sitePageSize = 48;
    std::string siteBaseUrl;
    auto* site = app.add_subcommand(
        "site",
        "Write the web catalogue of a catalogue file: an index of every add-on and a page per add-on in each "
        "interface language, with search, smaller copies of the pictures and the add-on files. Every address is "
        "relative: serve OUT from any static host or open OUT/index.html from disk. Prints the root page");
    site->add_option("CATALOGUE", siteCatalogue, "The catalogue, such as assets/catalogue.json")->required();
    site->add_option("ASSETS", siteAssets, "The assets folder the catalogue's pictures are relative to")->required();
    site->add_option("OUT", siteOut, "The site's folder (made if missing; other files in it are kept)")->required();
    site->add_option("--files", siteFiles,
                     "A folder holding add-on files by their file names; repeatable, searched in order "
                     "(default: ASSETS). Packaged add-ons must be found; a served one found here gets its size "
                     "and SHA-256");
    site->add_option("--base-url", siteBaseUrl,
                     "The site's own address, such as https://example.com/addons/: the language links become "
                     "absolute and each page names its canonical address (default: every address relative)");
    // The range is enforced while parsing, so a page size of 0 is rejected before Site is called.
    site->add_option("--page-size", sitePageSize, "Add-ons per index page (default: 48)")
        ->check(CLI::Range(std::size_t{1}, std::size_t{10000}));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports a help request as an exception too, with exit code 0; app.exit prints the
        // help text and returns that code.
        if (error.get_exit_code() == 0) return app.exit(error);  // --help
        // Other parse errors bypass app.exit, so they keep the one-line form and status 1 instead
        // of the library's own codes.
        PrintError(std::string(error.what()) + " (see addon-author --help)");
        return 1;
    }

    // Must be added before a command runs: Pack and Record return 1 without throwing when no
    // archive is made, and the log entry is then the only explanation the author gets.
    auto sink = std::make_shared<StderrLogSink>();
    Engine::Log::AddSink(sink);
    try {
        // A subcommand converts to true when it was given on the command line, so one of these
        // branches is taken.
        if (*texts) return AuthorCommands::Texts(textsFile);
        if (*pack) return AuthorCommands::Pack(packFolder);
        if (*sort) return AuthorCommands::Sort(sortPaths);
        if (*unique) return AuthorCommands::Unique(uniqueNames);
        if (*record) return AuthorCommands::Record(recordFolder, assetsRoot, versions);
        if (*keygen) return AuthorCommands::Keygen(keyFile);
        if (*sign) return AuthorCommands::Sign(signFile, signKey);

        if (*split) return AuthorCommands::Split(splitText, splitCount);
        if (*site)
            return AuthorCommands::Site(siteCatalogue, siteAssets, siteOut, siteFiles, sitePageSize, siteBaseUrl);
    } catch (const std::exception& error) {
        PrintError(error.what());
        // Stopped by a signal: ended by it too, as the shell that sent it expects.
        if (const int signal = AddonAuthor::StopSignal(); signal != 0) {
            // The default action is set first so that raise ends the process even if the signal
            // was being ignored when the program started.
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
        return 1;
    }
    // Reached only if no subcommand was chosen, which require_subcommand already turns into a
    // parse error.
    return 1;
}
