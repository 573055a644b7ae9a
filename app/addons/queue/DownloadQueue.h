#pragma once
// The fetches the user starts from "My add-ons" (Update, Fetch again, "Update all"):
// they run in the background, at most `MaxRunning()` at a time (the setting
// "DownloadQueueMaxRunning", 2 by default), the others wait in the order they were
// asked for. Each running item has a FileLoaderOnDevice of its own, so an item follows
// the same resume, integrity, retry and offline rules as a fetch from an add-on page.
//
//   std::shared_ptr<DownloadQueue> queue = DownloadQueue::ForFolder(dataFolder);
//   queue->Add({.key = "castle.mcaddon", .source = url, .sha256 = digest});
//   const DownloadQueue::Item* item = queue->Find("castle.mcaddon");   // state, progress, speed
//   queue->Cancel("castle.mcaddon");   queue->CancelAll();
//   Engine::Subscription s = queue->OnChange.Listen([] { ... });
//
// The same add-on (its stored file name, the key) asked for twice is one item. The
// waiting and running items are kept in "download-queue.json" in the data folder,
// written atomically after every change of the set; Resume() (at the start of the
// program) starts again what a former run left, each transfer continuing its ".part".
// A cancelled item leaves nothing behind; a failed one stays in the list, with its
// result, until it is asked for again or cancelled. Main thread only; the transfers run
// on their own threads and hold the queue only weakly, so it may go at any time.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/addons/FileLoaderOnDevice.h"
#include "app/addons/LoadResult.h"
#include "app/addons/TransferStatus.h"
#include "engine/core/Event.h"

namespace Addons {

class DownloadQueue : public std::enable_shared_from_this<DownloadQueue> {
public:
    enum class State { Waiting, Running, RetryWait, Failed };

    struct Request {
        std::string key;     // the stored file name
        std::string source;  // the address (or packaged-assets path) it is fetched from
        std::string sha256;  // the record's digest, may be empty
    };
    struct Item {
        Request request;
        State state = State::Waiting;
        float progress = 0;
        TransferStatus status;
        LoadResult result = LoadResult::UnknownError;  // read when Failed
    };

    static constexpr const char* FileName = "download-queue.json";
    static constexpr const char* MaxRunningSetting = "DownloadQueueMaxRunning";
    static constexpr int DefaultMaxRunning = 2;

    // One queue per data folder while someone holds it; made with the folder's kept items
    // (not started before Resume()).
    static std::shared_ptr<DownloadQueue> ForFolder(const std::filesystem::path& folder);
    // The folder's queue when someone holds it, else null (none is made).
    static std::shared_ptr<DownloadQueue> Existing(const std::filesystem::path& folder);
    // Whether the key's item waits or runs (not failed).
    bool IsActive(const std::string& key) const {
        const Item* item = Find(key);
        return item && item->state != State::Failed;
    }

    explicit DownloadQueue(std::filesystem::path folder);
    ~DownloadQueue();
    DownloadQueue(const DownloadQueue&) = delete;
    DownloadQueue& operator=(const DownloadQueue&) = delete;

    // Adds the request at the end (or, for a key already in the queue, keeps that item:
    // a failed one waits again); starts what may run. False when it was already waiting
    // or running.
    bool Add(Request request);
    // Adds them all with one write of the file.
    void AddAll(const std::vector<Request>& requests);
    // Starts the kept items (once; later calls start only what may run).
    void Resume();
    // Removes the item: a running one is stopped, and its partial file removed.
    void Cancel(const std::string& key);
    void CancelAll();
    // Removes the add-on from the device: cancels its item, removes the stored file and
    // its manifest entry, and does it again should its transfer complete meanwhile.
    void Delete(const std::string& key);
    // Replaces a waiting or running item's source and digest (its record changed): a
    // running one starts again from the new source.
    void Retarget(const std::string& key, const std::string& source, const std::string& sha256);

    const Item* Find(const std::string& key) const;
    const std::vector<Item>& Items() const { return _items; }
    int RunningCount() const;
    int MaxRunning() const;

    // Applied to each transfer started after the change (timeouts, the disk seam, retries).
    FileLoaderOnDevice::Settings& LoaderSettings() { return _loaderSettings; }

    // Raised when an item is added, starts, changes state or ends (not on every byte).
    Engine::Event<> OnChange;
    // Raised when an item ends by itself (not cancelled): its key and result; on Success
    // the item is gone from the list already.
    Engine::Event<const std::string&, LoadResult> OnItemEnd;

    // Reads a queue file: the requests it keeps, in order; empty when it is missing or
    // cannot be read.
    static std::vector<Request> ReadKept(const std::filesystem::path& file);
    static void WriteKept(const std::filesystem::path& file, const std::vector<Request>& requests);

private:
    struct Run;
    static Engine::Task<> RunItem(std::weak_ptr<DownloadQueue> queue, std::shared_ptr<Run> run);
    void StartWhatMayRun();
    void Ended(const std::shared_ptr<Run>& run, LoadResult result);
    void Save() const;
    std::vector<Item>::iterator FindItem(const std::string& key);
    std::shared_ptr<Run> RunOf(const std::string& key) const;
    void RemovePartial(const std::string& key) const;
    void RemoveStored(const std::string& key) const;

    std::filesystem::path _folder;
    std::vector<Item> _items;
    std::vector<std::shared_ptr<Run>> _runs;
    FileLoaderOnDevice::Settings _loaderSettings;
    bool _resumed = false;
};

const char* ToString(DownloadQueue::State state);

}  // namespace Addons
