/*
 * Changes the static screen state and announces each real change through Changed(), which raises
 * the version, drops cached rectangles and bumps the UI counter.
 */
#include "engine/ui/Screen.h"

#include "engine/core/Exceptions.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiChangeCounter.h"

namespace Engine {

void Screen::SetSize(float width, float height) {
    // Written as negated comparisons so that NaN is rejected too.
    if (!(width > 0) || !(height > 0)) throw ArgumentOutOfRangeException("size", "the screen size must be positive");
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    Changed();
}

void Screen::SetSafeArea(Rect area) {
    // The flag counts as well: an explicit full-screen area stops following later size changes.
    if (_hasSafeArea && area == _safeArea) return;
    _safeArea = area;
    _hasSafeArea = true;
    Changed();
}

void Screen::ClearSafeArea() {
    if (!_hasSafeArea) return;
    _hasSafeArea = false;
    Changed();
}

void Screen::Reset() {
    _width = kReferenceWidth;
    _height = kReferenceHeight;
    _hasSafeArea = false;
    _safeArea = {};
    Changed();
}

void Screen::Changed() {
    ++_version;
    RectTransform::InvalidateAll();
    UiChangeCounter::Bump();
}

}  // namespace Engine
