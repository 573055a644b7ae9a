#pragma once
// Clips its object's children to its rectangle: what lies outside is neither
// drawn nor hit by pointer events. Scroll views put one on their viewport so the
// rows scrolled out of view cannot be tapped.

#include "engine/core/Component.h"

namespace Engine {

template <class T>
class TypeBuilder;

class RectMask2D : public Component {
    ENGINE_COMPONENT(RectMask2D)

public:
    static void Describe(TypeBuilder<RectMask2D>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace Engine
