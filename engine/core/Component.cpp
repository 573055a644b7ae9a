/*
 * Combines a component's own enabled flag with its object's state in the hierarchy, and passes
 * changes of the flag on to the object.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"

namespace Engine {

Component::~Component() {
    // A backstop: however a component ends, the frame must not reach it afterwards.
    if (_scene) _scene->Unregister(*this);
}

Transform& Component::transform() const noexcept { return _gameObject->transform(); }

bool Component::isActiveAndEnabled() const noexcept { return _enabled && _gameObject->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (_gameObject && _gameObject->scene()) ENGINE_ASSERT_MAIN_THREAD("Component::SetEnabled");
    // Setting the same value again stops here, so the object is not asked to refresh.
    if (_enabled == value) return;
    _enabled = value;
    if (_gameObject) _gameObject->RefreshComponentActive(*this, _gameObject->activeInHierarchy());
}

std::string Component::Describe(const char* hook) const {
    // Before an object is attached the path reads "?", as in Type.Awake of "?".
    return std::string(GetTypeInfo().name) + "." + hook + " of \"" + (_gameObject ? _gameObject->Path() : "?") + "\"";
}

}  // namespace Engine
