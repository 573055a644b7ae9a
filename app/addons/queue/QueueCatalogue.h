#pragma once
// Brings the download queue in line with a catalogue that replaced the one its items
// were asked from: an item whose record went away is cancelled, one whose record now
// gives another address or digest is fetched from that (a running one starts again).
//
//   Addons::FollowCatalogue(*queue, records);   // when a served catalogue is swapped in

#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "app/addons/queue/DownloadQueue.h"

namespace Addons {

void FollowCatalogue(DownloadQueue& queue, const std::vector<AddonPageDataPtr>& records);

}  // namespace Addons
