/*
 * Announces a change to the records after the vector holds it, so Count and Bind already match the
 * rows named in the announcement. Bind reaches the record by row index, without a bounds check.
 */
#include "app/addons/list/AddonCardsModel.h"

#include "engine/core/Exceptions.h"
#include "engine/host/Host.h"

namespace Addons {

// The height is measured from _template, since cardTemplate is already moved from; this needs
// _template declared before _height. Without a template the height is 0 and MakeView throws.
AddonCardsModel::AddonCardsModel(Engine::Ref<AddonsListCardData> cardTemplate)
    : _template(std::move(cardTemplate)), _height(_template ? Engine::TemplateHeight(*_template) : 0) {}

void AddonCardsModel::Append(AddonPageDataPtr record) {
    _records.push_back(std::move(record));
    AnnounceInserted(_records.size() - 1, 1);
}

void AddonCardsModel::Append(const std::vector<AddonPageDataPtr>& records) {
    const std::size_t first = _records.size();
    _records.insert(_records.end(), records.begin(), records.end());
    AnnounceInserted(first, records.size());
}

void AddonCardsModel::Clear() {
    _records.clear();
    AnnounceReset();
}

Engine::GameObject& AddonCardsModel::MakeView(int /*kind*/, Engine::Transform& parent) {
    if (!_template)
        throw Engine::InvalidOperationException("the add-on list has no card template (field cardTemplate)");
    return Engine::Host::Current().scene().Instantiate(_template, &parent.gameObject()).gameObject();
}

void AddonCardsModel::Bind(std::size_t index, Engine::GameObject& view) {
    if (auto* card = view.GetComponent<AddonsListCardData>()) card->SetAddonPageData(_records[index]);
}

}  // namespace Addons
