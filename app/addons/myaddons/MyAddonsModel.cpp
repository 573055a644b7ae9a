/*
 * Holds the entries and serves them to a list view as cards of one common height, copied from the
 * template. SetEntries replaces the entries and announces it; the list then asks for views and
 * binds them by index.
 */
#include "app/addons/myaddons/MyAddonsModel.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/host/Host.h"

namespace Addons {

MyAddonsModel::MyAddonsModel(Engine::Ref<MyAddonCard> cardTemplate)
    : _template(std::move(cardTemplate)), _height(_template ? Engine::TemplateHeight(*_template) : 0) {}

void MyAddonsModel::SetEntries(std::vector<MyAddonEntry> entries) {
    const bool sameCount = entries.size() == _entries.size();
    _entries = std::move(entries);
    // With an unchanged count the items are announced as resized instead of resetting the whole
    // list.
    if (sameCount) {
        AnnounceResized(0, _entries.size());
    } else {
        AnnounceReset();
    }
}

void MyAddonsModel::Heights(std::size_t /*first*/, std::size_t count, float* out) const {
    std::fill(out, out + count, _height);
}

Engine::GameObject& MyAddonsModel::MakeView(int /*kind*/, Engine::Transform& parent) {
    if (!_template) throw Engine::InvalidOperationException("\"My add-ons\" has no card template (field cardTemplate)");
    return Engine::Host::Current().scene().Instantiate(_template, &parent.gameObject()).gameObject();
}

void MyAddonsModel::Bind(std::size_t index, Engine::GameObject& view) {
    auto* card = view.GetComponent<MyAddonCard>();
    // An index past the end is ignored, since the entries may have shrunk.
    if (!card || index >= _entries.size()) return;
    if (bind) {
        bind(*card, _entries[index]);
    } else {
        card->Show(_entries[index], nullptr);
    }
}

}  // namespace Addons
