#pragma once
// The two tuning values of a FixedScrollRect's snap, placed next to it.

#include "engine/core/Component.h"

namespace Addons {

class FixedScrollRectData : public Engine::Component {
    ENGINE_COMPONENT(FixedScrollRectData)
public:
    static constexpr float kDefaultDecelerationRate = 10;
    static constexpr float kDefaultMinLerpedMagnitude = 0.25f;

    // Share of the remaining distance covered per second of frame time (each
    // frame covers this times the frame's duration, at most all of it).
    float decelerationRate = kDefaultDecelerationRate;
    // Squared distance, in content units, at or below which the snap jumps onto
    // its target and ends (0.25 is half a unit).
    float minLerpedMagnitude = kDefaultMinLerpedMagnitude;

    float DecelerationRate() const { return decelerationRate; }
    float MinLerpedMagnitude() const { return minLerpedMagnitude; }

    static void Describe(Engine::TypeBuilder<FixedScrollRectData>& type);
};

}  // namespace Addons
