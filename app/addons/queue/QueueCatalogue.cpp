/*
 * Pairs queued items with records by stored file name, the key both sides share, and hands every
 * difference to the queue's own Cancel and Retarget.
 */
#include "app/addons/queue/QueueCatalogue.h"

#include <string>
#include <unordered_map>

#include "app/addons/AddonManifest.h"
#include "engine/core/Log.h"

namespace Addons {

void FollowCatalogue(DownloadQueue& queue, const std::vector<AddonPageDataPtr>& records) {
    std::unordered_map<std::string, AddonPageDataPtr> byName;
    for (const AddonPageDataPtr& record : records) {
        // Null records are skipped, and emplace keeps the first of two records that share a stored
        // name.
        if (record) byName.emplace(AddonManifest::StoredNameOf(*record), record);
    }
    // A copy of the keys: cancelling changes the list.
    std::vector<std::string> keys;
    for (const DownloadQueue::Item& item : queue.Items()) keys.push_back(item.request.key);
    for (const std::string& key : keys) {
        const auto it = byName.find(key);
        if (it == byName.end()) {
            Engine::Log::Info("DownloadQueue: {} is no longer in the catalogue; its fetch is cancelled", key);
            queue.Cancel(key);
            continue;
        }
        const AddonPageData& record = *it->second;
        // The flag of the new record decides, so an item can move between a server path and a
        // packaged file.
        const std::string source = record.IsLoadFromServer ? record.ServerPathToMod : record.ModFileName;
        queue.Retarget(key, source, record.Sha256);
    }
}

}  // namespace Addons
