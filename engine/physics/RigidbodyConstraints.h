#pragma once
// Which axes of a rigid body are held still; the values are bits and combine.

#include <cstdint>

namespace Engine {

enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

constexpr bool HasConstraint(RigidbodyConstraints mask, RigidbodyConstraints bits) {
    return (static_cast<std::uint32_t>(mask) & static_cast<std::uint32_t>(bits)) == static_cast<std::uint32_t>(bits);
}

}  // namespace Engine
