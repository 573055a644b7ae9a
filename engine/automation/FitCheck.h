#pragma once
// What a person would call broken on the screen as it is drawn now, found by
// geometry rather than by eye:
//   - a text whose lines are taller or wider than its rectangle (it overflows or,
//     under a mask, is cut), a text cut by a mask or the screen edge (texts that
//     scroll inside a scroll view are cut by its viewport on purpose and are not
//     counted), a text that breaks a word between two lines;
//   - a text that runs into a control it does not belong to;
//   - a control partly off screen;
//   - a control smaller than 48 x 48 logical pixels (kMinimumTargetUnits canvas
//     units: the 1080-unit-wide reference canvas is a 360-dp-wide phone screen).
// Each finding names the object by its path.
//
//   for (const std::string& finding : Engine::FitCheck::Findings()) std::cout << finding << "\n";

#include <string>
#include <vector>

namespace Engine {

class FitCheck {
public:
    static constexpr float kUnitsPerLogicalPixel = 3;
    static constexpr float kMinimumTargetUnits = 48 * kUnitsPerLogicalPixel;

    static std::vector<std::string> Findings();
};

}  // namespace Engine
