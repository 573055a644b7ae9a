#pragma once
// The type names of the particle layer, for headers that only pass them around.

namespace Engine {

class IParticleSystemStoppedHandler;
class ParticleDrawList;
class ParticleSystem;
struct ParticleQuad;

}  // namespace Engine
