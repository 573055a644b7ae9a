#include "support/JvmFixture.h"

#include <dlfcn.h>
#include <jni.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/platform/JavaBridge.h"

#ifndef AC_LIBJVM
#error "AC_LIBJVM must name the JVM library (tests/addons/tests.cmake sets it)"
#endif
#ifndef AC_JAVA_CLASSES
#error "AC_JAVA_CLASSES must name the folder of the compiled Java stand-ins"
#endif

namespace Testing {
namespace {
std::atomic<bool> g_started{false};
}  // namespace

bool Jvm::WasStarted() { return g_started.load(); }

void Jvm::Start() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The library is loaded here and never unloaded: the VM lives to the end.
        void* library = ::dlopen(AC_LIBJVM, RTLD_NOW | RTLD_GLOBAL);
        if (!library) throw std::runtime_error(std::string("cannot load the JVM: ") + ::dlerror());
        using CreateVm = jint (*)(JavaVM**, void**, void*);
        auto create = reinterpret_cast<CreateVm>(::dlsym(library, "JNI_CreateJavaVM"));
        if (!create) throw std::runtime_error("the JVM library has no JNI_CreateJavaVM");

        std::string classPath = std::string("-Djava.class.path=") + AC_JAVA_CLASSES;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-XX:-UsePerfData"), nullptr},
            // The VM leaves the process's signals (SIGINT, SIGTERM, ...) to the test runner.
            {const_cast<char*>("-Xrs"), nullptr},
        };
        JavaVMInitArgs arguments{};
        arguments.version = JNI_VERSION_1_8;
        arguments.nOptions = static_cast<jint>(std::size(options));
        arguments.options = options;
        arguments.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        void* env = nullptr;
        if (create(&vm, &env, &arguments) != JNI_OK) throw std::runtime_error("JNI_CreateJavaVM failed");
        Engine::JavaBridge::Attach(vm);
        g_started = true;
    });
}

}  // namespace Testing

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer's check at exit stops every thread of the process, and the VM's own
// threads take signals while they are stopped, which ends the check with a fatal
// error; suppressions do not help with that. A process that started a VM therefore
// skips the check; every other test process keeps it.
extern "C" int __lsan_is_turned_off() { return Testing::Jvm::WasStarted() ? 1 : 0; }
#endif
