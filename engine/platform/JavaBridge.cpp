#include "engine/platform/JavaBridge.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include <fmt/format.h>

#include "engine/core/Utf8.h"

namespace Engine {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};
jobject g_classLoader = nullptr;  // a global reference, kept for the life of the process
jmethodID g_loadClass = nullptr;

// Detaches, when the thread ends, a thread that the bridge attached itself.
struct ThreadAttachment {
    bool attachedHere = false;
    ~ThreadAttachment() {
        if (JavaVM* vm = g_vm.load(); attachedHere && vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

class LocalFrame {
public:
    LocalFrame(JNIEnv& env, jint capacity) : _env(env) {
        if (_env.PushLocalFrame(capacity) != 0) {
            _env.ExceptionClear();
            throw JavaBridgeException("the Java VM has no room for local references");
        }
    }
    ~LocalFrame() { _env.PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv& _env;
};

jstring NewJavaString(JNIEnv& env, std::string_view text) {
    const std::u16string utf16 = Utf8::ToUtf16(text);
    jstring result = env.NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
    if (!result) {
        env.ExceptionClear();
        throw JavaBridgeException("the Java VM could not make a string");
    }
    return result;
}

std::string FromJavaString(JNIEnv& env, jstring text) {
    if (!text) return {};
    const jsize length = env.GetStringLength(text);
    std::u16string utf16(static_cast<std::size_t>(length), u'\0');
    env.GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(utf16.data()));
    return Utf8::FromUtf16(utf16);
}

std::string Dotted(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '/', '.');
    return out;
}

// The classes and methods of java.lang and java.lang.reflect the lookups use, found
// once. Their references are global and kept for the life of the process.
struct Reflection {
    jclass classClass, stringClass, stringWriterClass, printWriterClass, modifierClass;
    jmethodID classGetName, classIsPrimitive, classGetMethods, classGetConstructors, classGetField;
    jmethodID methodGetName, methodGetParameterTypes, methodGetReturnType, methodGetModifiers;
    jmethodID constructorGetParameterTypes;
    jmethodID fieldGetType, fieldGetModifiers;
    jmethodID modifierIsStatic;
    jmethodID throwableGetMessage, throwablePrintStackTrace, objectGetClass, objectToString;
    jmethodID stringWriterInit, printWriterInit, printWriterFlush;

    static const Reflection& Get(JNIEnv& env) {
        static const Reflection reflection = Make(env);
        return reflection;
    }

private:
    static jclass Global(JNIEnv& env, const char* name) {
        jclass local = env.FindClass(name);
        if (!local) {
            env.ExceptionClear();
            throw JavaBridgeException(fmt::format("the Java VM lacks {}", name));
        }
        auto global = static_cast<jclass>(env.NewGlobalRef(local));
        env.DeleteLocalRef(local);
        return global;
    }
    static jmethodID Method(JNIEnv& env, jclass cls, const char* name, const char* signature, bool isStatic = false) {
        jmethodID id = isStatic ? env.GetStaticMethodID(cls, name, signature) : env.GetMethodID(cls, name, signature);
        if (!id) {
            env.ExceptionClear();
            throw JavaBridgeException(fmt::format("the Java VM lacks the method {}{}", name, signature));
        }
        return id;
    }
    static Reflection Make(JNIEnv& env) {
        Reflection r{};
        LocalFrame frame(env, 16);
        r.classClass = Global(env, "java/lang/Class");
        r.stringClass = Global(env, "java/lang/String");
        r.stringWriterClass = Global(env, "java/io/StringWriter");
        r.printWriterClass = Global(env, "java/io/PrintWriter");
        r.modifierClass = Global(env, "java/lang/reflect/Modifier");
        jclass methodClass = env.FindClass("java/lang/reflect/Method");
        jclass constructorClass = env.FindClass("java/lang/reflect/Constructor");
        jclass fieldClass = env.FindClass("java/lang/reflect/Field");
        jclass throwableClass = env.FindClass("java/lang/Throwable");
        jclass objectClass = env.FindClass("java/lang/Object");
        if (!methodClass || !constructorClass || !fieldClass || !throwableClass || !objectClass) {
            env.ExceptionClear();
            throw JavaBridgeException("the Java VM lacks its reflection classes");
        }
        r.classGetName = Method(env, r.classClass, "getName", "()Ljava/lang/String;");
        r.classIsPrimitive = Method(env, r.classClass, "isPrimitive", "()Z");
        r.classGetMethods = Method(env, r.classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
        r.classGetConstructors = Method(env, r.classClass, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
        r.classGetField = Method(env, r.classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
        r.methodGetName = Method(env, methodClass, "getName", "()Ljava/lang/String;");
        r.methodGetParameterTypes = Method(env, methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
        r.methodGetReturnType = Method(env, methodClass, "getReturnType", "()Ljava/lang/Class;");
        r.methodGetModifiers = Method(env, methodClass, "getModifiers", "()I");
        r.constructorGetParameterTypes = Method(env, constructorClass, "getParameterTypes", "()[Ljava/lang/Class;");
        r.fieldGetType = Method(env, fieldClass, "getType", "()Ljava/lang/Class;");
        r.fieldGetModifiers = Method(env, fieldClass, "getModifiers", "()I");
        r.modifierIsStatic = Method(env, r.modifierClass, "isStatic", "(I)Z", true);
        r.throwableGetMessage = Method(env, throwableClass, "getMessage", "()Ljava/lang/String;");
        r.throwablePrintStackTrace = Method(env, throwableClass, "printStackTrace", "(Ljava/io/PrintWriter;)V");
        r.objectGetClass = Method(env, objectClass, "getClass", "()Ljava/lang/Class;");
        r.objectToString = Method(env, objectClass, "toString", "()Ljava/lang/String;");
        r.stringWriterInit = Method(env, r.stringWriterClass, "<init>", "()V");
        r.printWriterInit = Method(env, r.printWriterClass, "<init>", "(Ljava/io/Writer;)V");
        r.printWriterFlush = Method(env, r.printWriterClass, "flush", "()V");
        return r;
    }
};

std::string ClassNameOf(JNIEnv& env, const Reflection& r, jclass cls) {
    auto name = static_cast<jstring>(env.CallObjectMethod(cls, r.classGetName));
    if (env.ExceptionCheck()) {
        env.ExceptionClear();
        return "?";
    }
    std::string text = FromJavaString(env, name);
    env.DeleteLocalRef(name);
    return text;
}

// Takes the pending Java exception and describes it.
JavaException TakePendingException(JNIEnv& env) {
    jthrowable thrown = env.ExceptionOccurred();
    env.ExceptionClear();
    const Reflection& r = Reflection::Get(env);
    LocalFrame frame(env, 16);
    // Each step may throw in turn; such a failure only leaves that part of the description out.
    auto ok = [&env] {
        if (!env.ExceptionCheck()) return true;
        env.ExceptionClear();
        return false;
    };
    std::string className = "java.lang.Throwable";
    std::string message;
    std::string stackTrace;
    auto cls = static_cast<jclass>(env.CallObjectMethod(thrown, r.objectGetClass));
    if (ok() && cls) className = ClassNameOf(env, r, cls);
    auto text = static_cast<jstring>(env.CallObjectMethod(thrown, r.throwableGetMessage));
    if (ok()) message = FromJavaString(env, text);
    jobject writer = env.NewObject(r.stringWriterClass, r.stringWriterInit);
    if (ok() && writer) {
        jobject printer = env.NewObject(r.printWriterClass, r.printWriterInit, writer);
        if (ok() && printer) {
            env.CallVoidMethod(thrown, r.throwablePrintStackTrace, printer);
            if (ok()) env.CallVoidMethod(printer, r.printWriterFlush);
            if (ok()) {
                auto trace = static_cast<jstring>(env.CallObjectMethod(writer, r.objectToString));
                if (ok()) stackTrace = FromJavaString(env, trace);
            }
        }
    }
    return JavaException(std::move(className), std::move(message), std::move(stackTrace));
}

// A lookup step that failed inside Java (reflection refused, a class not found)
// is the bridge's failure, not one of the code being called.
[[noreturn]] void ThrowLookupFailure(JNIEnv& env, const std::string& what) {
    std::string reason;
    if (env.ExceptionCheck()) {
        const JavaException pending = TakePendingException(env);
        reason = fmt::format(" ({}: {})", pending.JavaClassName(), pending.JavaMessage());
    }
    throw JavaBridgeException(what + reason);
}

// One reflection call, checked at once for an exception, as JNI asks before the next call.
template <class T>
T Checked(JNIEnv& env, T value, std::string_view what) {
    if (env.ExceptionCheck()) ThrowLookupFailure(env, std::string(what));
    return value;
}

const char* PrimitiveName(detail::JavaKind kind) {
    switch (kind) {
        case detail::JavaKind::Void:
            return "void";
        case detail::JavaKind::Boolean:
            return "boolean";
        case detail::JavaKind::Int:
            return "int";
        case detail::JavaKind::Long:
            return "long";
        case detail::JavaKind::Float:
            return "float";
        case detail::JavaKind::Double:
            return "double";
        default:
            return nullptr;
    }
}

const char* KindText(detail::JavaKind kind) {
    switch (kind) {
        case detail::JavaKind::String:
            return "String";
        case detail::JavaKind::Object:
            return "Object";
        default:
            return PrimitiveName(kind);
    }
}

bool IsPrimitive(JNIEnv& env, const Reflection& r, jclass type) {
    return Checked(env, env.CallBooleanMethod(type, r.classIsPrimitive), "Class.isPrimitive") == JNI_TRUE;
}

// Whether a value of `kind` (the argument, or what the caller wants back) fits `type`.
bool Fits(JNIEnv& env, const Reflection& r, jclass type, detail::JavaKind kind, jobject object, bool isResult) {
    if (const char* primitive = PrimitiveName(kind)) return ClassNameOf(env, r, type) == primitive;
    if (IsPrimitive(env, r, type)) return false;
    if (kind == detail::JavaKind::String) {
        // An argument String must go into the parameter; a result is checked at run time.
        return isResult ? env.IsAssignableFrom(r.stringClass, type) == JNI_TRUE ||
                              env.IsAssignableFrom(type, r.stringClass) == JNI_TRUE
                        : env.IsAssignableFrom(r.stringClass, type) == JNI_TRUE;
    }
    if (isResult || !object) return true;
    return env.IsInstanceOf(object, type) == JNI_TRUE;
}

bool ParametersFit(JNIEnv& env, const Reflection& r, jobjectArray types,
                   const std::vector<detail::JavaArgument>& args) {
    if (env.GetArrayLength(types) != static_cast<jsize>(args.size())) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        auto type = static_cast<jclass>(
            Checked(env, env.GetObjectArrayElement(types, static_cast<jsize>(i)), "reading the parameter types"));
        const bool fits = Fits(env, r, type, args[i].kind, args[i].value.l, false);
        env.DeleteLocalRef(type);
        if (!fits) return false;
    }
    return true;
}

std::string DescribeCall(std::string_view method, const std::vector<detail::JavaArgument>& args) {
    std::string text(method);
    text += '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) text += ", ";
        text += KindText(args[i].kind);
    }
    return text + ')';
}

void MaterializeStrings(JNIEnv& env, std::vector<detail::JavaArgument>& args) {
    for (auto& arg : args) {
        if (arg.kind == detail::JavaKind::String) arg.value.l = NewJavaString(env, arg.text);
    }
}

std::vector<jvalue> Values(const std::vector<detail::JavaArgument>& args) {
    std::vector<jvalue> values;
    values.reserve(args.size());
    for (const auto& arg : args) values.push_back(arg.value);
    return values;
}

jmethodID FindMethod(JNIEnv& env, const Reflection& r, jclass cls, bool wantStatic, std::string_view className,
                     std::string_view name, const std::vector<detail::JavaArgument>& args, detail::JavaKind result) {
    auto methods = static_cast<jobjectArray>(env.CallObjectMethod(cls, r.classGetMethods));
    if (env.ExceptionCheck() || !methods)
        ThrowLookupFailure(env, fmt::format("cannot list the methods of {}", className));
    const jsize count = env.GetArrayLength(methods);
    for (jsize i = 0; i < count; ++i) {
        LocalFrame frame(env, 16);
        const std::string what = fmt::format("inspecting the methods of {}", className);
        jobject method = Checked(env, env.GetObjectArrayElement(methods, i), what);
        auto methodName = static_cast<jstring>(Checked(env, env.CallObjectMethod(method, r.methodGetName), what));
        if (FromJavaString(env, methodName) != name) continue;
        const jint modifiers = Checked(env, env.CallIntMethod(method, r.methodGetModifiers), what);
        const bool isStatic =
            Checked(env, env.CallStaticBooleanMethod(r.modifierClass, r.modifierIsStatic, modifiers), what) == JNI_TRUE;
        if (isStatic != wantStatic) continue;
        auto types =
            static_cast<jobjectArray>(Checked(env, env.CallObjectMethod(method, r.methodGetParameterTypes), what));
        if (!ParametersFit(env, r, types, args)) continue;
        auto returnType = static_cast<jclass>(Checked(env, env.CallObjectMethod(method, r.methodGetReturnType), what));
        if (!Fits(env, r, returnType, result, nullptr, true)) continue;
        return env.FromReflectedMethod(method);
    }
    if (env.ExceptionCheck()) ThrowLookupFailure(env, fmt::format("cannot inspect the methods of {}", className));
    throw JavaBridgeException(fmt::format("no public {}method {} returning {} in {}", wantStatic ? "static " : "",
                                          DescribeCall(name, args), KindText(result), className));
}

detail::CallOutcome Finish(JNIEnv& env, const Reflection& r, jvalue value, detail::JavaKind kind,
                           std::string_view what) {
    if (env.ExceptionCheck()) throw TakePendingException(env);
    detail::CallOutcome outcome;
    outcome.value = value;
    if (kind == detail::JavaKind::String) {
        if (value.l && env.IsInstanceOf(value.l, r.stringClass) != JNI_TRUE) {
            throw JavaBridgeException(fmt::format("{} did not return a String", what));
        }
        outcome.text = FromJavaString(env, static_cast<jstring>(value.l));
    } else if (kind == detail::JavaKind::Object && value.l) {
        outcome.object = env.NewGlobalRef(value.l);
    }
    return outcome;
}

}  // namespace

JavaException::JavaException(std::string javaClassName, std::string javaMessage, std::string javaStackTrace)
    : Exception(javaMessage.empty() ? javaClassName : javaClassName + ": " + javaMessage),
      _javaClassName(std::move(javaClassName)),
      _javaMessage(std::move(javaMessage)),
      _javaStackTrace(std::move(javaStackTrace)) {}

void JavaBridge::Attach(JavaVM* vm, jobject classLoader) {
    g_vm.store(vm);
    if (!vm) return;
    if (classLoader) {
        JNIEnv& env = Env();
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

namespace detail {

JavaArgument MakeArgument(bool value) {
    JavaArgument a;
    a.kind = JavaKind::Boolean;
    a.value.z = value ? JNI_TRUE : JNI_FALSE;
    return a;
}
JavaArgument MakeArgument(int value) {
    JavaArgument a;
    a.kind = JavaKind::Int;
    a.value.i = value;
    return a;
}
JavaArgument MakeArgument(long long value) {
    JavaArgument a;
    a.kind = JavaKind::Long;
    a.value.j = static_cast<jlong>(value);
    return a;
}
JavaArgument MakeArgument(float value) {
    JavaArgument a;
    a.kind = JavaKind::Float;
    a.value.f = value;
    return a;
}
JavaArgument MakeArgument(double value) {
    JavaArgument a;
    a.kind = JavaKind::Double;
    a.value.d = value;
    return a;
}
JavaArgument MakeArgument(std::string value) {
    JavaArgument a;
    a.kind = JavaKind::String;
    a.text = std::move(value);
    return a;
}
JavaArgument MakeArgument(const char* value) { return MakeArgument(std::string(value ? value : "")); }
JavaArgument MakeArgument(const JavaObject& value) {
    JavaArgument a;
    a.kind = JavaKind::Object;
    a.value.l = value.get();
    return a;
}
JavaArgument MakeArgument(std::nullptr_t) {
    JavaArgument a;
    a.kind = JavaKind::Object;
    a.value.l = nullptr;
    return a;
}

CallOutcome Invoke(jclass cls, jobject target, std::string_view className, std::string_view method,
                   std::vector<JavaArgument>& arguments, JavaKind result) {
    JNIEnv& env = JavaBridge::Env();
    const Reflection& r = Reflection::Get(env);
    LocalFrame frame(env, static_cast<jint>(16 + arguments.size()));
    MaterializeStrings(env, arguments);
    const bool isStatic = target == nullptr;
    jclass searched = cls;
    std::string runtimeName(className);
    if (!isStatic) {
        searched = env.GetObjectClass(target);
        runtimeName = ClassNameOf(env, r, searched);
    }
    const jmethodID id = FindMethod(env, r, searched, isStatic, runtimeName, method, arguments, result);
    const std::vector<jvalue> values = Values(arguments);
    const jvalue* v = values.data();
    jvalue out{};
    switch (result) {
        case JavaKind::Void:
            isStatic ? env.CallStaticVoidMethodA(cls, id, v) : env.CallVoidMethodA(target, id, v);
            break;
        case JavaKind::Boolean:
            out.z = isStatic ? env.CallStaticBooleanMethodA(cls, id, v) : env.CallBooleanMethodA(target, id, v);
            break;
        case JavaKind::Int:
            out.i = isStatic ? env.CallStaticIntMethodA(cls, id, v) : env.CallIntMethodA(target, id, v);
            break;
        case JavaKind::Long:
            out.j = isStatic ? env.CallStaticLongMethodA(cls, id, v) : env.CallLongMethodA(target, id, v);
            break;
        case JavaKind::Float:
            out.f = isStatic ? env.CallStaticFloatMethodA(cls, id, v) : env.CallFloatMethodA(target, id, v);
            break;
        case JavaKind::Double:
            out.d = isStatic ? env.CallStaticDoubleMethodA(cls, id, v) : env.CallDoubleMethodA(target, id, v);
            break;
        case JavaKind::String:
        case JavaKind::Object:
            out.l = isStatic ? env.CallStaticObjectMethodA(cls, id, v) : env.CallObjectMethodA(target, id, v);
            break;
    }
    return Finish(env, r, out, result, fmt::format("{}.{}", runtimeName, method));
}

CallOutcome ReadStaticField(jclass cls, std::string_view className, std::string_view field, JavaKind kind) {
    JNIEnv& env = JavaBridge::Env();
    const Reflection& r = Reflection::Get(env);
    LocalFrame frame(env, 16);
    jstring name = NewJavaString(env, field);
    jobject reflected = env.CallObjectMethod(cls, r.classGetField, name);
    if (env.ExceptionCheck() || !reflected) {
        ThrowLookupFailure(env, fmt::format("no public field {} in {}", field, className));
    }
    const std::string what = fmt::format("inspecting the field {} of {}", field, className);
    const jint modifiers = Checked(env, env.CallIntMethod(reflected, r.fieldGetModifiers), what);
    const bool isStatic =
        Checked(env, env.CallStaticBooleanMethod(r.modifierClass, r.modifierIsStatic, modifiers), what) == JNI_TRUE;
    auto type = static_cast<jclass>(Checked(env, env.CallObjectMethod(reflected, r.fieldGetType), what));
    if (!isStatic || !Fits(env, r, type, kind, nullptr, true)) {
        throw JavaBridgeException(
            fmt::format("{}.{} is not a static field of type {}", className, field, KindText(kind)));
    }
    const jfieldID id = env.FromReflectedField(reflected);
    jvalue out{};
    switch (kind) {
        case JavaKind::Boolean:
            out.z = env.GetStaticBooleanField(cls, id);
            break;
        case JavaKind::Int:
            out.i = env.GetStaticIntField(cls, id);
            break;
        case JavaKind::Long:
            out.j = env.GetStaticLongField(cls, id);
            break;
        case JavaKind::Float:
            out.f = env.GetStaticFloatField(cls, id);
            break;
        case JavaKind::Double:
            out.d = env.GetStaticDoubleField(cls, id);
            break;
        case JavaKind::String:
        case JavaKind::Object:
            out.l = env.GetStaticObjectField(cls, id);
            break;
        case JavaKind::Void:
            throw JavaBridgeException("a field has no void type");
    }
    return Finish(env, r, out, kind, fmt::format("{}.{}", className, field));
}

jobject Construct(jclass cls, std::string_view className, std::vector<JavaArgument>& arguments) {
    JNIEnv& env = JavaBridge::Env();
    const Reflection& r = Reflection::Get(env);
    LocalFrame frame(env, static_cast<jint>(16 + arguments.size()));
    MaterializeStrings(env, arguments);
    auto constructors = static_cast<jobjectArray>(env.CallObjectMethod(cls, r.classGetConstructors));
    if (env.ExceptionCheck() || !constructors) {
        ThrowLookupFailure(env, fmt::format("cannot list the constructors of {}", className));
    }
    jmethodID id = nullptr;
    const jsize count = env.GetArrayLength(constructors);
    for (jsize i = 0; i < count && !id; ++i) {
        LocalFrame step(env, 8);
        const std::string what = fmt::format("inspecting the constructors of {}", className);
        jobject constructor = Checked(env, env.GetObjectArrayElement(constructors, i), what);
        auto types = static_cast<jobjectArray>(
            Checked(env, env.CallObjectMethod(constructor, r.constructorGetParameterTypes), what));
        if (ParametersFit(env, r, types, arguments)) id = env.FromReflectedMethod(constructor);
    }
    if (env.ExceptionCheck()) ThrowLookupFailure(env, fmt::format("cannot inspect the constructors of {}", className));
    if (!id) {
        throw JavaBridgeException(
            fmt::format("no public constructor {} in {}", DescribeCall("new", arguments), className));
    }
    const std::vector<jvalue> values = Values(arguments);
    jobject created = env.NewObjectA(cls, id, values.data());
    if (env.ExceptionCheck()) throw TakePendingException(env);
    return env.NewGlobalRef(created);
}

}  // namespace detail

JavaObject JavaObject::FromGlobal(jobject global) {
    JavaObject object;
    object._ref = global;
    return object;
}

JavaObject JavaObject::FromLocal(jobject local) {
    if (!local) return {};
    return FromGlobal(JavaBridge::Env().NewGlobalRef(local));
}

JavaObject::JavaObject(const JavaObject& other) {
    if (other._ref) _ref = JavaBridge::Env().NewGlobalRef(other._ref);
}

JavaObject& JavaObject::operator=(const JavaObject& other) {
    if (this != &other) {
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
