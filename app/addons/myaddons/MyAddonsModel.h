#pragma once
// The entries of "My add-ons" as a list model: each entry is shown by a card copied
// from the card template (MyAddonCard); `bind` fills a card for an entry, so the page
// decides what the card shows (its queue item) and what its buttons do.
//
//   auto model = std::make_shared<MyAddonsModel>(cardTemplate);
//   model->bind = [](MyAddonCard& card, const MyAddonEntry& entry) { card.Show(entry, nullptr); };
//   model->SetEntries(entries);

#include <functional>
#include <vector>

#include "app/addons/myaddons/MyAddonCard.h"
#include "app/addons/myaddons/MyAddonsEntries.h"
#include "engine/core/Ref.h"
#include "engine/ui/ListModel.h"

namespace Addons {

class MyAddonsModel final : public Engine::ListModel {
public:
    explicit MyAddonsModel(Engine::Ref<MyAddonCard> cardTemplate);

    // Replaces the entries: the views in sight are bound again where the count stays,
    // the list starts anew where it changed.
    void SetEntries(std::vector<MyAddonEntry> entries);
    const std::vector<MyAddonEntry>& Entries() const { return _entries; }

    std::size_t Count() const override { return _entries.size(); }
    float Height(std::size_t /*index*/) const override { return _height; }
    void Heights(std::size_t /*first*/, std::size_t count, float* out) const override;
    bool HeightsAlike() const override { return true; }
    Engine::GameObject& MakeView(int kind, Engine::Transform& parent) override;
    void Bind(std::size_t index, Engine::GameObject& view) override;

    std::function<void(MyAddonCard& card, const MyAddonEntry& entry)> bind;

private:
    Engine::Ref<MyAddonCard> _template;
    float _height = 0;
    std::vector<MyAddonEntry> _entries;
};

}  // namespace Addons
