#include "engine/platform/java/JavaInternal.h"

#include <fmt/format.h>

#include "engine/core/EnumText.h"

namespace Engine::JavaInternal {
namespace {

jclass Global(JNIEnv& env, const char* name) {
    jclass local = env.FindClass(name);
    if (!local) {
        env.ExceptionClear();
        throw JavaBridgeException(fmt::format("the Java VM lacks {}", name));
    }
    auto global = static_cast<jclass>(env.NewGlobalRef(local));
    env.DeleteLocalRef(local);
    return global;
}
jmethodID Method(JNIEnv& env, jclass cls, const char* name, const char* signature, bool isStatic = false) {
    jmethodID id = isStatic ? env.GetStaticMethodID(cls, name, signature) : env.GetMethodID(cls, name, signature);
    if (!id) {
        env.ExceptionClear();
        throw JavaBridgeException(fmt::format("the Java VM lacks the method {}{}", name, signature));
    }
    return id;
}
Reflection Make(JNIEnv& env) {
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

}  // namespace

const Reflection& Reflection::Get(JNIEnv& env) {
    static const Reflection reflection = Make(env);
    return reflection;
}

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

[[noreturn]] void ThrowLookupFailure(JNIEnv& env, const std::string& what) {
    std::string reason;
    if (env.ExceptionCheck()) {
        const JavaException pending = TakePendingException(env);
        reason = fmt::format(" ({}: {})", pending.javaClassName(), pending.javaMessage());
    }
    throw JavaBridgeException(what + reason);
}

constexpr EnumTexts<detail::JavaKind, 6> kPrimitiveTexts{{
    {detail::JavaKind::Void, "void"},
    {detail::JavaKind::Boolean, "boolean"},
    {detail::JavaKind::Int, "int"},
    {detail::JavaKind::Long, "long"},
    {detail::JavaKind::Float, "float"},
    {detail::JavaKind::Double, "double"},
}};
constexpr EnumTexts<detail::JavaKind, 2> kReferenceTexts{{
    {detail::JavaKind::String, "String"},
    {detail::JavaKind::Object, "Object"},
}};

const char* PrimitiveName(detail::JavaKind kind) { return TextOf(kPrimitiveTexts, kind, nullptr); }

const char* KindText(detail::JavaKind kind) { return TextOf(kReferenceTexts, kind, PrimitiveName(kind)); }

bool IsPrimitive(JNIEnv& env, const Reflection& r, jclass type) {
    return Checked(env, env.CallBooleanMethod(type, r.classIsPrimitive), "Class.isPrimitive") == JNI_TRUE;
}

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

}  // namespace Engine::JavaInternal
