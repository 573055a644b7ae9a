#pragma once
// The desktop's text scaling factor, as the user set it for every program: GNOME's
// org.gnome.desktop.interface text-scaling-factor (through GSettings), else the X
// resource Xft.dpi (96 is 1). Both libraries are loaded only when asked and only
// if present; no program is run. Clamped to the text scale's 1..2; nullopt when
// the desktop says nothing or says 1.
//
//   if (auto scale = Engine::DesktopTextScale::Read()) factor = *scale;

#include <optional>

namespace Engine {

class DesktopTextScale {
public:
    static std::optional<float> Read();
    static std::optional<float> FromGnome();
    static std::optional<float> FromXResources();
};

}  // namespace Engine
