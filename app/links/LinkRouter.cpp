/*
 * Takes links as text, holds them back while the program is not ready, and passes each to the
 * handler for its kind. Open and OpenWaiting both end in Route, which reads the link and either
 * calls a handler or shows a message. The queue keeps the order of arrival between them.
 */
#include "app/links/LinkRouter.h"

#include <exception>
#include <utility>

#include "app/addons/sources/CatalogueLink.h"
#include "app/page_framework/BasePool.h"
#include "app/screens/dialogs/MessageBox.h"
#include "engine/core/Log.h"

namespace Links {

void LinkRouter::Open(std::string link) {
    // A link that finds others waiting joins them even when the program is ready, so it cannot
    // overtake them.
    if (_waiting.empty() && IsReady()) {
        Route(link);
        return;
    }
    if (_waiting.size() >= kMostWaiting) {
        Engine::Log::Warning("a link was dropped: {} links wait already", kMostWaiting);
        return;
    }
    _waiting.push_back(std::move(link));
}

void LinkRouter::OpenWaiting() {
    // Readiness is asked again before each link, because opening one may end it; the rest then
    // wait for a later call.
    while (!_waiting.empty() && IsReady()) {
        const std::string link = std::move(_waiting.front());
        // The link leaves the queue before it is routed, so a handler that calls Clear or Open
        // does not disturb it.
        _waiting.pop_front();
        Route(link);
    }
}

void LinkRouter::Route(const std::string& text) {
    const Addons::CatalogueLink link = Addons::CatalogueLink::Read(text);
    if (link.refusal) {
        Engine::Log::Warning("a link was refused: {}", *link.refusal);
        ShowMessage(LinkText::Refused);
        return;
    }
    try {
        if (link.kind == Addons::CatalogueLink::Kind::Addon) {
            // An unset handler counts as one that does not know the add-on.
            if (_addonHandler && _addonHandler(link.source, link.file)) {
                Engine::Log::Info("opened the link to the add-on {} of {}", link.file, link.source);
                return;
            }
            Engine::Log::Warning("a link names the add-on {} of {}, which the catalogue does not have", link.file,
                                 link.source);
            ShowMessage(LinkText::UnknownAddon);
            return;
        }
        if (_sourceHandler) {
            Engine::Log::Info("a link asks to add the source {}", link.url);
            _sourceHandler(link.url, link.key);
            return;
        }
        ShowMessage(LinkText::NoSources);
    } catch (const std::exception& e) {
        // The link's target failed on the way; the user learns it could not be opened.
        Engine::Log::Error("a link could not be opened: {}", e.what());
        ShowMessage(LinkText::Refused);
    }
}

void LinkRouter::ShowMessage(LinkText text) {
    // The reference stays valid because the table of texts is never destroyed before the program
    // ends.
    const auto& texts = LinkTexts::All(text);
    UI::BasePool<UI::UIStates::MessageBox>* pool = UI::BasePool<UI::UIStates::MessageBox>::Instance;
    if (!pool) {
        Engine::Log::Warning("no message box to show: {}", texts.front().Item);
        return;
    }
    UI::UIStates::MessageBox& box = pool->GetFree();
    if (Language::TextLocalization* boxText = box.Text()) {
        boxText->SetLocales(texts);
        boxText->SetTextToActualLanguage();
    }
    box.ShowWithPagesController();
}

}  // namespace Links
