/*
 * Turns the events queued since the last frame into key and pointer state that holds for one
 * frame. BeginFrame clears the previous frame's edges and event lists, then replays the queue in
 * order, while held keys and the pointer's held state carry over. Pointer events are returned for
 * dispatch and typing goes to a separate list.
 */
#include "engine/ui/Input.h"

#include <algorithm>

namespace Engine {

bool Input::Contains(const std::vector<KeyCode>& keys, KeyCode key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool Input::GetKeyDown(KeyCode key) { return Contains(_keysDown, key); }
bool Input::GetKey(KeyCode key) { return Contains(_keysHeld, key); }
bool Input::GetKeyUp(KeyCode key) { return Contains(_keysUp, key); }

bool Input::GetMouseButtonDown(int button) { return button == 0 && _pointerDown; }
bool Input::GetMouseButton(int button) { return button == 0 && _pointerHeld; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && _pointerUp; }

const std::vector<InputEvent>& Input::BeginFrame() {
    _keysDown.clear();
    _keysUp.clear();
    _pointerDown = false;
    _pointerUp = false;
    _frameEvents.clear();
    _textEvents.clear();
    std::vector<InputEvent> queue;
    // Swapping empties the queue in one go; anything pushed afterwards waits for the next
    // BeginFrame.
    queue.swap(_queue);
    for (const InputEvent& e : queue) {
        switch (e.kind) {
            case InputEventKind::KeyDown:
                // A repeated KeyDown for a held key is ignored, so auto-repeat does not count as a
                // new press. A press and release in one batch leave the key in both the down and
                // up lists but not held.
                if (!Contains(_keysHeld, e.key)) {
                    _keysHeld.push_back(e.key);
                    if (!Contains(_keysDown, e.key)) _keysDown.push_back(e.key);
                }
                break;
            case InputEventKind::KeyUp:
                if (Contains(_keysHeld, e.key)) {
                    std::erase(_keysHeld, e.key);
                    if (!Contains(_keysUp, e.key)) _keysUp.push_back(e.key);
                }
                break;
            case InputEventKind::PointerDown:
                _position = e.position;
                // A second press without a release (a lost event) counts as a new press.
                if (_pointerHeld) _frameEvents.push_back({InputEventKind::PointerUp, e.position, KeyCode::None});
                _pointerHeld = true;
                _pointerDown = true;
                _frameEvents.push_back(e);
                break;
            case InputEventKind::PointerMove:
                _position = e.position;
                _frameEvents.push_back(e);
                break;
            case InputEventKind::PointerUp:
                _position = e.position;
                // The position has already been updated, even when the release itself is dropped.
                if (!_pointerHeld) break;  // a release without a press is noise
                _pointerHeld = false;
                _pointerUp = true;
                _frameEvents.push_back(e);
                break;
            case InputEventKind::Text:
            case InputEventKind::Composition:
            case InputEventKind::EditKey:
                _textEvents.push_back(e);
                break;
        }
    }
    return _frameEvents;
}

// Held state is forgotten too, so a release arriving later for an earlier press is ignored.
void Input::Reset() {
    _queue.clear();
    _frameEvents.clear();
    _textEvents.clear();
    _textInputWanted = false;
    _keysDown.clear();
    _keysUp.clear();
    _keysHeld.clear();
    _position = {};
    _pointerDown = false;
    _pointerUp = false;
    _pointerHeld = false;
}

}  // namespace Engine
