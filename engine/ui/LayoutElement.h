#pragma once
// Overrides the sizes an object reports to the layout: any value of 0 or more
// replaces what Text, Image or a layout group on the object says; -1 keeps it.
// ignoreLayout takes the object out of its parent's layout group altogether.

#include "engine/core/Component.h"
#include "engine/ui/ILayoutElement.h"

namespace Engine {

template <class T>
class TypeBuilder;

class LayoutElement : public Component {
    ENGINE_COMPONENT(LayoutElement)

public:
    bool ignoreLayout() const { return _ignoreLayout; }
    float minWidth() const { return _minWidth; }
    float minHeight() const { return _minHeight; }
    float preferredWidth() const { return _preferredWidth; }
    float preferredHeight() const { return _preferredHeight; }
    float flexibleWidth() const { return _flexibleWidth; }
    float flexibleHeight() const { return _flexibleHeight; }
    void SetIgnoreLayout(bool value);
    void SetMinWidth(float value);
    void SetMinHeight(float value);
    void SetPreferredWidth(float value);
    void SetPreferredHeight(float value);
    void SetFlexibleWidth(float value);
    void SetFlexibleHeight(float value);

    static void Describe(TypeBuilder<LayoutElement>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Changed();
    bool _ignoreLayout = false;
    float _minWidth = -1;
    float _minHeight = -1;
    float _preferredWidth = -1;
    float _preferredHeight = -1;
    float _flexibleWidth = -1;
    float _flexibleHeight = -1;
};

}  // namespace Engine
