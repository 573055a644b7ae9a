/*
 * Passes progress values unchanged to a slider, and does nothing once the slider reference is
 * empty.
 */
#include "app/addons/open/AddonLoaderLoadingBar.h"

namespace Addons {

AddonLoaderLoadingBar::AddonLoaderLoadingBar(Engine::Slider& slider) : _slider(&slider) {}

void AddonLoaderLoadingBar::SetLoadingBarProgres(float progress) {
    if (_slider) _slider->SetValue(progress);
}

}  // namespace Addons
