#pragma once
// Implemented by a component that wants to hear when a collider of its object
// starts or stops overlapping another collider. The physics step calls it on every
// active, enabled component of both objects; the argument is the other object's
// collider and is valid for the length of the call only.
//
//   class Blocker : public Engine::Component, public Engine::ICollisionHandler {
//       void OnCollisionEnter(Engine::Collider& other) override { ++_count; }
//       void OnCollisionExit(Engine::Collider& other) override { --_count; }
//   };
//
// Every enter is followed by exactly one exit for the same pair: when the boxes
// part, when either collider is disabled or its object deactivated (in the next
// physics step), and when either is destroyed (while it is being destroyed, so the
// other side still sees its object whole). A pair in which either collider is a
// trigger reports through the trigger hooks instead.

namespace Engine {

class Collider;

class ICollisionHandler {
public:
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnCollisionExit(Collider& /*other*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

protected:
    ~ICollisionHandler() = default;
};

}  // namespace Engine
