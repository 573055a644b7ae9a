#include "app/addons/list/NativeSlotsModel.h"

#include <algorithm>

#include "engine/host/Host.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Addons {

NativeSlotsModel::NativeSlotsModel(std::shared_ptr<Engine::ListModel> records,
                                   Engine::Ref<Ads::NativeComponentsContainer> cardTemplate, int firstAfter, int every)
    : ProxyListModel(std::move(records)),
      _template(std::move(cardTemplate)),
      _firstAfter(_template && firstAfter > 0 ? static_cast<std::size_t>(firstAfter) : 0),
      _every(every > 0 ? static_cast<std::size_t>(every) : 0) {
    // A card waits for its ad hidden, or transparent in its place.
    if (_template && _template->LoadingOption() == Ads::NativeAdLoadingOption::SetVisibility)
        _waitingHeight = Engine::TemplateHeight(*_template);
}

std::size_t NativeSlotsModel::SlotsAmong(std::size_t records) const {
    if (_firstAfter == 0 || records < _firstAfter) return 0;
    return _every > 0 ? (records - _firstAfter) / _every + 1 : 1;
}

// Slot s is item _firstAfter + s * (_every + 1): its records and the slots before it.
std::size_t NativeSlotsModel::ItemOfSlot(std::size_t slot) const { return _firstAfter + slot * (_every + 1); }

bool NativeSlotsModel::IsSlot(std::size_t index) const {
    if (_firstAfter == 0 || index < _firstAfter) return false;
    return _every > 0 ? (index - _firstAfter) % (_every + 1) == 0 : index == _firstAfter;
}

std::size_t NativeSlotsModel::SlotOf(std::size_t index) const {
    return _every > 0 ? (index - _firstAfter) / (_every + 1) : 0;
}

std::size_t NativeSlotsModel::SourceRow(std::size_t index) const {
    if (_firstAfter == 0 || index <= _firstAfter) return index;
    const std::size_t slotsBefore = _every > 0 ? (index - _firstAfter - 1) / (_every + 1) + 1 : 1;
    return index - slotsBefore;
}

float NativeSlotsModel::SlotHeight(std::size_t slot) const {
    const auto found = _cards.find(slot);
    if (found == _cards.end() || !found->second.card) return _waitingHeight;
    const Ads::NativeComponentsContainer& card = *found->second.card;
    // A card that waits takes what a waiting card takes, also one parked before its
    // first frame hid it; a filled one, parked or not, is in the list when its own
    // switch is on.
    if (!card.IsFilled()) return _waitingHeight;
    if (!card.gameObject().activeSelf()) return 0;
    const auto* rect = dynamic_cast<const Engine::RectTransform*>(&card.transform());
    const float height = rect ? Engine::LayoutUtility::GetPreferredHeight(*rect) : 0;
    return height > 0 ? height : Engine::TemplateHeight(card);
}

float NativeSlotsModel::Height(std::size_t index) const {
    return IsSlot(index) ? SlotHeight(SlotOf(index)) : source().Height(SourceRow(index));
}

void NativeSlotsModel::Heights(std::size_t first, std::size_t count, float* out) const {
    const std::size_t end = first + count;
    for (std::size_t i = first; i < end;) {
        if (IsSlot(i)) {
            out[i - first] = SlotHeight(SlotOf(i));
            ++i;
            continue;
        }
        // The records up to the next slot, at once.
        std::size_t next = end;
        if (_firstAfter > 0 && i < _firstAfter) {
            next = std::min(end, _firstAfter);
        } else if (_firstAfter > 0 && _every > 0) {
            next = std::min(end, ItemOfSlot((i - _firstAfter) / (_every + 1) + 1));
        }
        source().Heights(SourceRow(i), next - i, out + (i - first));
        i = next;
    }
}

int NativeSlotsModel::ViewKind(std::size_t index) const {
    return IsSlot(index) ? -1 : source().ViewKind(SourceRow(index));
}

void NativeSlotsModel::Bind(std::size_t index, Engine::GameObject& view) {
    if (!IsSlot(index)) source().Bind(SourceRow(index), view);
}

Engine::GameObject* NativeSlotsModel::OwnView(std::size_t index, Engine::Transform& parent) {
    if (!IsSlot(index)) return source().OwnView(SourceRow(index), parent);
    const std::size_t slot = SlotOf(index);
    Card& entry = _cards[slot];
    // Made only for a slot that has none (or lost its card): a new card waits for
    // an ad of its own and shows itself when it has one.
    if (!entry.card) {
        entry.card = &Engine::Host::Current().scene().Instantiate(_template, &parent.gameObject());
        entry.height = SlotHeight(slot);
    }
    return &entry.card->gameObject();
}

void NativeSlotsModel::MeasureCards() {
    const std::size_t count = Count();
    for (auto& [slot, entry] : _cards) {
        const float height = SlotHeight(slot);
        if (height == entry.height) continue;
        entry.height = height;
        if (const std::size_t index = ItemOfSlot(slot); index < count) AnnounceResized(index, 1);
    }
}

void NativeSlotsModel::SourceChanged(const Engine::ListChange& change) {
    const std::size_t records = source().Count();
    switch (change.kind) {
        case Engine::ListChange::Kind::Inserted:
            if (change.first + change.count == records) {
                // Records appended, with the slots that follow them.
                AnnounceInserted(ItemsFor(change.first), ItemsFor(records) - ItemsFor(change.first));
                return;
            }
            break;
        case Engine::ListChange::Kind::Resized: {
            const std::size_t first = change.first + SlotsAmong(change.first);
            const std::size_t last = change.first + change.count - 1;
            AnnounceResized(first, last + SlotsAmong(last) - first + 1);
            return;
        }
        case Engine::ListChange::Kind::Reset:
            break;
    }
    AnnounceReset();
}

}  // namespace Addons
