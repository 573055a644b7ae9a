/*
 * Runs the life of a particle effect from start to stop report. Play resets the state, joins the
 * list behind Alive() and emits the burst; Update then feeds frame time to Simulate, which ages
 * and moves particles, emits new ones and ends the run once emission is over and no particle is
 * left. Stop lets that ending come by itself, while Clear cuts the run short without a report.
 * Changes to what is shown bump UiChangeCounter.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/particles/IParticleSystemStoppedHandler.h"
#include "engine/ui/Camera.h"
#include "engine/ui/UiChangeCounter.h"

namespace Engine {
namespace {

// Raw pointers to the systems between Play and their end, including those with no particle at the
// moment. Replaying a system that is still listed keeps its earlier place, and the destructor must
// take it out.
std::vector<ParticleSystem*>& AliveList() {
    static std::vector<ParticleSystem*> alive;
    return alive;
}

}  // namespace

ENGINE_DEFINE_COMPONENT(ParticleSystem)

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& type) {
    type.Field("duration", &ParticleSystem::duration);
    type.Field("looping", &ParticleSystem::looping);
    type.Field("playOnAwake", &ParticleSystem::playOnAwake);
    type.Field("burstCount", &ParticleSystem::burstCount);
    type.Field("rateOverTime", &ParticleSystem::rateOverTime);
    type.Field("startLifetime", &ParticleSystem::startLifetime);
    type.Field("startSpeedMin", &ParticleSystem::startSpeedMin);
    type.Field("startSpeedMax", &ParticleSystem::startSpeedMax);
    type.Field("directionAngle", &ParticleSystem::directionAngle);
    type.Field("spreadAngle", &ParticleSystem::spreadAngle);
    type.Field("startSize", &ParticleSystem::startSize);
    type.Field("endSize", &ParticleSystem::endSize);
    type.Field("startColor", &ParticleSystem::startColor);
    type.Field("endColor", &ParticleSystem::endColor);
    type.Field("gravity", &ParticleSystem::gravity);
    type.Field("maxParticles", &ParticleSystem::maxParticles);
    type.Field("randomSeed", &ParticleSystem::randomSeed);
    type.Field("sprite", &ParticleSystem::sprite);
    type.Field("camera", &ParticleSystem::camera);
    type.Field("sortingOrder", &ParticleSystem::sortingOrder);
}

const std::vector<ParticleSystem*>& ParticleSystem::Alive() { return AliveList(); }

ParticleSystem::~ParticleSystem() { Unregister(); }

void ParticleSystem::Awake() {
    // Xorshift never leaves zero, so a zero seed would make every random number 0.
    _random = randomSeed == 0 ? 1 : randomSeed;
    Reserve();
    if (playOnAwake) Play();
}

void ParticleSystem::Reserve() {
    const auto most = static_cast<std::size_t>(std::max(0, maxParticles));
    if (_particles.capacity() < most) _particles.reserve(most);
}

void ParticleSystem::OnDisable() {
    // An inactive object shows nothing: its particles go with it, unreported.
    Clear();
}

void ParticleSystem::OnDestroy() { Clear(); }

void ParticleSystem::Register() {
    if (_registered) return;
    AliveList().push_back(this);
    _registered = true;
}

void ParticleSystem::Unregister() {
    if (!_registered) return;
    std::erase(AliveList(), this);
    _registered = false;
}

void ParticleSystem::Play() {
    // Repeated here because maxParticles may have been raised since Awake.
    Reserve();
    _particles.clear();
    _time = 0;
    _emitDebt = 0;
    _playing = true;
    _emitting = true;
    Register();
    Emit(burstCount);
    UiChangeCounter::Bump();
}

void ParticleSystem::Stop() { _emitting = false; }

void ParticleSystem::Clear() {
    const bool shown = !_particles.empty();
    _particles.clear();
    _playing = false;
    _emitting = false;
    Unregister();
    if (shown) UiChangeCounter::Bump();
}

float ParticleSystem::Random01() {
    // xorshift32: cheap, and the same seed gives the same effect every time.
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    // Keeps the top 24 bits and divides by 2^24, which a float holds exactly, so the result is at
    // least 0 and below 1.
    return static_cast<float>(_random >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform().position();
    // Particles beyond maxParticles are dropped, not postponed: with 95 of 100 alive, a burst of
    // 12 emits 5.
    const int room = std::max(0, maxParticles - particleCount());
    count = std::min(count, room);
    constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
    for (int i = 0; i < count; ++i) {
        // The spread is centred on the direction: 90 with a spread of 60 gives angles from 60 up
        // to 120 degrees.
        const float angle = (directionAngle + (Random01() - 0.5f) * spreadAngle) * kDegrees;
        const float speed = Lerp(startSpeedMin, startSpeedMax, Random01());
        Particle p;
        p.position = origin;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // Kept above zero because SizeOf and ColorOf divide by it.
        p.lifetime = std::max(startLifetime, 1e-4f);
        _particles.push_back(p);
    }
}

void ParticleSystem::Update() {
    if (!_playing) return;
    Simulate(Time::deltaTime());
    // Emitting or fading out, it moves on in the next frame even if nothing shows now.
    if (_playing) MainLoop::RequestNextFrame();
}

void ParticleSystem::Simulate(float seconds) {
    if (!_playing || seconds <= 0) return;
    // Age and move what lives; the dead are swapped out (order does not matter).
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and `i` stays put, so the moved one is still aged in
            // this step.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        p.velocity = p.velocity + gravity * seconds;
        p.position = p.position + Vector3(p.velocity * seconds);
        ++i;
    }
    if (_emitting) {
        const float before = _time;
        _time += seconds;
        const float end = looping ? _time : std::min(_time, duration);
        // Carries the fraction of a particle over to later steps: at 30 per second, a step of 0.05
        // s adds 1.5, so one comes out and 0.5 waits. Without looping, `end` stops at the
        // duration, so a long step emits nothing for the time past it.
        _emitDebt += std::max(0.0f, end - before) * rateOverTime;
        const int due = static_cast<int>(_emitDebt);
        _emitDebt -= static_cast<float>(due);
        Emit(due);
        if (_time >= duration) {
            if (looping) {
                // Keeps the overshoot: with a duration of 1, a time of 1.25 becomes 0.25. A step
                // spanning several loops still gives one burst.
                _time = std::fmod(_time, std::max(duration, 1e-4f));
                Emit(burstCount);
            } else {
                _emitting = false;
            }
        }
    }
    UiChangeCounter::Bump();
    if (!_emitting && _particles.empty()) {
        // The state is settled before the report, so a handler that calls Play() starts a new run
        // that nothing here overwrites.
        _playing = false;
        Unregister();
        ReportStopped();
    }
}

float ParticleSystem::SizeOf(const Particle& p) const { return Lerp(startSize, endSize, p.age / p.lifetime); }

Color ParticleSystem::ColorOf(const Particle& p) const {
    const float t = p.age / p.lifetime;
    return {Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t), Lerp(startColor.b, endColor.b, t),
            Lerp(startColor.a, endColor.a, t)};
}

void ParticleSystem::ReportStopped() {
    // A handler may deactivate or destroy the object: collect first, then call,
    // and stop once this component is gone.
    Ref<ParticleSystem> self(this);
    std::vector<Ref<Component>> handlers;
    for (const auto& c : gameObject().components())
        if (dynamic_cast<IParticleSystemStoppedHandler*>(c.get())) handlers.emplace_back(c.get());
    for (auto& handler : handlers) {
        if (Component* c = handler.Get()) dynamic_cast<IParticleSystemStoppedHandler*>(c)->OnParticleSystemStopped();
        if (!self) return;
    }
}

}  // namespace Engine
