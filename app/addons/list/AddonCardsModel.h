#pragma once
// The records of the add-on list as a list model: each record is shown by a card
// copied from the card template, which the record fills (its name, size, picture,
// badge and tap, AddonsListCardData::SetAddonPageData). Records only grow, until
// the list is cleared; appending many at once announces them once.
//
//   auto cards = std::make_shared<Addons::AddonCardsModel>(cardTemplate);
//   cards->Append(record);

#include <algorithm>
#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "app/addons/list/AddonsListCardData.h"
#include "engine/core/Ref.h"
#include "engine/ui/ListModel.h"

namespace Addons {

class AddonCardsModel final : public Engine::ListModel {
public:
    explicit AddonCardsModel(Engine::Ref<AddonsListCardData> cardTemplate);

    void Append(AddonPageDataPtr record);
    void Append(const std::vector<AddonPageDataPtr>& records);
    void Clear();
    const std::vector<AddonPageDataPtr>& Records() const { return _records; }

    std::size_t Count() const override { return _records.size(); }
    float Height(std::size_t /*index*/) const override { return _height; }
    void Heights(std::size_t /*first*/, std::size_t count, float* out) const override {
        std::fill(out, out + count, _height);
    }
    bool HeightsAlike() const override { return true; }
    Engine::GameObject& MakeView(int kind, Engine::Transform& parent) override;
    void Bind(std::size_t index, Engine::GameObject& view) override;

private:
    Engine::Ref<AddonsListCardData> _template;
    float _height = 0;
    std::vector<AddonPageDataPtr> _records;
};

}  // namespace Addons
