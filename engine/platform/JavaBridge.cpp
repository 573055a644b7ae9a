/*
 * Holds the process's Java VM and optional class loader, gives each calling thread its JNI
 * environment, and manages the global references behind JavaObject and JavaClass. Attach has to
 * run first, because Env throws without a VM and nearly everything here goes through Env.
 * JavaClass turns a name into a class reference through the loader, or through FindClass when
 * there is none. Instance calls pass from CallInstance to detail::Invoke, whose outcome the
 * header's templates convert.
 */
#include "engine/platform/JavaBridge.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include <fmt/format.h>

#include "engine/platform/java/JavaInternal.h"

namespace Engine {
namespace {

using namespace JavaInternal;

// Atomic because Env may load it on one thread while Attach stores it on another; null means there
// is no VM.
std::atomic<JavaVM*> g_vm{nullptr};
jobject g_classLoader = nullptr;  // a global reference, kept for the life of the process
jmethodID g_loadClass = nullptr;

// Detaches, when the thread ends, a thread that the bridge attached itself.
struct ThreadAttachment {
    // Stays false for a thread that was already attached when Env looked, so such a thread is not
    // detached here.
    bool attachedHere = false;
    ~ThreadAttachment() {
        if (JavaVM* vm = g_vm.load(); attachedHere && vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

}  // namespace

// The base is built first, from copies, so moving the strings into the members afterwards is
// harmless. "java.lang.IllegalStateException" with "boom" reads "java.lang.IllegalStateException:
// boom"; an empty message leaves the class name alone.
JavaException::JavaException(std::string javaClassName, std::string javaMessage, std::string javaStackTrace)
    : Exception(javaMessage.empty() ? javaClassName : javaClassName + ": " + javaMessage),
      _javaClassName(std::move(javaClassName)),
      _javaMessage(std::move(javaMessage)),
      _javaStackTrace(std::move(javaStackTrace)) {}

void JavaBridge::Attach(JavaVM* vm, jobject classLoader) {
    // Stored first, since Env() below reads it.
    g_vm.store(vm);
    if (!vm) return;
    if (classLoader) {
        JNIEnv& env = Env();
        // A local reference would end with the native call that received it; the global one serves
        // later calls on other threads.
        g_classLoader = env.NewGlobalRef(classLoader);
        jclass loaderClass = env.FindClass("java/lang/ClassLoader");
        g_loadClass =
            loaderClass ? env.GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
        if (loaderClass) env.DeleteLocalRef(loaderClass);
        if (!g_loadClass) ThrowLookupFailure(env, "the class loader has no loadClass");
    }
}

bool JavaBridge::IsAttached() { return g_vm.load() != nullptr; }

JNIEnv& JavaBridge::Env() {
    JavaVM* vm = g_vm.load();
    if (!vm) throw JavaBridgeException("no Java VM in this process: the Java side is not available");
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_EDETACHED) {
#ifdef __ANDROID__
        // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**, hence the two
        // branches.
        JNIEnv* attached = nullptr;
        if (vm->AttachCurrentThread(&attached, nullptr) != JNI_OK)
            throw JavaBridgeException("cannot attach a thread to the Java VM");
        env = attached;
#else
        if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK)
            throw JavaBridgeException("cannot attach a thread to the Java VM");
#endif
        t_attachment.attachedHere = true;
    } else if (state != JNI_OK) {
        throw JavaBridgeException("the Java VM does not offer JNI 1.6");
    }
    return *static_cast<JNIEnv*>(env);
}

JavaObject JavaObject::FromGlobal(jobject global) {
    JavaObject object;
    object._ref = global;
    return object;
}

JavaObject JavaObject::FromLocal(jobject local) {
    if (!local) return {};
    return FromGlobal(JavaBridge::Env().NewGlobalRef(local));
}

// Each copy gets a global reference of its own, so each destructor deletes exactly one.
JavaObject::JavaObject(const JavaObject& other) {
    if (other._ref) _ref = JavaBridge::Env().NewGlobalRef(other._ref);
}

JavaObject& JavaObject::operator=(const JavaObject& other) {
    if (this != &other) {
        // The copy is made first: if Env() throws, this object still has its old reference.
        JavaObject copy(other);
        *this = std::move(copy);
    }
    return *this;
}

JavaObject& JavaObject::operator=(JavaObject&& other) noexcept {
    if (this != &other) {
        Release();
        _ref = std::exchange(other._ref, nullptr);
    }
    return *this;
}

JavaObject::~JavaObject() { Release(); }

void JavaObject::Release() noexcept {
    if (!_ref) return;
    // Env() throws without a VM, and an exception leaving a noexcept function would terminate the
    // process.
    try {
        JavaBridge::Env().DeleteGlobalRef(_ref);
    } catch (...) {
        // No VM any more: the reference went with it.
    }
    _ref = nullptr;
}

detail::CallOutcome JavaObject::CallInstance(std::string_view method, std::vector<detail::JavaArgument>& arguments,
                                             detail::JavaKind result) const {
    if (!_ref) throw InvalidOperationException(fmt::format("calling {} on a null Java object", method));
    return detail::Invoke(nullptr, _ref, {}, method, arguments, result);
}

JavaClass::JavaClass(std::string_view name) : _name(Dotted(name)) {
    JNIEnv& env = JavaBridge::Env();
    LocalFrame frame(env, 8);
    jobject found = nullptr;
    // loadClass wants "java.lang.String", FindClass wants "java/lang/String".
    if (g_classLoader) {
        jstring dotted = NewJavaString(env, _name);
        found = env.CallObjectMethod(g_classLoader, g_loadClass, dotted);
    } else {
        std::string slashed = _name;
        std::replace(slashed.begin(), slashed.end(), '.', '/');
        found = env.FindClass(slashed.c_str());
    }
    if (env.ExceptionCheck() || !found) ThrowLookupFailure(env, "Java class not found: " + _name);
    _class = JavaObject::FromLocal(found);
}

}  // namespace Engine
