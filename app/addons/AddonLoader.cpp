#include "app/addons/AddonLoader.h"

#include <filesystem>
#include <utility>

#include "app/addons/AddonFileName.h"
#include "app/addons/AddonManifest.h"
#include "app/addons/android/AndroidContentOpenerWrapper.h"
#include "app/addons/queue/DownloadQueue.h"
#include "app/localization/LocalizedStringTraits.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Sha256.h"
#include "sdk/analytics/ErrorReporting.h"

ENGINE_DEFINE_COMPONENT(AddonLoader)

AddonLoader::AddonLoader() : _addonLoaderOnDevice(std::make_unique<FileLoaderOnDevice>()) {}

// The file loader's request, if one runs, is aborted and its worker joined here; it
// removes its ".part" file.
AddonLoader::~AddonLoader() = default;

void AddonLoader::Describe(Engine::TypeBuilder<AddonLoader>& type) {
    type.Field("mineNotInstallMessageBoxLocalizedStrings", &AddonLoader::mineNotInstallMessageBoxLocalizedStrings);
    type.Field("noAccsesMessageBoxLocalizedStrings", &AddonLoader::noAccsesMessageBoxLocalizedStrings);
    type.Field("diskIsFullMessageBoxLocalizedStrings", &AddonLoader::diskIsFullMessageBoxLocalizedStrings);
    type.Field("connectionErrorMessageBoxLocalizedStrings", &AddonLoader::connectionErrorMessageBoxLocalizedStrings);
    type.Field("fileDeletedOrMovedMessageBoxLocalizedStrings",
               &AddonLoader::fileDeletedOrMovedMessageBoxLocalizedStrings);
    type.Field("unknownErrorMessageBoxLocalizedStrings", &AddonLoader::unknownErrorMessageBoxLocalizedStrings);
    type.Field("fileDamagedMessageBoxLocalizedStrings", &AddonLoader::fileDamagedMessageBoxLocalizedStrings);
    type.Method("AddonLoad", static_cast<void (AddonLoader::*)()>(&AddonLoader::AddonLoad));
    type.Method("StopLoadingAddon", &AddonLoader::StopLoadingAddon);
    type.Method("OpenAddon", &AddonLoader::OpenAddon);
}

void AddonLoader::Awake() {
    // Each message is made on its own, so that one bad list costs only its message.
    auto make = [](NativeMessage& message, const std::vector<Localization::LocalizedString>& texts, const char* field) {
        try {
            message.emplace(texts);
        } catch (const std::exception& e) {
            Engine::Log::Error("AddonLoader: {} is refused: {}", field, e.what());
            return;
        }
        bool hasEnglish = false;
        for (const auto& text : texts) hasEnglish |= text.Language == Localization::LanguageCode::English;
        if (!hasEnglish) Engine::Log::Warning("AddonLoader: {} has no English text", field);
    };
    make(_mineNotInstallMessageBox, mineNotInstallMessageBoxLocalizedStrings,
         "mineNotInstallMessageBoxLocalizedStrings");
    make(_noAccsesMessageBox, noAccsesMessageBoxLocalizedStrings, "noAccsesMessageBoxLocalizedStrings");
    make(_diskIsFullMessageBox, diskIsFullMessageBoxLocalizedStrings, "diskIsFullMessageBoxLocalizedStrings");
    make(_connectionErrorMessageBox, connectionErrorMessageBoxLocalizedStrings,
         "connectionErrorMessageBoxLocalizedStrings");
    make(_fileDeletedOrMovedMessageBox, fileDeletedOrMovedMessageBoxLocalizedStrings,
         "fileDeletedOrMovedMessageBoxLocalizedStrings");
    make(_unknownErrorMessageBox, unknownErrorMessageBoxLocalizedStrings, "unknownErrorMessageBoxLocalizedStrings");
    // Configurations older than the integrity check have no such texts: English then.
    if (fileDamagedMessageBoxLocalizedStrings.empty()) {
        fileDamagedMessageBoxLocalizedStrings = {
            {Localization::LanguageCode::English, "The downloaded file is damaged. Please try again."}};
    }
    make(_fileDamagedMessageBox, fileDamagedMessageBoxLocalizedStrings, "fileDamagedMessageBoxLocalizedStrings");
}

void AddonLoader::Start() {
    // The first handler of OnModLoadEnd: the message comes before the pages react. A
    // message that cannot be shown must not keep the end from the other handlers.
    OnModLoadEnd.Connect(*this, [this](LoadResult result) {
        Engine::Guarded("AddonLoader.ShowLoadResult", [&] { ShowLoadResult(result); });
    });
}

// Ends a running transfer or size check along with the component; with no fetch running it does
// nothing.
void AddonLoader::OnDestroy() { StopLoadingAddon(); }

bool AddonLoader::CanStartFetch() const {
    if (!_isFetchRunning && !_addonLoaderOnDevice->IsAddonLoading()) return true;
    // A stopped fetch is only ending: the next one waits for its end, not for the user.
    return _isFetchRunning && (_addonLoaderOnDevice->IsAborting() || (_isFollowingQueue && _stopFollowing));
}

void AddonLoader::AddonLoad() {
    // Ignored while a fetch runs; ModName keeps naming the file that fetch stores.
    if (!CanStartFetch()) return;
    if (_request.IsLoadFromServer) {
        _request.ModName = AddonFileName::LastPathSegment(_request.ServerPathToMod);
        StartFetch(_request.ServerPathToMod, std::nullopt, _request.Sha256);
        return;
    }
    const auto path = Engine::Host::Current().paths().packagedAssetsPath / _request.ModName;
    StartFetch(path.string(), _request.ModName, _request.Sha256);
}

void AddonLoader::AddonLoad(const std::string& path) { StartFetch(path, std::nullopt, {}); }

void AddonLoader::StartFetch(std::string path, std::optional<std::string> storedName, std::string sha256) {
    // One fetch at a time, from its start to its end: two fetches must never write the
    // same file, and a reload during the size check is no exception.
    if (!CanStartFetch()) return;
    if (_isFetchRunning) {
        _pendingFetch = PendingFetch{std::move(path), std::move(storedName), std::move(sha256)};
        return;
    }
    _isFetchRunning = true;
    Engine::Host::Current().tasks().Start(Fetch(std::move(path), std::move(storedName), std::move(sha256)), this);
}

Engine::Task<> AddonLoader::Fetch(std::string path, std::optional<std::string> storedName, std::string sha256) {
    Engine::Guarded("AddonLoader.OnModLoadStart", [&] { OnModLoadStart.Raise(); });
    LoadResult result = LoadResult::UnknownError;
    // A transfer of the same file in the background queue is shown, not doubled.
    std::string fileName = storedName ? *storedName : AddonFileName::LastPathSegment(path);
    bool queued = false;
    if (const auto queue = Addons::DownloadQueue::Existing(Engine::Host::Current().paths().persistentDataPath)) {
        queued = queue->IsActive(fileName);
    }
    if (storedName && !AddonFileName::IsSafe(*storedName)) {
        Engine::Log::Error("AddonLoader: refusing to fetch {:?}: the add-on's file name must be one file name",
                           *storedName);
    } else if (queued) {
        result = co_await FollowQueuedFetch(std::move(fileName));
    } else {
        try {
            FileLoaderOnDevice::Extras extras;
            extras.expectedSha256 = sha256;
            extras.statusUpdate = OnModTransferStatus.Snapshot();
            result = co_await _addonLoaderOnDevice->BeginDownloadingAddon(path, OnModProgressUpdate.Snapshot(),
                                                                          _request.IsLoadFromServer, std::move(extras));
        } catch (const std::exception& e) {
            Analytics::ErrorReporting::Reporter()->ReportError(
                e, Analytics::ErrorReporting::StackTraceText(e, "AddonLoader.AddonLoad"));
            result = LoadResult::UnknownError;
        }
    }
    _isFetchRunning = false;
    // The end is announced before a fetch asked for meanwhile starts, so that a page
    // sees the stopped fetch end and then its own begin.
    std::optional<PendingFetch> next = std::exchange(_pendingFetch, std::nullopt);
    try {
        OnModLoadEnd.Raise(result);
    } catch (...) {
        if (next) StartFetch(std::move(next->path), std::move(next->storedName), std::move(next->sha256));
        throw;
    }
    if (next && !_isFetchRunning)
        StartFetch(std::move(next->path), std::move(next->storedName), std::move(next->sha256));
}

void AddonLoader::StopLoadingAddon() {
    // A fetch that waits for a stopped one is stopped before it begins: no event of it.
    _pendingFetch.reset();
    if (_isFollowingQueue) _stopFollowing = true;
    _addonLoaderOnDevice->AbortRequest();
}

Engine::Task<LoadResult> AddonLoader::FollowQueuedFetch(std::string storedName) {
    _isFollowingQueue = true;
    _stopFollowing = false;
    std::optional<LoadResult> ended;
    std::shared_ptr<Addons::DownloadQueue> queue =
        Addons::DownloadQueue::Existing(Engine::Host::Current().paths().persistentDataPath);
    // The subscription is the task's own: it ends with the task, before the loader goes.
    Engine::Subscription onEnd =
        queue->OnItemEnd.Listen([&ended, &storedName](const std::string& key, LoadResult result) {
            if (key == storedName) ended = result;
        });
    Engine::Log::Info("AddonLoader: {} is in the download queue; showing its transfer", storedName);
    for (;;) {
        if (_stopFollowing) {
            ended = LoadResult::Abort;
            break;
        }
        const Addons::DownloadQueue::Item* item = queue->Find(storedName);
        if (ended || !item) break;
        if (item->state == Addons::DownloadQueue::State::Failed) {
            ended = item->result;
            break;
        }
        // Copies: a listener may change the queue.
        const float progress = item->progress;
        const TransferStatus status = item->status;
        OnModProgressUpdate.Raise(progress);
        OnModTransferStatus.Raise(status);
        co_await Engine::NextFrame();
    }
    _isFollowingQueue = false;
    _stopFollowing = false;
    // An item cancelled meanwhile (from "My add-ons") ends as a stopped fetch.
    co_return ended.value_or(LoadResult::Abort);
}

void AddonLoader::OpenAddon() {
    if (!AddonFileName::IsSafe(_request.ModName)) {
        Engine::Log::Error("AddonLoader: refusing to open {:?}: the add-on's file name must be one file name",
                           _request.ModName);
        Show(_unknownErrorMessageBox, "unknownErrorMessageBoxLocalizedStrings");
        return;
    }
    // The opener is another program with its own working folder: it gets an absolute
    // path also when the data folder was given as a relative one.
    std::error_code ignored;
    std::filesystem::path path = Engine::Host::Current().paths().persistentDataPath / _request.ModName;
    if (std::filesystem::path absolute = std::filesystem::absolute(path, ignored); !ignored) {
        path = absolute.lexically_normal();
    }
    if (!std::filesystem::is_regular_file(path, ignored)) {
        Show(_fileDeletedOrMovedMessageBox, "fileDeletedOrMovedMessageBoxLocalizedStrings");
        return;
    }
    if (!_request.Sha256.empty()) {
        // A second tap while the check runs changes nothing; nor does a tap while the
        // file is being fetched again (the check would read a file about to change).
        if (_isOpenChecking || _addonLoaderOnDevice->IsFetchRunning()) return;
        _isOpenChecking = true;
        Engine::Host::Current().tasks().Start(OpenCheckedAddon(path, _request.ModName, _request.Sha256), this);
        return;
    }
    OpenStoredFile(path);
}

Engine::Task<> AddonLoader::OpenCheckedAddon(std::filesystem::path path, std::string name, std::string sha256) {
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{_isOpenChecking};
    const std::optional<std::string> digest = co_await _addonLoaderOnDevice->DigestOfFile(path);
    if (!digest) {
        Show(_fileDeletedOrMovedMessageBox, "fileDeletedOrMovedMessageBoxLocalizedStrings");
        co_return;
    }
    if (*digest != Engine::Sha256::Normalized(sha256)) {
        Engine::Log::Error("AddonLoader: the stored {} does not have the catalogue's SHA-256; it is not opened", name);
        AddonManifest::ForFolder(path.parent_path())->Forget(name);
        Show(_fileDamagedMessageBox, "fileDamagedMessageBoxLocalizedStrings");
        co_return;
    }
    OpenStoredFile(path);
}

void AddonLoader::OpenStoredFile(const std::filesystem::path& path) {
    // The opener's failure is caught first and the message shown afterwards, so that a
    // message that fails is never taken for a failing opener.
    std::exception_ptr failure;
    try {
        AndroidContentOpenerWrapper::OpenContent(path.string());
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (failure) ShowOpenFailure(failure);
}

void AddonLoader::Update() {
    // An opener that does not wait for its program tells its failure later.
    if (std::exception_ptr failure = AndroidContentOpenerWrapper::TakeLateFailure()) ShowOpenFailure(failure);
}

void AddonLoader::ShowOpenFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Engine::JavaException&) {
        // No application on the device opens the file.
        Show(_mineNotInstallMessageBox, "mineNotInstallMessageBoxLocalizedStrings");
    } catch (const std::exception& e) {
        Show(_unknownErrorMessageBox, "unknownErrorMessageBoxLocalizedStrings");
        Analytics::ErrorReporting::Reporter()->ReportError(
            e, Analytics::ErrorReporting::StackTraceText(e, "AddonLoader.OpenAddon"));
    }
}

void AddonLoader::ShowLoadResult(LoadResult result) {
    switch (result) {
        case LoadResult::Success:
        case LoadResult::Abort:
            return;
        case LoadResult::DiskIsFull:
            Show(_diskIsFullMessageBox, "diskIsFullMessageBoxLocalizedStrings");
            return;
        case LoadResult::UnknownError:
            Show(_unknownErrorMessageBox, "unknownErrorMessageBoxLocalizedStrings");
            return;
        case LoadResult::NoAccess:
            Show(_noAccsesMessageBox, "noAccsesMessageBoxLocalizedStrings");
            return;
        case LoadResult::ConnectionError:
            Show(_connectionErrorMessageBox, "connectionErrorMessageBoxLocalizedStrings");
            return;
        case LoadResult::FileDamaged:
            Show(_fileDamagedMessageBox, "fileDamagedMessageBoxLocalizedStrings");
            return;
    }
    throw Engine::ArgumentOutOfRangeException("result",
                                              "not a LoadResult: " + std::to_string(static_cast<int>(result)));
}

// Throws if Awake could not build the message. After a fetch, the handler in Start catches and
// logs this; from OpenAddon it reaches the caller.
void AddonLoader::Show(const NativeMessage& message, const char* name) {
    if (!message) throw Engine::InvalidOperationException(std::string("AddonLoader: no native message for ") + name);
    message->Show();
}
