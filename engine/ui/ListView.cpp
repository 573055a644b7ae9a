#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(ListView)

namespace {

// An item's top edge at the viewport's edge counts as on the inner side of it,
// whatever the rounding.
constexpr double kEdge = 0.01;
// Before its first layout a viewport may have no size: a tall screen's worth.
constexpr float kUnlaidViewport = 2400;

std::size_t LowBit(std::size_t i) { return i & (~i + 1); }

}  // namespace

void ListView::Describe(TypeBuilder<ListView>& type) { type.Field("scrollRect", &ListView::scrollRect); }

// --- Offsets ---

void ListView::Offsets::Assign(const std::vector<float>& heights, float spacing) {
    _size = heights.size();
    _span = heights.empty() ? 0 : SpanOf(heights[0], spacing);
    _alike =
        std::all_of(heights.begin(), heights.end(), [&](float height) { return SpanOf(height, spacing) == _span; });
    _tree.clear();
    if (_alike) return;
    std::vector<double> spans(heights.size());
    for (std::size_t i = 0; i < spans.size(); ++i) spans[i] = SpanOf(heights[i], spacing);
    Build(spans);
}

void ListView::Offsets::AssignAlike(std::size_t count, double span) {
    _size = count;
    _span = span;
    _alike = true;
    _tree.clear();
}

void ListView::Offsets::Build(const std::vector<double>& spans) {
    const std::size_t n = spans.size();
    _tree.assign(n + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        _tree[i] += spans[i - 1];
        if (const std::size_t parent = i + LowBit(i); parent <= n) _tree[parent] += _tree[i];
    }
    _alike = false;
}

void ListView::Offsets::Append(double span) {
    if (_alike && (_size == 0 || span == _span)) {
        _span = span;
        ++_size;
        return;
    }
    if (_alike) Build(std::vector<double>(_size, _span));
    const std::size_t i = _tree.size();  // the new entry, 1-based
    // It covers the items (i - LowBit(i), i]: its own span and the entries that
    // cover the rest, i - 1, i - 2, i - 4, ... (one on average).
    double sum = span;
    for (std::size_t step = 1; step < LowBit(i); step *= 2) sum += _tree[i - step];
    _tree.push_back(sum);
    ++_size;
}

void ListView::Offsets::Append(std::size_t count, double span) {
    if (_alike && count > 0 && (_size == 0 || span == _span)) {
        _span = span;
        _size += count;
        return;
    }
    for (std::size_t i = 0; i < count; ++i) Append(span);
}

void ListView::Offsets::Add(std::size_t index, double delta) {
    if (delta == 0 || index >= _size) return;
    if (_alike) Build(std::vector<double>(_size, _span));
    for (std::size_t i = index + 1; i < _tree.size(); i += LowBit(i)) _tree[i] += delta;
}

double ListView::Offsets::Top(std::size_t index) const {
    index = std::min(index, _size);
    if (_alike) return static_cast<double>(index) * _span;
    double sum = 0;
    for (std::size_t i = index; i > 0; i -= LowBit(i)) sum += _tree[i];
    return sum;
}

std::size_t ListView::Offsets::Find(double offset) const {
    if (offset < 0) return 0;
    if (_alike) {
        if (_span <= 0) return _size;
        return std::min(_size, static_cast<std::size_t>(offset / _span));
    }
    std::size_t step = 1;
    while (step * 2 <= _size) step *= 2;
    std::size_t at = 0;
    for (; _size > 0 && step > 0; step /= 2) {
        if (at + step <= _size && _tree[at + step] <= offset) {
            at += step;
            offset -= _tree[at];
        }
    }
    return at;
}

// --- The list ---

ScrollRect* ListView::Scroll() const {
    if (ScrollRect* set = scrollRect.Get()) return set;
    return GetComponent<ScrollRect>();
}

RectTransform* ListView::Content() const {
    ScrollRect* scroll = Scroll();
    return scroll ? scroll->content.Get() : nullptr;
}

void ListView::SetModel(std::shared_ptr<ListModel> model) {
    _modelSubscription.Reset();
    if (_model && model != _model) {
        // The views of another model are of its own kinds: they go, and the own
        // views go back to their items' parking.
        for (const Placed& placed : _window) {
            if (!placed.view) continue;
            if (placed.own) {
                placed.view->transform().SetParent(&Parking(), false);
            } else {
                Host::Current().scene().Destroy(*placed.view);
            }
        }
        for (auto& [kind, parked] : _parked)
            for (const Ref<GameObject>& view : parked)
                if (view) Host::Current().scene().Destroy(*view);
        _window.clear();
        _parked.clear();
    }
    _model = std::move(model);
    if (_model) _modelSubscription = _model->onChanged.Listen([this](const ListChange& change) { Changed(change); });
    // The subscriptions end with the list.
    _scrollSubscription.Reset();
    if (ScrollRect* scroll = Scroll())
        _scrollSubscription = scroll->onValueChanged.Listen([this](Vector2) { Refresh(); });
    Changed({ListChange::Kind::Reset, 0, 0});
}

std::size_t ListView::SharedViewCount(int kind) const {
    std::size_t count = 0;
    for (const Placed& placed : _window) count += !placed.own && placed.kind == kind ? 1 : 0;
    if (const auto found = _parked.find(kind); found != _parked.end()) count += found->second.size();
    return count;
}

double ListView::ItemTop(std::size_t index) const { return _offsets.Top(index); }

double ListView::SpanOf(std::size_t index) const { return Offsets::SpanOf(_model->Height(index), _spacing); }

void ListView::Rebuild() {
    RectTransform* content = Content();
    const auto* group = content ? content->GetComponent<VerticalLayoutGroup>() : nullptr;
    _spacing = group ? group->spacing() : 0;
    const std::size_t count = _model ? _model->Count() : 0;
    if (count > 0 && _model->HeightsAlike()) {
        _offsets.AssignAlike(count, SpanOf(0));
        return;
    }
    std::vector<float> heights(count);
    if (count > 0) _model->Heights(0, count, heights.data());
    _offsets.Assign(heights, _spacing);
}

float ListView::ViewportHeight() const {
    ScrollRect* scroll = Scroll();
    RectTransform* viewport = scroll ? scroll->viewRect() : nullptr;
    const float height = viewport ? viewport->rect().height : 0;
    return height > 0 ? height : kUnlaidViewport;
}

void ListView::Changed(const ListChange& change) {
    RectTransform* content = Content();
    if (!content) {
        // Nothing to show it in yet: the offsets follow the model all the same.
        Rebuild();
        return;
    }
    const std::size_t count = _model ? _model->Count() : 0;
    switch (change.kind) {
        case ListChange::Kind::Reset: {
            // A new list starts at its top.
            if (ScrollRect* scroll = Scroll()) scroll->StopMovement();
            content->SetAnchoredPosition({content->anchoredPosition().x, 0});
            Rebuild();
            Follow(true);
            return;
        }
        case ListChange::Kind::Inserted: {
            if (change.first != _offsets.size() || change.first + change.count != count) {
                // Items put among the others: the window shows whatever is at its place now.
                Rebuild();
                Follow(true);
                return;
            }
            if (_model->HeightsAlike()) {
                _offsets.Append(change.count, SpanOf(0));
            } else {
                std::vector<float> heights(change.count);
                _model->Heights(change.first, change.count, heights.data());
                for (const float height : heights) _offsets.Append(Offsets::SpanOf(height, _spacing));
            }
            // Appended past a window that covers the view: only the bottom spacer grows.
            if (_first + _window.size() < change.first && _viewportHeight > 0) {
                SetSpacer(_bottomSpacer, "bottomSpacer",
                          _offsets.Top(_offsets.size()) - _offsets.Top(_first + _window.size()), false);
            } else {
                Refresh();
            }
            return;
        }
        case ListChange::Kind::Resized: {
            // An item above the window that changes its height moves the content
            // with it, so that the window's items stay where the user sees them.
            double above = 0;
            const std::size_t end = std::min(change.first + change.count, _offsets.size());
            for (std::size_t i = change.first; i < end; ++i) {
                const double delta = SpanOf(i) - _offsets.Span(i);
                if (delta == 0) continue;
                _offsets.Add(i, delta);
                if (i < _first) above += delta;
                // A shared view in the window shows its item as it is now.
                if (i >= _first && i < _first + _window.size()) {
                    const Placed& placed = _window[i - _first];
                    if (!placed.own && placed.view) _model->Bind(i, *placed.view);
                }
            }
            UpdateSpacers();
            ScrollRect* scroll = Scroll();
            // Last: the scroll view's report of the move comes back to Refresh.
            if (above != 0 && scroll) {
                scroll->ShiftContent({0, static_cast<float>(above)});
            } else {
                Refresh();
            }
            return;
        }
    }
}

void ListView::Refresh() { Follow(false); }

void ListView::Follow(bool rebind) {
    RectTransform* content = Content();
    if (!content) return;
    const std::size_t count = _offsets.size();
    _viewportHeight = ViewportHeight();
    const auto* group = content->GetComponent<VerticalLayoutGroup>();
    const double padding = group ? group->padding().top : 0;
    const double offset = std::max(0.0, static_cast<double>(content->anchoredPosition().y) - padding);
    const double view = _viewportHeight;
    if (count == 0) {
        Place(0, 0, rebind);
        return;
    }
    // From the item at the viewport's top, as far as a viewport below its end: what
    // the view shows wherever in that item its top is.
    std::size_t first = std::min(_offsets.Find(offset + kEdge), count - 1);
    const auto reach = [&](std::size_t from) { return _offsets.Top(from + 1) + view; };
    std::size_t end = std::min(_offsets.Find(reach(first) - kEdge) + 1, count);
    if (end == count) {
        // At the end of the list (also pulled past it), the window that reaches it
        // from furthest up.
        first = std::min(first, _offsets.Find(_offsets.Top(count - 1) - view));
    }
    Place(first, end, rebind);
}

Ref<GameObject> ListView::TakeShared(int kind, std::deque<Placed>& spare) {
    // A view that just left the window first, then the longest parked one.
    for (auto it = spare.begin(); it != spare.end(); ++it) {
        if (it->kind != kind) continue;
        Ref<GameObject> view = it->view;
        spare.erase(it);
        return view;
    }
    std::deque<Ref<GameObject>>& parked = _parked[kind];
    while (!parked.empty()) {
        Ref<GameObject> view = parked.front();  // a view destroyed meanwhile is dropped
        parked.pop_front();
        if (view) return view;
    }
    return &_model->MakeView(kind, Content()->gameObject().transform());
}

void ListView::Place(std::size_t first, std::size_t end, bool rebind) {
    if (!rebind && first == _first && end == _first + _window.size()) return;
    RectTransform* content = Content();
    Transform& parent = content->gameObject().transform();

    // Views whose item stays in the window keep it; the others are spare.
    std::vector<Placed> window(end - first);
    std::deque<Placed> spare;
    std::vector<Placed> ownLeaving;
    for (Placed& placed : _window) {
        if (!placed.view) continue;
        if (!rebind && placed.index >= first && placed.index < end) {
            window[placed.index - first] = std::move(placed);
        } else if (placed.own) {
            ownLeaving.push_back(std::move(placed));
        } else {
            spare.push_back(std::move(placed));
        }
    }
    for (std::size_t j = 0; j < window.size(); ++j) {
        Placed& placed = window[j];
        if (placed.view) continue;
        placed.index = first + j;
        if (GameObject* own = _model->OwnView(placed.index, parent)) {
            placed.view = own;
            placed.own = true;
            own->transform().SetParent(&parent, false);
            continue;
        }
        placed.kind = _model->ViewKind(placed.index);
        placed.view = TakeShared(placed.kind, spare);
        placed.view->SetActive(true);
        placed.view->transform().SetParent(&parent, false);
        _model->Bind(placed.index, *placed.view);
    }
    // Parked in window order, so the next items get them in that order.
    for (Placed& placed : spare) {
        placed.view->SetActive(false);
        _parked[placed.kind].push_back(std::move(placed.view));
    }
    for (const Placed& placed : ownLeaving) {
        const bool stays = std::any_of(window.begin(), window.end(),
                                       [&](const Placed& kept) { return kept.view == placed.view.Get(); });
        if (!stays) placed.view->transform().SetParent(&Parking(), false);
    }
    _window = std::move(window);
    _first = first;
    // The content lays its children out in order: the top spacer, the window's
    // views, the bottom spacer.
    for (const Placed& placed : _window) placed.view->transform().SetAsLastSibling();
    UpdateSpacers();
}

void ListView::UpdateSpacers() {
    if (!Content()) return;
    const std::size_t end = _first + _window.size();
    SetSpacer(_topSpacer, "topSpacer", _offsets.Top(_first), true);
    SetSpacer(_bottomSpacer, "bottomSpacer", _offsets.Top(_offsets.size()) - _offsets.Top(end), false);
}

void ListView::SetSpacer(Ref<GameObject>& spacer, const char* name, double span, bool top) {
    Transform& parent = Content()->gameObject().transform();
    if (!spacer) {
        GameObject& made = Host::Current().scene().CreateObject<RectTransform>(name, &parent.gameObject());
        made.AddComponent<LayoutElement>();
        spacer = &made;
    }
    // With the spacing after it, a spacer stands for items whose spans sum to `span`.
    const bool shown = span > 0;
    spacer->GetComponent<LayoutElement>()->SetPreferredHeight(shown ? static_cast<float>(span - _spacing) : 0);
    if (spacer->activeSelf() != shown) spacer->SetActive(shown);
    Transform& transform = spacer->transform();
    if (top) {
        if (transform.GetSiblingIndex() != 0) transform.SetAsFirstSibling();
    } else if (transform.GetSiblingIndex() != parent.childCount() - 1) {
        transform.SetAsLastSibling();
    }
}

Transform& ListView::Parking() {
    if (!_parking) {
        GameObject& made = Host::Current().scene().CreateObject<RectTransform>("parkedViews", &gameObject());
        made.SetActive(false);
        _parking = &made;
    }
    return _parking->transform();
}

void ListView::LateUpdate() {
    // A viewport that changed its size (a turned screen, the first layout) changes
    // how many items the window needs.
    if (_model && _viewportHeight > 0 && ViewportHeight() != _viewportHeight) Refresh();
}

}  // namespace Engine
