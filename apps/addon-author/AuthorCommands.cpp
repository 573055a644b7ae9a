#include "AuthorCommands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ProgressLine.h"
#include "app/addons/catalogue/CatalogueSignature.h"
#include "app/addons/catalogue/ServedCatalogue.h"
#include "app/ads/native/TextSplitterForNativeAd.h"
#include "app/authoring/FileHelpExtensionMethods.h"
#include "app/authoring/FileTools.h"
#include "app/authoring/LocalizedTextsFromFile.h"
#include "app/authoring/McaddonCreator.h"
#include "app/authoring/site/SiteGenerator.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/Sha256.h"

namespace AddonAuthor {

namespace fs = std::filesystem;
using Assets::Scripts::EditorScripts::FileHelpExtensionMethods;
using Assets::Scripts::EditorScripts::FileTools;
using Assets::Scripts::EditorScripts::McaddonCreator;
using EditorScripts::AddonPageScripts::LocalizedTextsFromFile;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* textsFileName = "texts.txt";

Json ToJson(const std::vector<Localization::LocalizedString>& texts) {
    Json list = Json::array();
    for (const auto& text : texts) list.push_back({{"Language", static_cast<int>(text.Language)}, {"Item", text.Item}});
    return list;
}

// A size in megabytes for the card: one decimal ("12.5"), and two significant digits
// where one decimal would read "0.0" ("0.013"), so that no add-on looks empty.
std::string ShownMegabytes(double megabytes) {
    if (megabytes >= 0.05 || megabytes <= 0) return fmt::format("{:.1f}", megabytes);
    const int decimals = 1 - static_cast<int>(std::floor(std::log10(megabytes)));
    return fmt::format("{:.{}f}", megabytes, decimals);
}

void Print(const Json& json) {
    try {
        std::cout << json.dump(2) << '\n';
    } catch (const Json::type_error&) {
        throw AuthorError("a text or a file name is not valid UTF-8, so it cannot be written as JSON");
    }
}

// Reads a texts file into the two record lists. Library errors that do not name the file
// (an unknown language, a block without text) get its path in front.
std::pair<Json, Json> ReadTexts(const fs::path& file) {
    try {
        const auto texts = LocalizedTextsFromFile::GetByLanguage(file);
        return {ToJson(LocalizedTextsFromFile::GetModName(texts)),
                ToJson(LocalizedTextsFromFile::GetDescription(texts))};
    } catch (const Engine::IOException& error) {
        throw AuthorError(error.what());
    } catch (const Engine::Exception& error) {
        throw AuthorError(file.string() + ": " + error.what());
    }
}

volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) { stopSignal = signal; }

// SIGINT and SIGTERM are noted instead of ending the program while it lives; the
// earlier handling comes back after.
class StopSignalsNoted {
public:
    StopSignalsNoted() {
        struct sigaction noting {};
        noting.sa_handler = &OnStopSignal;
        sigemptyset(&noting.sa_mask);
        ::sigaction(SIGINT, &noting, &_interrupt);
        ::sigaction(SIGTERM, &noting, &_terminate);
    }
    ~StopSignalsNoted() {
        ::sigaction(SIGINT, &_interrupt, nullptr);
        ::sigaction(SIGTERM, &_terminate, nullptr);
    }
    StopSignalsNoted(const StopSignalsNoted&) = delete;
    StopSignalsNoted& operator=(const StopSignalsNoted&) = delete;

private:
    struct sigaction _interrupt {};
    struct sigaction _terminate {};
};

std::optional<fs::path> PackWithProgress(const fs::path& folder) {
    const StopSignalsNoted noted;
    ProgressLine progress("Packing " + folder.string());
    // A stop asked for ends the packing at its next report (a tenth of a second at most),
    // which removes the archive's temporary and the working folder on its way out.
    auto archive = McaddonCreator::PileUpAddonsInOneAddon(folder, [&](std::uint64_t done, std::uint64_t total) {
        if (StopSignal() != 0) {
            progress.Clear();
            throw Interrupted();
        }
        progress.Update(done, total);
    });
    progress.Clear();
    return archive;
}

bool IsPicture(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

fs::path ExistingFolder(const fs::path& folder, const char* role) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        throw AuthorError(folder.string() + ": " + (fs::exists(folder, error) ? "not a folder" : "no such folder") +
                          " (" + role + ")");
    }
    return fs::canonical(folder);
}

}  // namespace

int StopSignal() { return stopSignal; }

int AuthorCommands::Texts(const fs::path& file) {
    auto [names, descriptions] = ReadTexts(file);
    Print(Json{{"AddonName", std::move(names)}, {"LocalizedDescriptions", std::move(descriptions)}});
    return 0;
}

int AuthorCommands::Pack(const fs::path& folder) {
    ExistingFolder(folder, "the folder to pack");
    const auto archive = PackWithProgress(folder);
    if (!archive) return 1;  // The log has printed why.
    std::cout << archive->string() << '\n';
    return 0;
}

int AuthorCommands::Sort(const std::vector<std::string>& paths) {
    const std::vector<fs::path> input(paths.begin(), paths.end());
    for (const auto& path : FileHelpExtensionMethods::SortByNumericInFile(input)) std::cout << path.string() << '\n';
    return 0;
}

int AuthorCommands::Unique(const std::vector<std::string>& names) {
    std::cout << (FileHelpExtensionMethods::IsFileNamesUnique(names) ? "true" : "false") << '\n';
    return 0;
}

int AuthorCommands::Split(const std::string& text, int count) {
    const std::size_t length = Engine::Utf8::CountCodePoints(text);  // in characters, as the split counts
    if (count < 1 || static_cast<std::size_t>(count) > length) {
        throw AuthorError(
            fmt::format("split: COUNT must be from 1 to the length of the text ({}), not {}", length, count));
    }
    std::cout << nlohmann::json(Ads::TextSplitterForNativeAd::SplitBy(text, count)).dump(2) << '\n';
    return 0;
}

int AuthorCommands::Site(const fs::path& catalogue, const fs::path& assets, const fs::path& out,
                         const std::vector<std::string>& fileFolders, std::size_t pageSize,
                         const std::string& baseUrl) {
    Authoring::Site::SiteOptions options;
    options.catalogue = catalogue;
    options.assets = assets;
    options.out = out;
    options.fileFolders.assign(fileFolders.begin(), fileFolders.end());
    options.pageSize = pageSize;
    options.baseUrl = baseUrl;
    ProgressLine progress("Writing the site " + out.string());
    options.progress = [&](std::uint64_t done, std::uint64_t total) { progress.Update(done, total); };
    Authoring::Site::SiteSummary summary;
    try {
        summary = Authoring::Site::GenerateSite(options);
    } catch (const Authoring::Site::SiteError& error) {
        throw AuthorError(error.what());
    }
    progress.Clear();
    std::cerr << fmt::format("addon-author: {} add-ons, {} pages, {} pictures made, {} kept from the last build\n",
                             summary.records, summary.pages, summary.pictures, summary.picturesReused);
    std::cout << (out / "index.html").string() << '\n';
    return 0;
}

int AuthorCommands::Record(const fs::path& folder, const fs::path& assetsRoot, const std::string& supportedVersions) {
    const fs::path root = ExistingFolder(assetsRoot, "the assets folder");
    const fs::path addonFolder = ExistingFolder(folder, "the add-on folder");
    const fs::path relativeFolder = addonFolder.lexically_relative(root);
    if (relativeFolder.empty() || *relativeFolder.begin() == "..") {
        throw AuthorError(folder.string() + ": the add-on folder is not inside the assets folder " +
                          assetsRoot.string());
    }
    const auto assetPath = [&](const fs::path& file) {
        return (relativeFolder / file.filename()).lexically_normal().generic_string();
    };

    // Everything that can be wrong with the texts and pictures is checked before the
    // add-on files are packed, so a bad folder leaves no archive behind.
    auto [names, descriptions] = ReadTexts(addonFolder / textsFileName);

    std::vector<fs::path> pictures;
    for (const auto& entry : fs::directory_iterator(addonFolder)) {
        std::error_code error;
        if (entry.is_regular_file(error) && IsPicture(entry.path())) pictures.push_back(entry.path());
    }
    if (pictures.empty()) throw AuthorError(folder.string() + ": no pictures (1.png, 2.png, ...) in the folder");
    const auto sorted = FileHelpExtensionMethods::SortByNumericInFile(pictures);
    // Two pictures with one number (1.png and 1.jpg, or 01.png and 1.png) would leave
    // their order to chance, so their numbers must be unique.
    std::vector<std::string> numbers;
    numbers.reserve(sorted.size());
    for (const auto& picture : sorted) numbers.push_back(std::to_string(std::stoll(picture.stem().string())));
    if (!FileHelpExtensionMethods::IsFileNamesUnique(numbers)) {
        const auto same = std::adjacent_find(numbers.begin(), numbers.end());
        const auto at = static_cast<std::size_t>(same - numbers.begin());
        throw AuthorError(folder.string() + ": the pictures " + sorted[at].filename().string() + " and " +
                          sorted[at + 1].filename().string() + " have the same number");
    }
    Json images = Json::array();
    for (const auto& picture : sorted) images.push_back(assetPath(picture));

    const auto packed = PackWithProgress(addonFolder);
    if (!packed) return 1;  // The log has printed why.

    // The catalogue copies a packaged add-on from the assets folder by its bare file
    // name, so the archive goes to the root of the assets folder. Moving it also keeps
    // the next run in this folder from packing it into the next archive.
    fs::path archive = *packed;
    if (addonFolder != root) {
        const fs::path target = root / archive.filename();
        try {
            FileTools::MoveWithoutReplacing(archive, target);
        } catch (const Engine::Exception& error) {
            std::error_code ignored;
            fs::remove(archive, ignored);
            throw AuthorError(std::string("cannot move the archive into the assets folder: ") + error.what());
        }
        archive = target;
    }
    const double megabytes = static_cast<double>(fs::file_size(archive)) / (1024.0 * 1024.0);

    Json record;
    record["AddonName"] = std::move(names);
    record["ModMainImage"] = images.front();
    record["LocalizedDescriptions"] = std::move(descriptions);
    record["Images"] = std::move(images);
    record["SupportedVersions"] = supportedVersions;
    record["RewardAdType"] = 0;
    record["ModFileName"] = archive.filename().string();
    record["FileSize"] = ShownMegabytes(megabytes);
    record["IsLoadFromServer"] = false;
    record["ServerPathToMod"] = "";
    // The digest lets the application refuse a damaged copy of the archive.
    const auto digest = Engine::Sha256::OfFile(archive);
    if (!digest) throw AuthorError("cannot read the archive " + archive.string() + " for its SHA-256");
    record["Sha256"] = *digest;
    Print(record);
    return 0;
}

namespace {

// A private key file is a few hundred bytes; anything much larger is not one.
constexpr std::uintmax_t kKeyFileBytes = std::uintmax_t{64} * 1024;

std::string ReadWhole(const fs::path& file, std::uintmax_t cap) {
    try {
        return Engine::ReadRegularFile(file, cap);
    } catch (const Engine::Exception& e) {
        throw AuthorError(e.what());
    }
}

}  // namespace

int AuthorCommands::Keygen(const fs::path& keyFile) {
    const Addons::CatalogueSignature::KeyPair keys = Addons::CatalogueSignature::GenerateKeyPair();
    // Created here, never over an existing key (which may sign a catalogue already served),
    // and readable by its owner only.
    const int fd = ::open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        throw AuthorError(keyFile.string() + ": " +
                          (error == EEXIST ? std::string("exists already; keygen never replaces a key")
                                           : std::string(std::strerror(error))));
    }
    std::size_t written = 0;
    while (written < keys.privateKeyPem.size()) {
        const ssize_t n = ::write(fd, keys.privateKeyPem.data() + written, keys.privateKeyPem.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            fs::remove(keyFile);
            throw AuthorError(keyFile.string() + ": " + std::strerror(error));
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int error = errno;
        fs::remove(keyFile);
        throw AuthorError(keyFile.string() + ": " + std::strerror(error));
    }
    std::cout << keys.publicKey << '\n';
    return 0;
}

int AuthorCommands::Sign(const fs::path& file, const fs::path& keyFile) {
    const std::string bytes = ReadWhole(file, Addons::ServedCatalogue::limits().catalogueBytes);
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::parse_error& e) {
        throw AuthorError(file.string() + ": not JSON (" + e.what() + ")");
    }
    const auto version = Addons::ServedCatalogue::VersionOf(json);
    if (!json.is_object() || !json.contains("addons"))
        throw AuthorError(file.string() + ": not a catalogue ({\"Version\": N, \"addons\": [...]})");
    if (!version || *version == 0)
        throw AuthorError(file.string() +
                          ": /Version: a served catalogue needs a Version from 1 that grows with every edition");
    const std::string key = ReadWhole(keyFile, kKeyFileBytes);
    std::string signature;
    try {
        signature = Addons::CatalogueSignature::Sign(bytes, key);
    } catch (const Engine::ArgumentException& e) {
        throw AuthorError(keyFile.string() + ": " + e.what());
    }
    // As ssh warns of a private key others may read: the signature is only worth as
    // much as the key is kept.
    if (struct stat info{}; ::stat(keyFile.c_str(), &info) == 0 && (info.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        Engine::Log::Warning("warning: {}: the private key can be read by others (mode {:03o}); chmod 600 {}",
                             keyFile.string(), info.st_mode & 0777, keyFile.string());
    }
    const fs::path target = file.string() + ".sig";
    try {
        Engine::WriteFileAtomically(target, signature + '\n');
    } catch (const Engine::Exception& e) {
        throw AuthorError(e.what());
    }
    std::cout << target.string() << '\n';
    return 0;
}

}  // namespace AddonAuthor
