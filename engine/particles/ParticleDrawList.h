#pragma once
// What the particle systems show, for the renderer: one square quad per living
// particle, in canvas units through the camera of its system, each with the
// sorting order of its system: it is drawn after (above) the root canvases of
// that order or lower and before the others. Quads come by sorting order, and
// within one order by the order in which their systems started; a particle
// outside the camera's near and far planes is left out.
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
    int sortingOrder = 0;            // of its system
};

class ParticleDrawList {
public:
    static void Collect(std::vector<ParticleQuad>& out);
};

}  // namespace Engine
