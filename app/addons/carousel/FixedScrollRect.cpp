#include "app/addons/carousel/FixedScrollRect.h"

#include <algorithm>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(FixedScrollRect)

namespace {

float SquaredDistance(Engine::Vector2 a, Engine::Vector2 b) {
    const Engine::Vector2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

}  // namespace

void FixedScrollRect::Describe(Engine::TypeBuilder<FixedScrollRect>& type) {
    type.Base<Engine::ScrollRect>();
    type.Method("NextImage", &FixedScrollRect::NextImage);
    type.Method("PreviousImage", &FixedScrollRect::PreviousImage);
    type.Method("SetPageWithLerp", &FixedScrollRect::SetPageWithLerp);
}

void FixedScrollRect::Initialize() {
    _data = GetComponent<FixedScrollRectData>();
    if (!_data) {
        throw Engine::InvalidOperationException("carousel \"" + gameObject().Path() +
                                                "\" has no FixedScrollRectData on its object");
    }
    _childPositions.clear();
}

void FixedScrollRect::RecalculateImmediate() {
    Engine::RectTransform* contentRect = content.Get();
    if (!contentRect) {
        throw Engine::InvalidOperationException("carousel \"" + gameObject().Path() +
                                                "\" has no content (field content)");
    }
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*contentRect);

    const Engine::Rect view = rectTransform()->rect();
    const float baseX = vertical ? 0 : view.width / 2;
    const float baseY = horizontal ? 0 : view.height / 2;
    const auto& children = contentRect->gameObject().children();
    std::vector<Engine::Vector2> positions;
    positions.reserve(children.size());
    for (const auto& child : children) {
        // activeSelf, not activeInHierarchy: the pages are the same whether or not
        // the carousel's page happens to be shown while they are counted.
        if (!child->activeSelf()) continue;
        const auto* childRect = child->GetTransform<Engine::RectTransform>();
        if (!childRect) continue;
        const Engine::Vector2 at = childRect->anchoredPosition();
        positions.emplace_back(baseX - at.x, baseY - at.y);
    }
    _childPositions = std::move(positions);
}

void FixedScrollRect::SetNowChild(int value) {
    if (value == _nowChild) return;
    _nowChild = value;
    OnNowChildChange.Raise(value);
}

void FixedScrollRect::SetPage(int page) {
    // Checked before NowChild changes: a current page outside the pages would
    // make the next snap read a target that does not exist.
    if (!IsPage(page)) {
        throw Engine::IndexOutOfRangeException("carousel \"" + gameObject().Path() + "\": page " +
                                               std::to_string(page) + " is outside its " +
                                               std::to_string(_childPositions.size()) + " pages");
    }
    SetNowChild(page);
    if (Engine::RectTransform* contentRect = content.Get()) {
        contentRect->SetAnchoredPosition(_childPositions[static_cast<std::size_t>(page)]);
    }
}

void FixedScrollRect::SetPageWithLerp(int page) {
    if (page < 0 || static_cast<std::size_t>(page) >= _childPositions.size()) return;
    SetNowChild(page);
    StartSnap();
}

void FixedScrollRect::NextImage() {
    if (static_cast<long long>(_nowChild) + 1 >= static_cast<long long>(_childPositions.size())) return;
    SetNowChild(_nowChild + 1);
    StartSnap();
}

void FixedScrollRect::PreviousImage() {
    if (_nowChild - 1 < 0) return;
    SetNowChild(_nowChild - 1);
    StartSnap();
}

void FixedScrollRect::StartSnap() {
    _needLerp = true;
    // The snap alone moves the content from here on: a fling left over from the
    // drag would otherwise pull against it and carry the content past its page.
    StopMovement();
}

int FixedScrollRect::GetClosestImageIndex() const {
    const Engine::RectTransform* contentRect = content.Get();
    if (!contentRect || !IsPage(_nowChild)) return _nowChild;
    const Engine::Vector2 position = contentRect->anchoredPosition();
    const auto at = [this](int page) { return _childPositions[static_cast<std::size_t>(page)]; };
    int best = _nowChild;
    float distance = SquaredDistance(position, at(_nowChild));
    if (_nowChild != 0) {
        const float previous = SquaredDistance(position, at(_nowChild - 1));
        if (previous < distance) {
            best = _nowChild - 1;
            distance = previous;
        }
    }
    if (static_cast<std::size_t>(_nowChild) + 1 == _childPositions.size()) return best;
    return SquaredDistance(position, at(_nowChild + 1)) < distance ? _nowChild + 1 : best;
}

void FixedScrollRect::OnBeginDrag(Engine::PointerEventData& data) {
    ScrollRect::OnBeginDrag(data);
    _needLerp = false;  // the content follows the finger
}

void FixedScrollRect::OnEndDrag(Engine::PointerEventData& data) {
    ScrollRect::OnEndDrag(data);
    // Even without a page change the content glides back onto the current page.
    StartSnap();
    const Engine::Vector2 moved = data.position - data.pressPosition;
    const float length = moved.Magnitude();
    if (length == 0) return;  // no direction at all: no page change
    const float along = (horizontal ? moved.x : moved.y) / length;
    if (along > 0) {
        // A finger moving right (or up) brings the previous page in.
        if (_nowChild - 1 >= 0) SetNowChild(_nowChild - 1);
    } else if (along < 0) {
        NextImage();
    }
}

void FixedScrollRect::LateUpdate() {
    ScrollRect::LateUpdate();
    if (!_needLerp) return;
    Engine::RectTransform* contentRect = content.Get();
    if (!contentRect || !IsPage(_nowChild)) {
        // Nothing to glide to (the pages changed without RecalculateImmediate, or
        // NowChild was written outside them).
        _needLerp = false;
        return;
    }
    // While it glides, the snap alone moves the content: inertia left over from
    // an earlier frame would otherwise keep pushing it after it has landed.
    StopMovement();
    const float rate = _data ? _data->DecelerationRate() : FixedScrollRectData::kDefaultDecelerationRate;
    const float landing = _data ? _data->MinLerpedMagnitude() : FixedScrollRectData::kDefaultMinLerpedMagnitude;
    // The view itself moves on unscaled time, and so does its snap.
    const float t = std::clamp(std::min(rate * Engine::Time::unscaledDeltaTime(), 1.0f), 0.0f, 1.0f);
    const Engine::Vector2 target = _childPositions[static_cast<std::size_t>(_nowChild)];
    const Engine::Vector2 next = Engine::Vector2::Lerp(contentRect->anchoredPosition(), target, t);
    if (SquaredDistance(next, target) > landing) {
        contentRect->SetAnchoredPosition(next);
    } else {
        contentRect->SetAnchoredPosition(target);
        _needLerp = false;
    }
}

}  // namespace Addons
