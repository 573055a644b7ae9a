#pragma once
// Keys and the primary pointer (a touch or the primary mouse button) of the
// current frame, read by components in Update:
//
//   if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) ...   // the back key
//   if (Engine::Input::GetMouseButtonDown(0)) Place(Engine::Input::mousePosition());
//
// Positions are canvas units (see Screen): origin bottom-left, y up.
//
// The seam for backends: a backend (the SDL front end, the headless script driver,
// tests) queues what happened since the last frame with the Push... calls; at the
// start of the frame's input step the event system calls BeginFrame(), which
// turns the queue into this frame's state and hands the pointer events, in order,
// to the event system. So a press and a release queued before one frame give a
// tap within that frame, and GetMouseButtonDown and GetMouseButtonUp are both
// true in it. The SDL backend converts window pixels (top-left origin, y down)
// with Screen's size before pushing. Main thread only.
//
// Typing is a separate stream, read by the focused text field: committed UTF-8
// text (PushText), the IME's composition in progress (PushComposition) and the
// editing keys with their auto-repeats (PushEditKey), in the order they came.
// A field that takes the focus asks for text input (SetTextInputWanted), which
// the desktop front end turns into SDL_StartTextInput (the soft keyboard on a
// phone) and SDL_StopTextInput.
//
//   for (const Engine::InputEvent& e : Engine::Input::TextEvents()) ...

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/KeyCode.h"

namespace Engine {

enum class InputEventKind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Text, Composition, EditKey };

struct InputEvent {
    InputEventKind kind = InputEventKind::PointerMove;
    Vector2 position;             // pointer events
    KeyCode key = KeyCode::None;  // key events
    std::string text;             // Text: committed UTF-8; Composition: the text being composed
    int cursor = 0;               // Composition: the IME's cursor, in code points
    bool shift = false;           // EditKey: extends the selection
};

class Input {
public:
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Button 0 is the primary pointer: a touch or the primary mouse button.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition() { return _position; }
    static bool anyKeyDown() { return !_keysDown.empty() || _pointerDown; }

    // Backend side.
    static void PushPointerDown(Vector2 position) { Push({InputEventKind::PointerDown, position, KeyCode::None}); }
    static void PushPointerMove(Vector2 position) { Push({InputEventKind::PointerMove, position, KeyCode::None}); }
    static void PushPointerUp(Vector2 position) { Push({InputEventKind::PointerUp, position, KeyCode::None}); }
    static void PushKeyDown(KeyCode key) { Push({InputEventKind::KeyDown, {}, key}); }
    static void PushKeyUp(KeyCode key) { Push({InputEventKind::KeyUp, {}, key}); }
    static void PushText(std::string utf8) { Push({InputEventKind::Text, {}, KeyCode::None, std::move(utf8)}); }
    static void PushComposition(std::string utf8, int cursor) {
        Push({InputEventKind::Composition, {}, KeyCode::None, std::move(utf8), cursor});
    }
    static void PushEditKey(KeyCode key, bool shift = false) { Push({InputEventKind::EditKey, {}, key, {}, 0, shift}); }
    static void Push(const InputEvent& event) { _queue.push_back(event); }

    // This frame's typing, in order: Text, Composition and EditKey events.
    static const std::vector<InputEvent>& TextEvents() { return _textEvents; }
    // Whether a text field has the focus and wants the keyboard.
    static void SetTextInputWanted(bool wanted) { _textInputWanted = wanted; }
    static bool textInputWanted() { return _textInputWanted; }

    // Turns the queue into this frame's state; returns this frame's pointer
    // events in order (the event system dispatches them).
    static const std::vector<InputEvent>& BeginFrame();
    static void Reset();

private:
    static bool Contains(const std::vector<KeyCode>& keys, KeyCode key);

    static inline std::vector<InputEvent> _queue;
    static inline std::vector<InputEvent> _frameEvents;
    static inline std::vector<InputEvent> _textEvents;
    static inline bool _textInputWanted = false;
    static inline std::vector<KeyCode> _keysDown;
    static inline std::vector<KeyCode> _keysUp;
    static inline std::vector<KeyCode> _keysHeld;
    static inline Vector2 _position;
    static inline bool _pointerDown = false;
    static inline bool _pointerUp = false;
    static inline bool _pointerHeld = false;
};

}  // namespace Engine
