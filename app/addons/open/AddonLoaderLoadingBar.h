#pragma once
// Drives the open-addon page's slider from the loader's progress (0 to 1).
//
//   AddonLoaderLoadingBar bar(slider);
//   bar.SetLoadingBarProgres(0.5f);      // the slider shows the half

#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"

namespace Addons {

class AddonLoaderLoadingBar {
public:
    explicit AddonLoaderLoadingBar(Engine::Slider& slider);

    void SetLoadingBarProgres(float progress);

private:
    Engine::Ref<Engine::Slider> _slider;
};

}  // namespace Addons
