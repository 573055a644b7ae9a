#pragma once
// Native-ad slots among the records of a list: a slot follows record number
// `firstAfter` (from 1) and every `every`-th record after it (none when the card
// template is not set or firstAfter is below 1; one alone when every is below 1).
// Each slot keeps one native-ad card for its whole life, made when the slot first
// comes into view, and with it the ad the card is given: when the slot leaves the
// view the list parks its card, and the card comes back, with its ad, when the slot
// is in view again (also after a search or a new filling of the list).
//
// A card waits for its ad hidden, or transparent in its place (the template's
// loading option); a slot whose card is not made yet takes what a waiting card
// takes. Cards show or hide as their ads come, so MeasureCards, once a frame,
// announces the slots whose cards changed their height.
//
//   auto slots = std::make_shared<Addons::NativeSlotsModel>(records, nativeTemplate, 3, 8);
//   listView.SetModel(slots);

#include <map>
#include <memory>

#include "app/ads/native/NativeComponentsContainer.h"
#include "engine/core/Ref.h"
#include "engine/ui/ListModel.h"

namespace Addons {

class NativeSlotsModel final : public Engine::ProxyListModel {
public:
    NativeSlotsModel(std::shared_ptr<Engine::ListModel> records,
                     Engine::Ref<Ads::NativeComponentsContainer> cardTemplate, int firstAfter, int every);

    bool IsSlot(std::size_t index) const;
    // The record item `index` shows (for an item that is not a slot).
    std::size_t SourceRow(std::size_t index) const;
    // Every native card made so far.
    std::size_t CardCount() const { return _cards.size(); }
    void MeasureCards();

    std::size_t Count() const override { return ItemsFor(source().Count()); }
    float Height(std::size_t index) const override;
    void Heights(std::size_t first, std::size_t count, float* out) const override;
    bool HeightsAlike() const override { return _firstAfter == 0 && source().HeightsAlike(); }
    int ViewKind(std::size_t index) const override;
    void Bind(std::size_t index, Engine::GameObject& view) override;
    Engine::GameObject* OwnView(std::size_t index, Engine::Transform& parent) override;

protected:
    void SourceChanged(const Engine::ListChange& change) override;

private:
    struct Card {
        Engine::Ref<Ads::NativeComponentsContainer> card;
        float height = 0;  // as last announced
    };
    // How many slots follow the first `records` records.
    std::size_t SlotsAmong(std::size_t records) const;
    std::size_t ItemsFor(std::size_t records) const { return records + SlotsAmong(records); }
    std::size_t SlotOf(std::size_t index) const;
    std::size_t ItemOfSlot(std::size_t slot) const;
    float SlotHeight(std::size_t slot) const;

    Engine::Ref<Ads::NativeComponentsContainer> _template;
    std::size_t _firstAfter = 0;  // 0: no slots
    std::size_t _every = 0;       // 0: one slot alone
    float _waitingHeight = 0;
    std::map<std::size_t, Card> _cards;  // by slot
};

}  // namespace Addons
