// addon-catalogue: the application in a window, or headless for scripts.
//   addon-catalogue [--assets DIR] [--data DIR] [--headless] [--script FILE|-]
//                   [--screenshot FILE] [--fps N] [--log-level LEVEL] [--scene FILE]
//                   [--opener CMD] [--packaged DIR] [--catalogue FILE] [--store-host URL]
//                   [--ads-profile FILE] [--size WIDTHxHEIGHT] [--catalogue-url URL]
//                   [--catalogue-public-key KEY] [--text-scale PERCENT|FACTOR] [--add-source URL KEY]
//                   [LINK]
// A LINK (addon-catalogue://...) goes to the program that runs on the same data
// folder when there is one (which opens it; this start then ends with 0), and is
// opened by this program otherwise.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "InstallLayout.h"
#include "ProcessServices.h"
#include "app/AppEntry.h"
#include "app/addons/sources/CatalogueLink.h"
#include "app/addons/sources/SourceActions.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Product.h"
#include "engine/desktop/Program.h"
#include "engine/platform/LinkChannel.h"
#include "engine/platform/Paths.h"
#include "engine/ui/TextScale.h"

namespace {

// "900x600" as whole pixels; nothing for anything else.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int width = 0;
    int height = 0;
    const char* end = text.data() + text.size();
    const auto [w, we] = std::from_chars(text.data(), text.data() + x, width);
    const auto [h, he] = std::from_chars(text.data() + x + 1, end, height);
    if (we != std::errc() || w != text.data() + x || he != std::errc() || h != end) return std::nullopt;
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return std::nullopt;
    return std::make_pair(width, height);
}

}  // namespace

int main(int argc, char** argv) {
    ProcessServices::SetProduct();
    // The bundled assets lie next to the program, in the same places in an
    // installation and in the build folder (which links them to the sources).
    const InstallLayout layout = InstallLayout::ForProgram(argv[0]);
    Engine::ProgramOptions options;
    options.assets = layout.assets;
    options.icon = layout.icon;
    options.data = Engine::Paths::DefaultPersistentDataPath();
    double fps = 0;
    std::string level = "info";

    CLI::App cli{"Addon Catalogue: browse add-ons for the block game, in a window or headless for scripts."};
    cli.add_option("--assets", options.assets, "the assets folder (default: the bundled assets)");
    cli.add_option("--data", options.data,
                   "the data folder for settings and files (default: $XDG_DATA_HOME/addon-catalogue, or "
                   "~/.local/share/addon-catalogue without XDG_DATA_HOME)");
    cli.add_flag("--headless", options.headless, "run without a display (a manual clock, pictures drawn off-screen)");
    cli.add_option("--script", options.script, "run a script of commands (a file, or - for standard input)");
    cli.add_option("--screenshot", options.screenshot, "write a PNG of the picture (headless: at the end)");
    std::string scene;
    std::string packaged;
    std::string catalogue;
    std::string storeHost;
    std::string adsProfile;
    cli.add_option("--packaged", packaged,
                   "the packaged-assets folder that packaged add-ons are copied from (default: the bundled one "
                   "with the bundled assets, the assets folder otherwise)");
    cli.add_option("--catalogue", catalogue, "a catalogue file to show instead of the bundled catalogue");
    std::string catalogueUrl;
    std::string cataloguePublicKey;
    cli.add_option("--catalogue-url", catalogueUrl,
                   "the address of a signed catalogue to fetch at start (default: CatalogueUrl of app.json, none)");
    cli.add_option("--catalogue-public-key", cataloguePublicKey,
                   "the public key its signature is checked with (default: CataloguePublicKey of app.json)");
    std::vector<std::string> addSource;
    cli.add_option("--add-source", addSource,
                   "asks to add the signed catalogue at URL, checked with the public key KEY, as a source of the "
                   "list (its key's fingerprint is shown for a confirmation)")
        ->expected(2)
        ->type_name("URL KEY");
    cli.add_option("--store-host", storeHost, "the app store's address for rate-us (default: https://play.google.com)");
    cli.add_option("--ads-profile", adsProfile,
                   "what the ad and consent SDK stand-ins do, a JSON file (default: ads/profile.json of the "
                   "assets folder; none there: no ads)");
    cli.add_option("--scene", scene, "the scene file of the assets folder to load (default: from app.json)");
    cli.add_option("--opener", options.opener,
                   "the program that opens files and addresses, given the path as its argument (default: xdg-open)");
    cli.add_option("--fps", fps, "frames per second (default: from app.json, 60)")->check(CLI::Range(1.0, 1000.0));
    std::string size;
    cli.add_option("--size", size,
                   "the window's size in pixels, WIDTHxHEIGHT (headless: the picture's; default: from app.json)");
    std::string textScale;
    cli.add_option("--text-scale", textScale,
                   "every text this much larger, 100 to 200 percent (150, 150%) or a factor 1 to 2 (1.5) "
                   "(default: the app's setting, else the desktop's text scale)");
    cli.add_option("--log-level", level, "the least level logged to standard error")
        ->check(CLI::IsMember({"info", "warning", "error", "exception"}));
    std::string link;
    cli.add_option("LINK", link,
                   "an addon-catalogue:// link to open (the program that runs on the same data folder opens it "
                   "when there is one)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version exit 0; a bad command line is bad input, status 2.
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Checks that CLI11 leaves to us: NaN passes its range check, and an empty program
    // name would only fail when the user first opens a file.
    if (cli.count("--fps") > 0 && !std::isfinite(fps)) {
        std::fprintf(stderr, "addon-catalogue: --fps must be a number from 1 to 1000\n");
        return 2;
    }
    if (options.opener.empty()) {
        std::fprintf(stderr, "addon-catalogue: --opener must name a program\n");
        return 2;
    }
    if (!size.empty()) {
        options.size = ParseSize(size);
        if (!options.size) {
            std::fprintf(stderr, "addon-catalogue: --size must be WIDTHxHEIGHT, each from 1 to 16384, not \"%s\"\n",
                         size.c_str());
            return 2;
        }
    }
    if (cli.count("--text-scale") > 0) {
        options.textScale = Engine::TextScale::Parse(textScale);
        if (!options.textScale) {
            std::fprintf(stderr,
                         "addon-catalogue: --text-scale must be a percent from 100 to 200 (150 or 150%%) or a factor "
                         "from 1 to 2 (1.5), not \"%s\"\n",
                         textScale.c_str());
            return 2;
        }
    }
    if (fps > 0) options.fps = fps;
    if (addSource.size() == 2) Addons::RequestAddSourceAtStart(addSource[0], addSource[1]);
    if (!scene.empty()) options.scene = scene;
    const bool bundledAssets = cli.count("--assets") == 0;
    if (!packaged.empty()) {
        options.packagedAssets = packaged;
    } else if (bundledAssets) {
        options.packagedAssets = layout.packagedAssets;
    }
    const std::map<std::string, Engine::LogLevel> levels = {{"info", Engine::LogLevel::Info},
                                                            {"warning", Engine::LogLevel::Warning},
                                                            {"error", Engine::LogLevel::Error},
                                                            {"exception", Engine::LogLevel::Exception}};
    options.logLevel = levels.at(level);
    // One program per data folder takes the links opened while it runs.
    if (const auto socket =
            Engine::LinkChannel::SocketPath(std::getenv("XDG_RUNTIME_DIR"), Engine::Product().name, options.data)) {
        options.linkSocket = *socket;
        // A link longer than the most is handed over cut to one byte more, and refused
        // with the message there like any other link that cannot be opened.
        options.linkLimits.mostBytes = Addons::CatalogueLink::kMostLinkBytes + 1;
    }
    if (!link.empty()) {
        // One byte more than the most is enough to refuse a longer link.
        if (link.size() > Addons::CatalogueLink::kMostLinkBytes + 1)
            link.resize(Addons::CatalogueLink::kMostLinkBytes + 1);
        if (!options.linkSocket.empty()) {
            switch (Engine::LinkChannel::Send(options.linkSocket, link)) {
                case Engine::LinkChannel::Sent::Taken:
                    std::printf("addon-catalogue: the running program opens the link\n");
                    return 0;
                case Engine::LinkChannel::Sent::Failed:
                    std::fprintf(stderr, "addon-catalogue: the running program did not take the link (%s)\n",
                                 options.linkSocket.c_str());
                    return 1;
                case Engine::LinkChannel::Sent::NoProgram:
                    break;
            }
        }
        options.links.push_back(link);
    }
    const ProcessChoices choices{.assets = options.assets,
                                 .catalogue = catalogue,
                                 .catalogueUrl = catalogueUrl,
                                 .cataloguePublicKey = cataloguePublicKey,
                                 .storeHost = storeHost,
                                 .adsProfile = adsProfile,
                                 .opener = options.opener};
    std::optional<ProcessServices> services;
    try {
        services = ProcessServices::Wire(choices);
    } catch (const Engine::Exception& e) {
        std::fprintf(stderr, "addon-catalogue: %s\n", e.what());
        return 2;
    }
    return Engine::Program::Main(
        options, {App::RegisterAppComponents, App::OnSceneLoaded, App::OnApplicationState, App::OnLink});
}
