#pragma once
// The pieces the Java bridge is built of, shared by its files and by nothing else:
// local reference frames, string conversion, the reflection classes found once, the
// description of Java exceptions and the matching of arguments against parameters.

#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/JavaBridge.h"

namespace Engine::JavaInternal {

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

jstring NewJavaString(JNIEnv& env, std::string_view text);
std::string FromJavaString(JNIEnv& env, jstring text);
// "a/b/C" -> "a.b.C"
std::string Dotted(std::string_view name);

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

    static const Reflection& Get(JNIEnv& env);
};

std::string ClassNameOf(JNIEnv& env, const Reflection& r, jclass cls);
// Takes the pending Java exception and describes it.
JavaException TakePendingException(JNIEnv& env);
// A lookup step that failed inside Java (reflection refused, a class not found)
// is the bridge's failure, not one of the code being called.
[[noreturn]] void ThrowLookupFailure(JNIEnv& env, const std::string& what);

// One reflection call, checked at once for an exception, as JNI asks before the next call.
template <class T>
T Checked(JNIEnv& env, T value, std::string_view what) {
    if (env.ExceptionCheck()) ThrowLookupFailure(env, std::string(what));
    return value;
}

// The Java name of a primitive kind, or nullptr for String and Object.
const char* PrimitiveName(detail::JavaKind kind);
const char* KindText(detail::JavaKind kind);
// Whether a value of `kind` (the argument, or what the caller wants back) fits `type`.
bool Fits(JNIEnv& env, const Reflection& r, jclass type, detail::JavaKind kind, jobject object, bool isResult);
bool ParametersFit(JNIEnv& env, const Reflection& r, jobjectArray types, const std::vector<detail::JavaArgument>& args);
std::string DescribeCall(std::string_view method, const std::vector<detail::JavaArgument>& args);
// The public method of `cls` named `name` whose parameters take `args` and whose
// result fits `result`.
jmethodID FindMethod(JNIEnv& env, const Reflection& r, jclass cls, bool wantStatic, std::string_view className,
                     std::string_view name, const std::vector<detail::JavaArgument>& args, detail::JavaKind result);

}  // namespace Engine::JavaInternal
