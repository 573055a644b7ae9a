/*
 * Gives each object a process-wide number and a shared life flag that its destructor turns off.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace Engine {
namespace {
// Atomic, so objects built on different threads still get distinct numbers.
std::atomic<std::uint64_t> nextInstanceId{1};
}

Object::Object() : _life(std::make_shared<LifeState>()), _instanceId(nextInstanceId++) {}

// Refs share this state and keep it allocated, so they can read the flag after the object is gone.
Object::~Object() { _life->alive = false; }

}  // namespace Engine
