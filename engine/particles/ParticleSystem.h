#pragma once
// A CPU particle system: particles are emitted in bursts and at a rate, live for
// a while, fly off at a start speed in a spread of directions, fall with
// gravity, and change size and colour over their lifetime. They are simulated
// in world space (a moving object leaves its particles where they were), in
// scaled time (time scale 0 freezes them), and drawn through an orthographic
// Camera (ParticleDrawList) among the root canvases: above those whose sorting
// order is at most the system's sortingOrder, below the others (by default above
// every canvas). When the emission is over
// and the last particle has died, every component of the object that
// implements IParticleSystemStoppedHandler hears of it.
//
//   {"type": "ParticleSystem", "duration": 0.2, "burstCount": 12, "startLifetime": 0.5,
//    "startSpeed": 300, "startSize": 24, "endSize": 4, "startColor": "#FFE08AFF",
//    "endColor": "#FF800000", "gravity": [0, -900], "maxParticles": 50, "sprite": "pictures/ui/spark.png"}
//
//   system.Play();            // starts over: the burst comes out at once
//   system.particleCount();   // alive now
//
// Particle storage is made once for maxParticles, so a playing system allocates
// nothing per frame.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace Engine {

template <class T>
class TypeBuilder;
class Camera;

class ParticleSystem : public Component {
    ENGINE_COMPONENT(ParticleSystem)

public:
    struct Particle {
        Vector3 position;  // world units
        Vector2 velocity;  // world units per second
        float age = 0;
        float lifetime = 1;
    };

    // Seconds of emission; afterwards the system only lets its particles die.
    float duration = 1;
    bool looping = false;
    bool playOnAwake = false;
    // Particles emitted at once when the system starts (and at each loop).
    int burstCount = 0;
    // Particles per second during the emission.
    float rateOverTime = 0;
    float startLifetime = 1;
    // World units per second; each particle gets a speed between the two.
    float startSpeedMin = 0;
    float startSpeedMax = 100;
    // Directions in degrees (0 is +x, 90 is +y): centre and full width of the spread.
    float directionAngle = 90;
    float spreadAngle = 360;
    // World units, from start to end of a particle's life.
    float startSize = 10;
    float endSize = 10;
    Color startColor = Color::White();
    Color endColor = Color::White();
    // World units per second squared.
    Vector2 gravity;
    int maxParticles = 100;
    std::uint32_t randomSeed = 1;
    SpritePtr sprite;
    // The camera that draws it; the scene's first active camera when none is set.
    Ref<Camera> camera;
    // Where it is drawn among the root canvases: above every canvas whose sorting
    // order is at most this, below the rest.
    int sortingOrder = kAboveEveryCanvas;
    static constexpr int kAboveEveryCanvas = std::numeric_limits<int>::max();

    ~ParticleSystem() override;

    void Play();
    // Ends the emission; living particles die out on their own.
    void Stop();
    // Ends the emission and removes every particle at once (no stop report).
    void Clear();
    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _emitting; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }

    // Advances the simulation; Update calls it with the scaled frame time.
    void Simulate(float seconds);

    // Size and colour of a particle at its age.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    // Systems with living particles, in the order they started; what the
    // renderer draws. Main thread only.
    static const std::vector<ParticleSystem*>& Alive();

    static void Describe(TypeBuilder<ParticleSystem>& type);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Emit(int count);
    float Random01();
    void Reserve();
    void Register();
    void Unregister();
    void ReportStopped();

    std::vector<Particle> _particles;
    float _time = 0;
    float _emitDebt = 0;
    bool _playing = false;
    bool _emitting = false;
    bool _registered = false;
    std::uint32_t _random = 1;
};

}  // namespace Engine
