#pragma once
// A vertical list over a ListModel, in a scroll view whose content lays its
// children out top to bottom (a VerticalLayoutGroup, whose spacing and top
// padding the list reads, under a ContentSizeFitter). Only the items in sight
// have views: a window from the item at the viewport's top, as many as a
// viewport below that item's end holds, moves along the items as the list
// scrolls (it stays the same for any offset within its first item); two spacers
// above and below it stand for the rest, so the content is as tall as if every
// item were there and a list of 100,000 items costs as much to show and scroll as
// one of ten.
//
// A view that leaves the window is parked (inactive, under the content) and given,
// in the order they were parked, to the next item of its kind that comes into it;
// an item that keeps its view in the window keeps it. An item's own view (see
// ListModel::OwnView) is parked under an inactive object of the list instead, with
// its own active switch left alone, and comes back when its item does.
//
// The list follows its model: new items get views if they fall into the window,
// and a reset shows the new list from its top. When an item above the window
// changes its height, the content moves by as much (ScrollRect::ShiftContent, a
// drag or glide carries on), so what the user sees stays put.
//
//   Engine::ListView& list = scrollObject.AddComponent<Engine::ListView>();   // beside its ScrollRect
//   list.SetModel(std::make_shared<Rows>(...));

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/ListModel.h"

namespace Engine {

template <class T>
class TypeBuilder;
class RectTransform;
class ScrollRect;

class ListView : public Component {
    ENGINE_COMPONENT(ListView)
public:
    // The scroll view whose content holds the views; the one beside the list when
    // not set.
    Ref<ScrollRect> scrollRect;

    // Shows the model from the top (the list keeps it alive); null shows nothing.
    // The shared views of a model shown before are destroyed.
    void SetModel(std::shared_ptr<ListModel> model);
    ListModel* model() const { return _model.get(); }

    struct Placed {
        std::size_t index = 0;
        Ref<GameObject> view;
        bool own = false;  // the item's own view, not a shared one
        int kind = 0;      // a shared view's kind
    };
    // The window, top to bottom: the items that have views now.
    const std::vector<Placed>& Window() const { return _window; }
    // The views of `kind` the list has made and holds, in the window or parked.
    std::size_t SharedViewCount(int kind = 0) const;
    // Where item `index` starts below the content's top padding; ItemTop(Count())
    // is the height of every item with its spacing.
    double ItemTop(std::size_t index) const;

    // Brings the window in line with the scroll position (the scroll view's moves
    // call it; the content's layout places the views before the frame is drawn).
    void Refresh();

    static void Describe(TypeBuilder<ListView>& type);

protected:
    void LateUpdate() override;

private:
    // Prefix sums of the items' heights with their spacing: while every item takes
    // the same, a product; else a Fenwick tree, O(log n) to change one or find an
    // offset, O(1) amortised to append.
    class Offsets {
    public:
        // An item takes its height and the spacing after it, or nothing.
        static double SpanOf(float height, float spacing) {
            return height > 0 ? static_cast<double>(height) + spacing : 0.0;
        }
        // Every item anew, in O(n).
        void Assign(const std::vector<float>& heights, float spacing);
        void AssignAlike(std::size_t count, double span);
        std::size_t size() const { return _size; }
        void Append(double span);
        void Append(std::size_t count, double span);
        void Add(std::size_t index, double delta);
        double Span(std::size_t index) const { return _alike ? _span : Top(index + 1) - Top(index); }
        double Top(std::size_t index) const;  // the sum of the spans before `index`
        // The last index whose Top is at most `offset` (0 when none is).
        std::size_t Find(double offset) const;

    private:
        void Build(const std::vector<double>& spans);

        std::size_t _size = 0;
        bool _alike = true;  // every item takes _span
        double _span = 0;
        std::vector<double> _tree;  // 1-based, when the items differ
    };

    ScrollRect* Scroll() const;
    RectTransform* Content() const;
    void Changed(const ListChange& change);
    double SpanOf(std::size_t index) const;
    void Rebuild();
    float ViewportHeight() const;
    // Puts the window where the scroll position is; `rebind` gives every item in
    // it its view anew.
    void Follow(bool rebind);
    void Place(std::size_t first, std::size_t end, bool rebind);
    Ref<GameObject> TakeShared(int kind, std::deque<Placed>& spare);
    void UpdateSpacers();
    void SetSpacer(Ref<GameObject>& spacer, const char* name, double span, bool top);
    Transform& Parking();

    std::shared_ptr<ListModel> _model;
    Subscription _modelSubscription;
    Subscription _scrollSubscription;
    Offsets _offsets;
    float _spacing = 0;
    float _viewportHeight = 0;  // the one the window was made for
    std::size_t _first = 0;
    std::vector<Placed> _window;
    std::map<int, std::deque<Ref<GameObject>>> _parked;
    Ref<GameObject> _topSpacer;
    Ref<GameObject> _bottomSpacer;
    Ref<GameObject> _parking;
};

}  // namespace Engine
