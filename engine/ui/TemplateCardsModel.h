#pragma once
// A list model of entries that are each shown by a card copied from one template,
// all of the template's height; `bind` fills a card for an entry, so the page
// decides what the card shows and what its buttons do.
//
//   auto model = std::make_shared<Engine::TemplateCardsModel<MyCard, Entry>>(cardTemplate, "the page's cards");
//   model->bind = [this](MyCard& card, const Entry& entry) { card.Show(entry); };
//   model->SetEntries(entries);

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/host/Host.h"
#include "engine/ui/ListModel.h"

namespace Engine {

template <class Card, class Entry>
class TemplateCardsModel final : public ListModel {
public:
    // `what` names the list in the error for a missing template.
    TemplateCardsModel(Ref<Card> cardTemplate, std::string what)
        : _template(std::move(cardTemplate)),
          _what(std::move(what)),
          _height(_template ? TemplateHeight(*_template) : 0) {}

    // Replaces the entries: the views in sight are bound again where the count stays,
    // the list starts anew where it changed.
    void SetEntries(std::vector<Entry> entries) {
        const bool sameCount = entries.size() == _entries.size();
        _entries = std::move(entries);
        if (sameCount) {
            AnnounceResized(0, _entries.size());
        } else {
            AnnounceReset();
        }
    }
    const std::vector<Entry>& Entries() const { return _entries; }

    std::size_t Count() const override { return _entries.size(); }
    float Height(std::size_t /*index*/) const override { return _height; }
    void Heights(std::size_t /*first*/, std::size_t count, float* out) const override {
        std::fill(out, out + count, _height);
    }
    bool HeightsAlike() const override { return true; }
    GameObject& MakeView(int /*kind*/, Transform& parent) override {
        if (!_template) throw InvalidOperationException(_what + " has no card template (field cardTemplate)");
        return Host::Current().scene().Instantiate(_template, &parent.gameObject()).gameObject();
    }
    void Bind(std::size_t index, GameObject& view) override {
        auto* card = view.GetComponent<Card>();
        if (!card || index >= _entries.size() || !bind) return;
        bind(*card, _entries[index]);
    }

    std::function<void(Card& card, const Entry& entry)> bind;

private:
    Ref<Card> _template;
    std::string _what;
    float _height = 0;
    std::vector<Entry> _entries;
};

}  // namespace Engine
