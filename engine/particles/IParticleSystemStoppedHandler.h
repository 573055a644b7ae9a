#pragma once
// Implemented by a component that wants to hear when the particle system of its
// object has stopped (its emission is over and its last particle has died).
//
//   class Effect : public Engine::Component, public Engine::IParticleSystemStoppedHandler {
//       void OnParticleSystemStopped() override { gameObject().SetActive(false); }
//   };

namespace Engine {

class IParticleSystemStoppedHandler {
public:
    virtual void OnParticleSystemStopped() = 0;

protected:
    ~IParticleSystemStoppedHandler() = default;
};

}  // namespace Engine
