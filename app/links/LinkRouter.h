#pragma once
// Where a link the program is given goes: it is read strictly
// (Addons::CatalogueLink::Read), an add-on link goes to the add-on handler, a source
// link to the source handler, and a link that is refused, or that names an add-on
// the handler does not know, ends in a message in the message box, in the current
// language. Nothing a link holds can do more than that.
//
//   Links::LinkRouter router;
//   router.SetAddonHandler([](const std::string& source, const std::string& file) { return Open(source, file); });
//   router.SetSourceHandler([](const std::string& url, const std::string& key) { AskToAdd(url, key); });
//   router.SetReadyCheck([] { return StartIsOver(); });
//   router.Open(link);        // now when ready; otherwise it waits...
//   router.OpenWaiting();     // ...for this, once a frame, to find the program ready
//
// Links wait in the order they came, at most kMostWaiting of them (more are dropped
// with a warning). Everything runs on the main thread.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "app/links/LinkTexts.h"

namespace Links {

class LinkRouter {
public:
    // True when it opened the add-on's page; false when it knows no such add-on.
    using AddonHandler = std::function<bool(const std::string& sourceName, const std::string& fileName)>;
    using SourceHandler = std::function<void(const std::string& url, const std::string& key)>;

    static constexpr std::size_t kMostWaiting = 16;

    void SetAddonHandler(AddonHandler handler) { _addonHandler = std::move(handler); }
    void SetSourceHandler(SourceHandler handler) { _sourceHandler = std::move(handler); }
    // Whether a page may be shown now (none while the start page runs); always when unset.
    void SetReadyCheck(std::function<bool()> ready) { _ready = std::move(ready); }

    void Open(std::string link);
    void OpenWaiting();
    std::size_t WaitingCount() const { return _waiting.size(); }
    // Drops the waiting links (the scene they were for is gone).
    void Clear() { _waiting.clear(); }

    // Shows a message of the table in the scene's message box (logged when it has none).
    static void ShowMessage(LinkText text);

private:
    bool IsReady() const { return !_ready || _ready(); }
    void Route(const std::string& link);

    AddonHandler _addonHandler;
    SourceHandler _sourceHandler;
    std::function<bool()> _ready;
    std::deque<std::string> _waiting;
};

}  // namespace Links
