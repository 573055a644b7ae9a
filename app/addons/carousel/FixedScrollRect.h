#pragma once
// A scroll view that shows one child of its content at a time: the user drags,
// and on release the content glides to the previous or the next child (never
// further, however fast the drag) and stops exactly on it.
//
//   carousel.Initialize();                     // once, before anything else
//   ... add or change the content's children ...
//   carousel.RecalculateImmediate();           // lays out and finds the pages
//   carousel.SetPage(0);                       // at once
//   carousel.NextImage();                      // glides
//   carousel.OnNowChildChange.Connect(*this, [&](int page) { dots.Select(page); });
//
// Pages are the active children of the content, in child order. Page i's target
// puts that child's anchor point at the middle of the view along each axis the
// view does not scroll across (for a horizontal carousel: the middle of its width).
// The snap runs in the late update and covers decelerationRate x frame time of the
// remaining distance each frame (FixedScrollRectData next to the view).

#include <cstddef>
#include <vector>

#include "app/addons/carousel/FixedScrollRectData.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/ScrollRect.h"

namespace Addons {

class FixedScrollRect : public Engine::ScrollRect {
    ENGINE_COMPONENT(FixedScrollRect)
public:
    Engine::Event<int> OnNowChildChange;

    // Finds the FixedScrollRectData on the same object (InvalidOperationException
    // naming the object when there is none) and forgets the pages.
    virtual void Initialize();

    // Lays the content out now and rebuilds the page targets from its active children.
    void RecalculateImmediate();

    // Jumps to a page without animation. A page outside the pages throws
    // IndexOutOfRangeException and changes nothing (neither the content nor NowChild).
    void SetPage(int page);
    // Glides to a page; a page at or beyond the number of pages is ignored.
    void SetPageWithLerp(int page);
    // Glide one page on / back; nothing at the last / the first page.
    void NextImage();
    void PreviousImage();

    int NowChild() const { return _nowChild; }
    // Raises OnNowChildChange when the value changes.
    void SetNowChild(int value);

    // The page nearest the content's present position among the current page and
    // its two neighbours; ties keep the current page, then the previous one.
    int GetClosestImageIndex() const;

    std::size_t PageCount() const { return _childPositions.size(); }
    // The content position that shows a page (valid indices only).
    Engine::Vector2 PagePosition(std::size_t page) const { return _childPositions.at(page); }
    bool IsSnapping() const { return _needLerp; }

    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;

    static void Describe(Engine::TypeBuilder<FixedScrollRect>& type);

protected:
    void LateUpdate() override;

private:
    void StartSnap();
    bool IsPage(int page) const { return page >= 0 && static_cast<std::size_t>(page) < _childPositions.size(); }

    Engine::Ref<FixedScrollRectData> _data;
    std::vector<Engine::Vector2> _childPositions;
    bool _needLerp = false;
    int _nowChild = 0;
};

}  // namespace Addons
