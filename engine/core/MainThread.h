#pragma once
// Which thread is the main thread, and a check for the entry points that must run
// on it. The host makes the thread that creates it the main thread. Scene
// objects, tasks, the frame and event dispatch belong to that thread alone; other
// threads hand their work over through the MainThreadQueue.
//
//   void Scene::Destroy(Object& target) {
//       ENGINE_ASSERT_MAIN_THREAD("Scene::Destroy");
//       ...
//   }
//
// The check is on in builds with assertions (debug and the sanitizer builds): a
// call from another thread stops the program with a message naming the entry
// point. With no host running, every thread passes.

#include <atomic>
#include <thread>

namespace Engine::MainThread {

#ifdef NDEBUG
inline constexpr bool kChecked = false;
#else
inline constexpr bool kChecked = true;
#endif

// Makes the calling thread the main thread (the host does this), or forgets it.
void Set();
void Clear();
// True on the main thread, and on every thread while there is none.
bool IsCurrent() noexcept;
// Stops the program with a message naming the entry point, unless on the main thread.
void Check(const char* entryPoint) noexcept;

}  // namespace Engine::MainThread

#ifdef NDEBUG
#define ENGINE_ASSERT_MAIN_THREAD(entryPoint) ((void)0)
#else
#define ENGINE_ASSERT_MAIN_THREAD(entryPoint) ::Engine::MainThread::Check(entryPoint)
#endif
