#pragma once
// What the particle systems show, for the renderer: one square quad per living
// particle, in canvas units through the camera of its system, after (above) the
// interface. Systems come in the order they started; a particle outside the
// camera's near and far planes is left out.
//
//   std::vector<Engine::ParticleQuad> quads;        // kept between frames
//   quads.clear();
//   Engine::ParticleDrawList::Collect(quads);
//
// Collect allocates nothing once `out` has grown to the largest count.

#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Sprite;

struct ParticleQuad {
    Vector2 center;  // canvas units
    float size = 0;  // side, canvas units
    Color color;
    const Sprite* sprite = nullptr;  // none: a plain coloured square
};

class ParticleDrawList {
public:
    static void Collect(std::vector<ParticleQuad>& out);
};

}  // namespace Engine
