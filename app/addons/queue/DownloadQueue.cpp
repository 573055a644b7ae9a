/*
 * Keeps a persistent list of wanted add-on files for a folder and transfers a few at a time.
 * Requests enter through Add or AddAll, are saved, and wait until Resume was called and
 * StartWhatMayRun finds a place. Each started item gets a Run with its own loader; RunItem awaits
 * the transfer and passes the result to Ended, which removes, fails or requeues the item and
 * starts the next. Cancel and Retarget flag a live Run and abort it, leaving its partial file to
 * Ended. So _items holds what is wanted and _runs what is still transferring, and the two can
 * differ.
 */
#include "app/addons/queue/DownloadQueue.h"

#include <algorithm>
#include <map>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/addons/AddonFileName.h"
#include "app/addons/AddonManifest.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/WebRequest.h"
#include "engine/scene/SceneLoader.h"

namespace Addons {

namespace {

using nlohmann::json;

// Upper limit for the setting, whatever number it asks for.
constexpr int kMostRunning = 8;

}  // namespace

// A transfer in flight: its own loader, and what the queue asked of it meanwhile.
struct DownloadQueue::Run {
    // Kept apart from the item, since a cancelled item is gone from the list while its transfer is
    // still ending.
    std::string key;
    FileLoaderOnDevice loader;
    bool cancelled = false;  // the item was removed: its partial file goes too
    bool restart = false;    // the item's source changed: it waits again
    bool deleted = false;    // the add-on was deleted: a copy that arrives meanwhile goes too
};

const char* ToString(DownloadQueue::State state) {
    switch (state) {
        case DownloadQueue::State::Waiting:
            return "Waiting";
        case DownloadQueue::State::Running:
            return "Running";
        case DownloadQueue::State::RetryWait:
            return "RetryWait";
        case DownloadQueue::State::Failed:
            return "Failed";
    }
    return "State(?)";
}

namespace {

// Main thread only, like every user of the queue.
std::map<std::filesystem::path, std::weak_ptr<DownloadQueue>>& OpenQueues() {
    // Weak pointers: the map finds a queue that someone else holds but does not keep it alive.
    static std::map<std::filesystem::path, std::weak_ptr<DownloadQueue>> open;
    return open;
}

}  // namespace

// Everyone asking for the same folder shares one queue, so two never write the same file. The path
// is normalised first: "mods/./a" and "mods/a" find the same queue. An expired entry is replaced
// by a new queue, which reads the kept list again.
std::shared_ptr<DownloadQueue> DownloadQueue::ForFolder(const std::filesystem::path& folder) {
    const std::filesystem::path key = folder.lexically_normal();
    if (auto existing = OpenQueues()[key].lock()) return existing;
    auto queue = std::make_shared<DownloadQueue>(key);
    OpenQueues()[key] = queue;
    return queue;
}

// Looks without creating: null when no queue is open for the folder, also when its entry has
// expired.
std::shared_ptr<DownloadQueue> DownloadQueue::Existing(const std::filesystem::path& folder) {
    const auto it = OpenQueues().find(folder.lexically_normal());
    return it == OpenQueues().end() ? nullptr : it->second.lock();
}

DownloadQueue::DownloadQueue(std::filesystem::path folder) : _folder(std::move(folder)) {
    // Kept items come back as waiting, and nothing starts before Resume. Of entries with the same
    // key the first one counts, as the other methods look items up by key.
    for (Request& request : ReadKept(_folder / FileName)) {
        if (Find(request.key)) continue;
        _items.push_back({.request = std::move(request)});
    }
}

DownloadQueue::~DownloadQueue() {
    // The items stay in the file, and their partial files on disk, for the next run.
    for (const auto& run : _runs) run->loader.AbortRequest();
}

std::vector<DownloadQueue::Request> DownloadQueue::ReadKept(const std::filesystem::path& file) {
    std::vector<Request> requests;
    std::error_code error;
    // No file is the normal state before the first save, so it gives an empty list without a
    // warning.
    if (!std::filesystem::exists(file, error)) return requests;
    try {
        const json root =
            Engine::SceneLoader::ReadJsonFile(file, file.filename().string(), Engine::FileCaps::Settings * 8);
        if (!root.is_object() || !root.contains("items") || !root["items"].is_array()) {
            throw Engine::Exception("not a download queue");
        }
        for (const json& item : root["items"]) {
            // Entries that are not objects, have an unsafe name or lack a source are skipped one
            // by one. A field of the wrong type makes value() throw, which empties the whole list.
            if (!item.is_object()) continue;
            Request request;
            request.key = item.value("key", "");
            request.source = item.value("source", "");
            request.sha256 = item.value("sha256", "");
            if (!AddonFileName::IsSafe(request.key) || request.source.empty()) continue;
            requests.push_back(std::move(request));
        }
    } catch (const std::exception& e) {
        Engine::Log::Warning("DownloadQueue: {} cannot be read ({}); the queue starts empty", file.string(), e.what());
        requests.clear();
    }
    return requests;
}

void DownloadQueue::WriteKept(const std::filesystem::path& file, const std::vector<Request>& requests) {
    json items = json::array();
    for (const Request& request : requests) {
        items.push_back({{"key", request.key}, {"source", request.source}, {"sha256", request.sha256}});
    }
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // A crash leaves the old queue or the new one.
    Engine::WriteFileAtomically(file, json{{"items", items}}.dump() + "\n");
}

// Failed items are left out, so they are shown until the queue closes but are not tried again in
// the next run. A write error is only logged; the queue goes on from memory.
void DownloadQueue::Save() const {
    std::vector<Request> kept;
    kept.reserve(_items.size());
    for (const Item& item : _items) {
        if (item.state != State::Failed) kept.push_back(item.request);
    }
    try {
        WriteKept(_folder / FileName, kept);
    } catch (const std::exception& e) {
        Engine::Log::Warning("DownloadQueue: cannot write {}: {}", (_folder / FileName).string(), e.what());
    }
}

int DownloadQueue::MaxRunning() const {
    const int wanted = Engine::Host::Current().settings().GetInt(MaxRunningSetting, DefaultMaxRunning);
    // At least one transfer may run, and at most eight: a setting of 0 gives 1, and 20 gives 8.
    return std::clamp(wanted, 1, kMostRunning);
}

int DownloadQueue::RunningCount() const {
    // A transfer waiting to retry counts as running. Cancelled ones do not, as their items are
    // gone, although they still hold a place in _runs.
    return static_cast<int>(std::count_if(_items.begin(), _items.end(), [](const Item& item) {
        return item.state == State::Running || item.state == State::RetryWait;
    }));
}

// The pointer leads into _items and is good only until the list changes.
const DownloadQueue::Item* DownloadQueue::Find(const std::string& key) const {
    const auto it =
        std::find_if(_items.begin(), _items.end(), [&](const Item& item) { return item.request.key == key; });
    return it == _items.end() ? nullptr : &*it;
}

std::vector<DownloadQueue::Item>::iterator DownloadQueue::FindItem(const std::string& key) {
    return std::find_if(_items.begin(), _items.end(), [&](const Item& item) { return item.request.key == key; });
}

std::shared_ptr<DownloadQueue::Run> DownloadQueue::RunOf(const std::string& key) const {
    for (const auto& run : _runs) {
        // A cancelled run is passed over, because it no longer belongs to the item that may since
        // have been added under its key.
        if (run->key == key && !run->cancelled) return run;
    }
    return nullptr;
}

// Returns true only when the request was taken. A key already waiting or running is refused and
// keeps its old source; changing that is Retarget's work.
bool DownloadQueue::Add(Request request) {
    if (!AddonFileName::IsSafe(request.key)) {
        Engine::Log::Error("DownloadQueue: refusing {:?}: the name must be one file name", request.key);
        return false;
    }
    const auto it = FindItem(request.key);
    if (it != _items.end() && it->state != State::Failed) return false;
    if (it != _items.end()) {
        // Asked again after a failure: it waits again, where it stood.
        it->request = std::move(request);
        it->state = State::Waiting;
        it->progress = 0;
        it->status = {};
    } else {
        _items.push_back({.request = std::move(request)});
    }
    Save();
    OnChange.Raise();
    StartWhatMayRun();
    return true;
}

// Works like Add for a batch, but saves and raises OnChange once, and only if something was taken.
// Unsafe names are skipped without an error.
void DownloadQueue::AddAll(const std::vector<Request>& requests) {
    bool added = false;
    for (const Request& request : requests) {
        if (!AddonFileName::IsSafe(request.key)) continue;
        const auto it = FindItem(request.key);
        if (it == _items.end()) {
            _items.push_back({.request = request});
        } else if (it->state == State::Failed) {
            *it = Item{.request = request};
        } else {
            continue;
        }
        added = true;
    }
    if (!added) return;
    Save();
    OnChange.Raise();
    StartWhatMayRun();
}

void DownloadQueue::Resume() {
    _resumed = true;
    StartWhatMayRun();
}

void DownloadQueue::Cancel(const std::string& key) {
    const auto it = FindItem(key);
    if (it == _items.end()) return;
    _items.erase(it);
    if (const auto run = RunOf(key)) {
        // Its partial file goes once the transfer has let go of it.
        run->cancelled = true;
        run->loader.AbortRequest();
    } else {
        // Without a live run nobody else will clear what an earlier attempt left on disk.
        RemovePartial(key);
    }
    Save();
    OnChange.Raise();
    StartWhatMayRun();
}

void DownloadQueue::Delete(const std::string& key) {
    if (!AddonFileName::IsSafe(key)) return;
    // Flagged before Cancel, since RunOf does not find the run once it is cancelled.
    if (const auto run = RunOf(key)) run->deleted = true;
    Cancel(key);
    // Removes the copy already stored. One that arrives later from the transfer still ending is
    // removed in Ended, by the flag.
    RemoveStored(key);
}

void DownloadQueue::RemoveStored(const std::string& key) const {
    std::error_code ignored;
    std::filesystem::remove(_folder / key, ignored);
    AddonManifest::ForFolder(_folder)->Forget(key);
}

void DownloadQueue::CancelAll() {
    // The keys are copied first, as each Cancel erases from _items.
    std::vector<std::string> keys;
    keys.reserve(_items.size());
    for (const Item& item : _items) keys.push_back(item.request.key);
    // The waiting ones first, so that none starts in a freed place.
    std::stable_partition(keys.begin(), keys.end(), [&](const std::string& key) { return !RunOf(key); });
    for (const std::string& key : keys) Cancel(key);
}

void DownloadQueue::Retarget(const std::string& key, const std::string& source, const std::string& sha256) {
    // An unknown key or an unchanged source and hash changes nothing, so a running transfer is not
    // disturbed needlessly.
    const auto it = FindItem(key);
    if (it == _items.end() || (it->request.source == source && it->request.sha256 == sha256)) return;
    it->request.source = source;
    it->request.sha256 = sha256;
    if (const auto run = RunOf(key)) {
        run->restart = true;
        run->loader.AbortRequest();
    } else {
        // Bytes from the old source must not be continued with the new one. For a live run, Ended
        // removes them after the abort.
        RemovePartial(key);
    }
    Save();
    OnChange.Raise();
}

void DownloadQueue::RemovePartial(const std::string& key) const {
    const std::filesystem::path target = _folder / key;
    // Errors are ignored, as usually there is no partial file to remove.
    std::error_code ignored;
    std::filesystem::remove(Engine::WebRequest::TemporaryPathFor(target), ignored);
    std::filesystem::remove(Engine::WebRequest::ResumeRecordPathFor(target), ignored);
}

// Fills free places in list order. Every method that adds an item or frees a place ends here, so
// it must be harmless to call at any time.
void DownloadQueue::StartWhatMayRun() {
    if (!_resumed) return;
    const int most = MaxRunning();
    // A cancelled transfer that is still ending keeps its place until it has ended.
    int busy = static_cast<int>(_runs.size());
    for (Item& item : _items) {
        if (busy >= most) break;
        if (item.state != State::Waiting) continue;
        // A key whose former transfer is still ending waits for it: they share a ".part".
        const bool ending = std::any_of(_runs.begin(), _runs.end(),
                                        [&](const std::shared_ptr<Run>& run) { return run->key == item.request.key; });
        if (ending) continue;
        auto run = std::make_shared<Run>();
        run->key = item.request.key;
        // Settings are copied for each transfer, so a later change reaches only those started
        // after it.
        run->loader.LoaderSettings() = _loaderSettings;
        item.state = State::Running;
        item.progress = 0;
        item.status = {};
        _runs.push_back(run);
        ++busy;
        Engine::Host::Current().tasks().Start(RunItem(weak_from_this(), std::move(run)));
        OnChange.Raise();
    }
}

Engine::Task<> DownloadQueue::RunItem(std::weak_ptr<DownloadQueue> queue, std::shared_ptr<Run> run) {
    std::string source;
    std::string sha256;
    if (const auto self = queue.lock()) {
        const Item* item = self->Find(run->key);
        // The item may have been removed before the task got to run.
        if (!item) co_return;
        // Copied, because the item can move or vanish while the transfer is awaited.
        source = item->request.source;
        sha256 = item->request.sha256;
    }
    const std::string key = run->key;
    FileLoaderOnDevice::ProgressCallback progress = [queue, key](float value) {
        const auto self = queue.lock();
        if (!self) return;
        // The item is looked up for each report: a kept pointer would dangle once the list
        // changes.
        const auto it = self->FindItem(key);
        if (it != self->_items.end()) it->progress = value;
    };
    FileLoaderOnDevice::Extras extras;
    extras.expectedSha256 = sha256;
    extras.statusUpdate = [queue, key](const TransferStatus& status) {
        const auto self = queue.lock();
        if (!self) return;
        const auto it = self->FindItem(key);
        if (it == self->_items.end()) return;
        it->status = status;
        const State state = status.RetryInSeconds ? State::RetryWait : State::Running;
        // OnChange tells of changes of state, not of each status; the numbers are updated silently
        // in the item.
        if (state == it->state) return;
        it->state = state;
        self->OnChange.Raise();
    };
    // A server's copy is checked against the manifest and used offline as a single fetch
    // does; a packaged one is copied again.
    const bool fromServer = source.find("://") != std::string::npos;
    const LoadResult result =
        co_await run->loader.BeginDownloadingAddon(source, std::move(progress), fromServer, std::move(extras));
    if (const auto self = queue.lock()) self->Ended(run, result);
}

void DownloadQueue::Ended(const std::shared_ptr<Run>& run, LoadResult result) {
    // Taken out first, so that StartWhatMayRun sees the place as free and the key as no longer
    // ending.
    std::erase(_runs, run);
    if (run->cancelled) {
        RemovePartial(run->key);
        // A transfer that completed before it heard the cancel stored its copy.
        if (run->deleted && result == LoadResult::Success) RemoveStored(run->key);
        StartWhatMayRun();
        return;
    }
    const auto it = FindItem(run->key);
    if (it == _items.end()) {
        StartWhatMayRun();
        return;
    }
    // Checked before success: a copy that arrived from the old source does not finish a retargeted
    // item. An abort without a restart keeps the partial file and also waits again.
    if (run->restart || result == LoadResult::Abort) {
        if (run->restart) RemovePartial(run->key);
        it->state = State::Waiting;
        it->progress = 0;
        it->status = {};
        OnChange.Raise();
        StartWhatMayRun();
        return;
    }
    // From here the result is final: success removes the item, anything else keeps it as Failed
    // until it is added again or cancelled.
    const std::string key = run->key;
    if (result == LoadResult::Success) {
        _items.erase(it);
    } else {
        it->state = State::Failed;
        it->result = result;
        Engine::Log::Warning("DownloadQueue: {} failed: {}", key, ToString(result));
    }
    Save();
    OnChange.Raise();
    // Raised after the list is updated and saved, so listeners find the queue in its new state.
    OnItemEnd.Raise(key, result);
    StartWhatMayRun();
}

}  // namespace Addons
