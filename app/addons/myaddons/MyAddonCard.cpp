/*
 * Puts one entry and its queue item onto a card's widgets and turns button presses into an action
 * for a file name. Awake wires the buttons once. Show may then run every frame and for different
 * entries, so the listeners look up the file name and the meaning of the fetch button at the
 * moment of the press, in members that Show sets. Each widget reference is tested before use, so a
 * card may lack some of them.
 */
#include "app/addons/myaddons/MyAddonCard.h"

#include <cmath>
#include <cstdio>

#include "app/addons/myaddons/MyAddonsTexts.h"
#include "app/localization/NowLanguage.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(MyAddonCard)

namespace {

// Tries the current language, then English, then whatever name the record lists first. An entry
// without a record, or whose record has no names, is shown by its file name, so front() is never
// called on an empty list.
std::string NameOf(const MyAddonEntry& entry) {
    if (!entry.record || entry.record->AddonName.empty()) return entry.fileName;
    const auto language = Language::NowLanguage::Instance().GetLanguage();
    for (const auto& name : entry.record->AddonName) {
        if (name.Language == language) return name.Item;
    }
    for (const auto& name : entry.record->AddonName) {
        if (name.Language == Localization::LanguageCode::English) return name.Item;
    }
    return entry.record->AddonName.front().Item;
}

std::string Speed(const TransferStatus& status) {
    if (!status.BytesPerSecond) return "…";
    // Negative rates are raised to zero first, because converting a negative double to an unsigned
    // integer is undefined. A rate of 1500000 gives "1.5 MB/s".
    return ShownBytes(static_cast<std::uint64_t>(std::max(0.0, *status.BytesPerSecond))) + "/s";
}

}  // namespace

void MyAddonCard::Describe(Engine::TypeBuilder<MyAddonCard>& type) {
    type.Field("image", &MyAddonCard::image);
    type.Field("nameText", &MyAddonCard::nameText);
    type.Field("sizeText", &MyAddonCard::sizeText);
    type.Field("stateText", &MyAddonCard::stateText);
    type.Field("progressFill", &MyAddonCard::progressFill);
    type.Field("openButton", &MyAddonCard::openButton);
    type.Field("openLabel", &MyAddonCard::openLabel);
    type.Field("fetchButton", &MyAddonCard::fetchButton);
    type.Field("fetchLabel", &MyAddonCard::fetchLabel);
    type.Field("deleteButton", &MyAddonCard::deleteButton);
    type.Field("deleteLabel", &MyAddonCard::deleteLabel);
}

void MyAddonCard::Awake() {
    // The buttons are the card's own: their listeners go with the card.
    if (openButton) openButton->onClick.AddListener([this] { Act(MyAddonAction::Open); });
    if (fetchButton) {
        // One listener serves both uses of the button: _cancels is read when the button is
        // pressed, so it matches what the last Show put on the label.
        fetchButton->onClick.AddListener([this] { Act(_cancels ? MyAddonAction::Cancel : MyAddonAction::Fetch); });
    }
    if (deleteButton) deleteButton->onClick.AddListener([this] { Act(MyAddonAction::Delete); });
}

void MyAddonCard::Act(MyAddonAction action) {
    // The name is empty until the first Show, so a press before that does nothing.
    if (_fileName.empty() || !onAction) return;
    // The handler may rebind this card: it gets its own copy of the name.
    const std::string fileName = _fileName;
    onAction(fileName, action);
}

void MyAddonCard::SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    // Only a change costs a new layout of the text.
    if (text && text->text() != value) text->SetText(value);
}

void MyAddonCard::SetShown(const Engine::Ref<Engine::Button>& button, bool shown) {
    if (button && button->gameObject().activeSelf() != shown) button->gameObject().SetActive(shown);
}

std::string MyAddonCard::StateLine(const MyAddonEntry& entry, const DownloadQueue::Item* item) {
    using MyAddonsTexts::Fill;
    using MyAddonsTexts::Get;
    // A queue item takes precedence over the stored state: a damaged file that is being fetched
    // again reads as downloading, and a failed fetch reads as failed even if an older copy is
    // stored.
    if (item) {
        switch (item->state) {
            case DownloadQueue::State::Waiting:
                return Get(MyAddonsText::Waiting);
            case DownloadQueue::State::RetryWait:
                return Fill(Get(MyAddonsText::Retrying),
                            {{"seconds", std::to_string(item->status.RetryInSeconds.value_or(0))}});
            case DownloadQueue::State::Running: {
                // Rounded down, so 0.999 reads 99% and 100% appears only at full progress.
                const int percent = static_cast<int>(std::floor(std::clamp(item->progress, 0.0f, 1.0f) * 100));
                return Fill(Get(MyAddonsText::Downloading),
                            {{"percent", std::to_string(percent) + "%"}, {"speed", Speed(item->status)}});
            }
            case DownloadQueue::State::Failed:
                return Get(MyAddonsText::Failed);
        }
    }
    switch (entry.state) {
        case MyAddonState::UpToDate:
            return Get(MyAddonsText::UpToDate);
        case MyAddonState::UpdateAvailable:
            return Get(MyAddonsText::UpdateAvailable);
        case MyAddonState::Damaged:
            return Get(MyAddonsText::Damaged);
        case MyAddonState::Missing:
            return Get(MyAddonsText::Missing);
    }
    return {};
}

void MyAddonCard::Show(const MyAddonEntry& entry, const DownloadQueue::Item* item) {
    // Compared before _fileName is overwritten; the picture step at the end needs to know whether
    // the card changed its entry.
    const bool sameEntry = _fileName == entry.fileName;
    _fileName = entry.fileName;
    SetText(nameText, NameOf(entry));
    SetText(sizeText, entry.state == MyAddonState::Missing ? std::string("—") : ShownBytes(entry.sizeOnDisk));
    SetText(stateText, StateLine(entry, item));
    // A failed item counts as not in the queue here: the bar goes back to zero and the button
    // offers a new fetch instead of Cancel.
    const bool active = item && item->state != DownloadQueue::State::Failed;
    if (progressFill) {
        const float fraction = active ? std::clamp(item->progress, 0.0f, 1.0f) : 0.0f;
        if (progressFill->anchorMax().x != fraction)
            progressFill->SetAnchorMax({fraction, progressFill->anchorMax().y});
    }
    const bool stored = entry.state == MyAddonState::UpToDate || entry.state == MyAddonState::UpdateAvailable;
    // Opening waits until the transfer is over, even when an older copy is stored.
    SetShown(openButton, stored && !active);
    _cancels = active;
    // An up-to-date copy has nothing to fetch, and an entry without a record has nowhere to fetch
    // from. A missing file with a record gets "Fetch again"; without one the button is hidden,
    // unless a queue item is active and needs Cancel.
    const bool fetches = entry.CanFetch() && entry.state != MyAddonState::UpToDate;
    _fetchShown = active || fetches;
    SetShown(fetchButton, _fetchShown);
    using MyAddonsTexts::Get;
    SetText(fetchLabel, active                                         ? Get(MyAddonsText::Cancel)
                        : entry.state == MyAddonState::UpdateAvailable ? Get(MyAddonsText::Update)
                                                                       : Get(MyAddonsText::FetchAgain));
    SetText(openLabel, Get(MyAddonsText::Open));
    SetText(deleteLabel, Get(MyAddonsText::Delete));
    const Engine::SpritePtr picture = entry.record ? entry.record->ModMainImage : nullptr;
    // The sprite is set again only for another entry or another picture, not on each per-frame
    // Show.
    if (image && (!sameEntry || picture != _picture)) {
        _picture = picture;
        if (picture) image->SetSprite(picture);
    }
}

}  // namespace Addons
