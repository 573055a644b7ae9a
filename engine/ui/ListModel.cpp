/*
 * Holds the parts of list models that need no knowledge of the items: the one-by-one height query,
 * a proxy's link to its source, and measuring a row template.
 */
#include "engine/ui/ListModel.h"

#include "engine/core/Component.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// `out` must have room for `count` floats; a count of 0 writes nothing.
void ListModel::Heights(std::size_t first, std::size_t count, float* out) const {
    for (std::size_t i = 0; i < count; ++i) out[i] = Height(first + i);
}

ProxyListModel::ProxyListModel(std::shared_ptr<ListModel> source) : _source(std::move(source)) {
    // Tests the member, since `source` was moved from and is null by now.
    if (!_source) throw ArgumentException("a proxy list model needs a source");
    // The subscription ends with this model, which keeps its source alive.
    _sourceSubscription = _source->onChanged.Listen([this](const ListChange& change) { SourceChanged(change); });
}

GameObject& ProxyListModel::MakeView(int kind, Transform& parent) { return _source->MakeView(kind, parent); }

float TemplateHeight(const Component& templateComponent) {
    // A preferred height of 0 or less counts as unset: with 0 here and a rectangle 80 high, the
    // result is 80.
    if (const auto* element = templateComponent.GetComponent<LayoutElement>();
        element && element->preferredHeight() > 0)
        return element->preferredHeight();
    if (const auto* rect = dynamic_cast<const RectTransform*>(&templateComponent.transform()))
        return rect->rect().height;
    // With a plain Transform there is no rectangle to read; a list gives an item of height 0 no
    // room and no spacing.
    return 0;
}

}  // namespace Engine
