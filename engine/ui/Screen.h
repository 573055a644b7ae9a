#pragma once
// The screen as the interface sees it: its size and safe area in pixels, which
// are also canvas units (a root canvas covers the screen at scale 1, origin at the
// bottom-left, y up). The default is the portrait reference resolution 1080 x 1920
// with the whole screen safe.
//
//   Engine::Screen::SetSize(1080, 2400);
//   Engine::Screen::SetSafeArea({0, 80, 1080, 2240});   // x, y (from the bottom), w, h
//
// The front end picks the logical size (keeping the window's aspect ratio) and
// maps window pixels onto it; tests set it directly. UiRuntime resets it for every
// host. Without an explicit safe area the safe area is the whole screen and
// follows size changes.

#include <cstdint>

#include "engine/core/Math.h"

namespace Engine {

class Screen {
public:
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    static float width() { return _width; }
    static float height() { return _height; }
    static Vector2 size() { return {_width, _height}; }
    static Rect safeArea() { return _hasSafeArea ? _safeArea : Rect{0, 0, _width, _height}; }

    // ArgumentOutOfRangeException for a size that is not positive.
    static void SetSize(float width, float height);
    static void SetSafeArea(Rect area);
    static void ClearSafeArea();
    static void Reset();

    // Grows with every change; caches of screen-sized rectangles compare it.
    static std::uint64_t version() { return _version; }

private:
    static void Changed();
    static inline float _width = kReferenceWidth;
    static inline float _height = kReferenceHeight;
    static inline Rect _safeArea{};
    static inline bool _hasSafeArea = false;
    static inline std::uint64_t _version = 1;
};

}  // namespace Engine
