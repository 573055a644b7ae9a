#pragma once
// Shows the loader's progress as a whole percentage, cut toward zero: 0.456 reads
// "45 %", 0.999 "99 %", 1 "100 %".
//
//   LoadingPercentsText percents(text);
//   percents.SetLoadingBarProgres(0.5f);     // "50 %"

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Addons {

class LoadingPercentsText {
public:
    explicit LoadingPercentsText(Engine::Text& text);

    void SetLoadingBarProgres(float progress);

    static std::string Format(float progress);

private:
    Engine::Ref<Engine::Text> _text;
};

}  // namespace Addons
