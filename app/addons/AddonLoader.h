#pragma once
// The scene's one add-on loader, shared by every add-on page. The add-on page hands it
// the current add-on as one AddonRequest (SetRequest); the fields IsLoadFromServer,
// ServerPathToMod, ModName and Sha256 are a view of that request, for callers that
// set or read one of them. The open-addon page follows its events and forwards its
// buttons to it.
//
//   loader.OnModLoadStart.Connect(*this, [&] { page.ShowWaiting(); });
//   loader.OnModProgressUpdate.Connect(*this, [&](float progress) { bar.SetValue(progress); });
//   loader.OnModLoadEnd.Connect(*this, [&](LoadResult result) { page.ShowResult(result); });
//   loader.SetRequest({.IsLoadFromServer = true, .ServerPathToMod = "http://127.0.0.1:8080/castle.mcaddon"});
//   loader.AddonLoad();          // returns at once; OnModLoadEnd tells the end
//   loader.StopLoadingAddon();   // the fetch ends with LoadResult::Abort, no message
//   loader.OpenAddon();          // hands the stored file to the game
//
// Every started fetch ends with exactly one OnModLoadEnd. A failed result shows the
// native message of the current language (ShowLoadResult, the first handler of
// OnModLoadEnd); unexpected failures also go to the analytics error reporter. While a
// fetch runs (its size check included), AddonLoad does nothing, except after the fetch
// was stopped: the new fetch then starts right after the stopped one has announced its
// end, so leaving an add-on for another never swallows the other's "Get add-on".

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/addons/AddonRequest.h"
#include "app/addons/FileLoaderOnDevice.h"
#include "app/addons/LoadProgressEvent.h"
#include "app/addons/LoadResult.h"
#include "app/addons/TransferStatus.h"
#include "app/addons/android/MessageBox.h"
#include "app/localization/LocalizedString.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/core/TypeInfo.h"

namespace Engine {
template <class T>
class TypeBuilder;
}

class AddonLoader : public Engine::Component {
    ENGINE_COMPONENT(AddonLoader)

    // First: the fields below are views of it.
    Addons::AddonRequest _request;

public:
    AddonLoader();
    ~AddonLoader() override;
    AddonLoader(const AddonLoader&) = delete;
    AddonLoader& operator=(const AddonLoader&) = delete;

    // The texts of the six native messages (configuration); each list needs English.
    std::vector<Localization::LocalizedString> mineNotInstallMessageBoxLocalizedStrings;
    std::vector<Localization::LocalizedString> noAccsesMessageBoxLocalizedStrings;
    std::vector<Localization::LocalizedString> diskIsFullMessageBoxLocalizedStrings;
    std::vector<Localization::LocalizedString> connectionErrorMessageBoxLocalizedStrings;
    std::vector<Localization::LocalizedString> fileDeletedOrMovedMessageBoxLocalizedStrings;
    std::vector<Localization::LocalizedString> unknownErrorMessageBoxLocalizedStrings;
    // The file arrived damaged (or a stored copy is): "The downloaded file is damaged.
    // Please try again."
    std::vector<Localization::LocalizedString> fileDamagedMessageBoxLocalizedStrings;

    // The current add-on; each field names its part of Request().
    bool& IsLoadFromServer = _request.IsLoadFromServer;
    std::string& ServerPathToMod = _request.ServerPathToMod;
    std::string& ModName = _request.ModName;
    std::string& Sha256 = _request.Sha256;

    // Makes `request` the current add-on, for the next AddonLoad and OpenAddon; a fetch
    // that runs keeps the file it stores.
    void SetRequest(Addons::AddonRequest request) { _request = std::move(request); }
    const Addons::AddonRequest& Request() const { return _request; }

    Engine::Event<> OnModLoadStart;
    LoadProgressEvent OnModProgressUpdate;
    Engine::Event<LoadResult> OnModLoadEnd;
    // Bytes, speed and time left while a fetch runs, and the seconds before a retry;
    // subscribers of the fetch's start hear it, like OnModProgressUpdate.
    Engine::Event<const TransferStatus&> OnModTransferStatus;

    // Fetches the current add-on: from ServerPathToMod (ModName becomes its last path
    // segment), or from the packaged assets under ModName.
    void AddonLoad();
    // Fetches from a server address or a packaged-assets path; returns at once.
    void AddonLoad(const std::string& path);
    void StopLoadingAddon();
    void OpenAddon();
    // The native message of a failed result; ArgumentOutOfRangeException ("result")
    // for a value that is not a LoadResult.
    void ShowLoadResult(LoadResult result);

    // Whether a fetch runs, from AddonLoad to its OnModLoadEnd.
    bool IsFetchRunning() const { return _isFetchRunning; }
    FileLoaderOnDevice& FileLoader() { return *_addonLoaderOnDevice; }

    static void Describe(Engine::TypeBuilder<AddonLoader>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    using NativeMessage = std::optional<UI::NativeMessageBox::MessageBox>;

    struct PendingFetch {
        std::string path;
        std::optional<std::string> storedName;
        std::string sha256;
    };

    // Whether AddonLoad may start (or queue) a fetch now.
    bool CanStartFetch() const;
    void StartFetch(std::string path, std::optional<std::string> storedName, std::string sha256);
    Engine::Task<> Fetch(std::string path, std::optional<std::string> storedName, std::string sha256);
    // Shows the progress of the background queue's transfer of the same file in place
    // of a second one; stopping stops only the showing.
    Engine::Task<LoadResult> FollowQueuedFetch(std::string storedName);
    // Checks the stored file against the record's SHA-256 before the game gets it.
    Engine::Task<> OpenCheckedAddon(std::filesystem::path path, std::string name, std::string sha256);
    void OpenStoredFile(const std::filesystem::path& path);
    void Show(const NativeMessage& message, const char* name);
    // The message (and the report) for a failure of the content opener.
    void ShowOpenFailure(const std::exception_ptr& failure);

    std::unique_ptr<FileLoaderOnDevice> _addonLoaderOnDevice;
    NativeMessage _mineNotInstallMessageBox;
    NativeMessage _noAccsesMessageBox;
    NativeMessage _diskIsFullMessageBox;
    NativeMessage _connectionErrorMessageBox;
    NativeMessage _fileDeletedOrMovedMessageBox;
    NativeMessage _unknownErrorMessageBox;
    NativeMessage _fileDamagedMessageBox;
    bool _isFetchRunning = false;
    bool _isOpenChecking = false;
    bool _isFollowingQueue = false;
    bool _stopFollowing = false;
    // A fetch asked for while a stopped one was still ending.
    std::optional<PendingFetch> _pendingFetch;
};
