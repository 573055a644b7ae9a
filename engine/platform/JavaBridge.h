#pragma once
// Calls into Java classes and objects of the running process over JNI: the Android
// side of the application, or Java stand-ins in the tests' JVM. The bridge finds the
// method to call by its name and the arguments given (through Java reflection, as
// Java's overload rules would), so callers never write JNI signatures.
//
//   Engine::JavaBridge::Attach(vm);                        // once, by the entry point
//   Engine::JavaClass player("com.addoncatalogue.engine.EnginePlayer");
//   Engine::JavaObject activity = player.GetStatic<Engine::JavaObject>("currentActivity");
//   Engine::JavaClass opener("com.example.ContentOpener");
//   opener.CallStatic("OpenContent", activity, std::string("/data/castle.mcaddon"));
//   Engine::JavaObject box = Engine::JavaClass("com.example.MessageBox").New(activity);
//   box.Call("Show", std::string("Hello"));
//   int shown = someClass.CallStatic<int>("ShownCount");
//
// Arguments and results: bool, int, long long, float, double, std::string (UTF-8 on
// this side, UTF-16 on the Java side) and JavaObject (null allowed). A Java exception
// thrown by the called code reaches the caller as Engine::JavaException; failing to
// reach the code at all (no VM, a class, method or field that does not exist) is a
// JavaBridgeException, an ordinary error.
//
// Handles keep global references, so they stay valid across frames and threads; all
// calls of the system come from the main thread.

#include <jni.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"

namespace Engine {

// The Java code that was called threw.
class JavaException : public Exception {
public:
    JavaException(std::string javaClassName, std::string javaMessage, std::string javaStackTrace);
    // "java.lang.IllegalStateException"
    const std::string& javaClassName() const noexcept { return _javaClassName; }
    const std::string& javaMessage() const noexcept { return _javaMessage; }
    // Throwable.printStackTrace() of the exception.
    const std::string& javaStackTrace() const noexcept { return _javaStackTrace; }

private:
    std::string _javaClassName;
    std::string _javaMessage;
    std::string _javaStackTrace;
};

// The bridge could not reach what it was asked for.
class JavaBridgeException : public Exception {
public:
    using Exception::Exception;
};

// The process's Java VM.
class JavaBridge {
public:
    // Gives the bridge its VM. With a class loader, classes are loaded through it (on
    // Android, threads that native code attached see only the system's classes).
    static void Attach(JavaVM* vm, jobject classLoader = nullptr);
    static bool IsAttached();
    // The calling thread's environment, attaching the thread when it is new to the VM.
    // JavaBridgeException when there is no VM.
    static JNIEnv& Env();
};

class JavaObject;

namespace detail {

enum class JavaKind { Void, Boolean, Int, Long, Float, Double, String, Object };

struct JavaArgument {
    JavaKind kind = JavaKind::Object;
    jvalue value{};
    std::string text;  // for String
};

struct JavaResult;

template <class T>
constexpr JavaKind KindOf() {
    if constexpr (std::is_void_v<T>)
        return JavaKind::Void;
    else if constexpr (std::is_same_v<T, bool>)
        return JavaKind::Boolean;
    else if constexpr (std::is_same_v<T, int>)
        return JavaKind::Int;
    else if constexpr (std::is_same_v<T, long long>)
        return JavaKind::Long;
    else if constexpr (std::is_same_v<T, float>)
        return JavaKind::Float;
    else if constexpr (std::is_same_v<T, double>)
        return JavaKind::Double;
    else if constexpr (std::is_same_v<T, std::string>)
        return JavaKind::String;
    else if constexpr (std::is_same_v<T, JavaObject>)
        return JavaKind::Object;
    else
        static_assert(sizeof(T) == 0,
                      "the Java bridge passes bool, int, long long, float, double, std::string and JavaObject");
}

JavaArgument MakeArgument(bool value);
JavaArgument MakeArgument(int value);
JavaArgument MakeArgument(long long value);
JavaArgument MakeArgument(float value);
JavaArgument MakeArgument(double value);
JavaArgument MakeArgument(std::string value);
JavaArgument MakeArgument(const char* value);
JavaArgument MakeArgument(const JavaObject& value);
JavaArgument MakeArgument(std::nullptr_t);

// What a call returned, already out of the JNI local frame.
struct CallOutcome {
    jvalue value{};
    std::string text;
    jobject object = nullptr;  // a new global reference, owned by whoever converts it
};

CallOutcome Invoke(jclass cls, jobject target, std::string_view className, std::string_view method,
                   std::vector<JavaArgument>& arguments, JavaKind result);
CallOutcome ReadStaticField(jclass cls, std::string_view className, std::string_view field, JavaKind kind);
jobject Construct(jclass cls, std::string_view className, std::vector<JavaArgument>& arguments);

template <class R>
R Convert(CallOutcome&& outcome);

template <class... A>
std::vector<JavaArgument> MakeArguments(A&&... args) {
    std::vector<JavaArgument> list;
    list.reserve(sizeof...(A));
    (list.push_back(MakeArgument(std::forward<A>(args))), ...);
    return list;
}

}  // namespace detail

// A reference to a Java object (or null). Copies share the object.
class JavaObject {
public:
    JavaObject() = default;
    // Takes over a new global reference.
    static JavaObject FromGlobal(jobject global);
    // Makes a global reference of a local one; the local one stays the caller's.
    static JavaObject FromLocal(jobject local);
    JavaObject(const JavaObject& other);
    JavaObject& operator=(const JavaObject& other);
    JavaObject(JavaObject&& other) noexcept : _ref(std::exchange(other._ref, nullptr)) {}
    JavaObject& operator=(JavaObject&& other) noexcept;
    ~JavaObject();

    jobject get() const noexcept { return _ref; }
    explicit operator bool() const noexcept { return _ref != nullptr; }

    // Calls a public instance method; InvalidOperationException on a null object.
    template <class R = void, class... A>
    R Call(std::string_view method, A&&... args) const {
        auto arguments = detail::MakeArguments(std::forward<A>(args)...);
        return detail::Convert<R>(CallInstance(method, arguments, detail::KindOf<R>()));
    }

private:
    detail::CallOutcome CallInstance(std::string_view method, std::vector<detail::JavaArgument>& arguments,
                                     detail::JavaKind result) const;
    void Release() noexcept;

    jobject _ref = nullptr;
};

// A handle of a Java class, found by its name ("com.example.Foo" or "com/example/Foo").
class JavaClass {
public:
    // JavaBridgeException when the class cannot be found.
    explicit JavaClass(std::string_view name);
    JavaClass(const JavaClass&) = default;
    JavaClass& operator=(const JavaClass&) = default;
    JavaClass(JavaClass&&) noexcept = default;
    JavaClass& operator=(JavaClass&&) noexcept = default;
    ~JavaClass() = default;

    const std::string& name() const noexcept { return _name; }
    jclass get() const noexcept { return static_cast<jclass>(_class.get()); }

    template <class R = void, class... A>
    R CallStatic(std::string_view method, A&&... args) const {
        auto arguments = detail::MakeArguments(std::forward<A>(args)...);
        return detail::Convert<R>(detail::Invoke(get(), nullptr, _name, method, arguments, detail::KindOf<R>()));
    }

    // Reads a public static field.
    template <class T>
    T GetStatic(std::string_view field) const {
        return detail::Convert<T>(detail::ReadStaticField(get(), _name, field, detail::KindOf<T>()));
    }

    // Makes an object with the public constructor that takes these arguments.
    template <class... A>
    JavaObject New(A&&... args) const {
        auto arguments = detail::MakeArguments(std::forward<A>(args)...);
        return JavaObject::FromGlobal(detail::Construct(get(), _name, arguments));
    }

private:
    std::string _name;  // dotted
    JavaObject _class;
};

namespace detail {

template <class R>
R Convert(CallOutcome&& outcome) {
    constexpr JavaKind kind = KindOf<R>();
    if constexpr (kind == JavaKind::Void) {
        return;
    } else if constexpr (kind == JavaKind::Boolean) {
        return outcome.value.z == JNI_TRUE;
    } else if constexpr (kind == JavaKind::Int) {
        return static_cast<int>(outcome.value.i);
    } else if constexpr (kind == JavaKind::Long) {
        return static_cast<long long>(outcome.value.j);
    } else if constexpr (kind == JavaKind::Float) {
        return outcome.value.f;
    } else if constexpr (kind == JavaKind::Double) {
        return outcome.value.d;
    } else if constexpr (kind == JavaKind::String) {
        return std::move(outcome.text);
    } else {
        return JavaObject::FromGlobal(outcome.object);
    }
}

}  // namespace detail

}  // namespace Engine
