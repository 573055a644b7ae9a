#pragma once
// A number that grows whenever anything the interface shows may have changed:
// every UI setter that changes a value, every layout rebuild that moves
// something, every tween step (through those setters), every activation or
// destruction of an interface object, every change of the screen. The renderer
// draws a frame only when the number differs from the one it last drew, so an
// idle interface costs no drawing.
//
//   if (Engine::UiChangeCounter::Value() != _lastDrawn) { Draw(); _lastDrawn = Engine::UiChangeCounter::Value(); }
//
// Code that changes what is shown behind the UI's back (a texture's pixels) calls
// Bump() itself. Main thread only.

#include <cstdint>

namespace Engine {

class UiChangeCounter {
public:
    static std::uint64_t Value() { return _value; }
    static void Bump() { ++_value; }

private:
    static inline std::uint64_t _value = 1;
};

}  // namespace Engine
