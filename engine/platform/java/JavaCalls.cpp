// Calls, static field reads and constructions through the bridge: the method is found
// by reflection, the arguments are checked against its parameters, and what it returns
// or throws comes back as a CallOutcome or a JavaException.

#include <cstddef>
#include <iterator>

#include <fmt/format.h>

#include "engine/platform/java/JavaInternal.h"

namespace Engine {
namespace {

using namespace JavaInternal;

// One JNI call per result kind, on a class (static) or on an object, indexed by JavaKind.
struct CallEntry {
    // Both take the arguments as a jvalue array and give a jvalue back, so calls of different
    // result kinds fit one table and Invoke needs no switch over the kind.
    jvalue (*onClass)(JNIEnv&, jclass, jmethodID, const jvalue*);
    jvalue (*onObject)(JNIEnv&, jobject, jmethodID, const jvalue*);
};

// The JNI functions and the jvalue member are template arguments, so the lambdas capture nothing
// and convert to the plain function pointers of CallEntry. Member must be the member that matches
// the return type of both calls: with &jvalue::i, the jint of CallIntMethodA lands in out.i.
template <auto StaticCall, auto InstanceCall, auto Member>
constexpr CallEntry Returning() {
    return {[](JNIEnv& env, jclass cls, jmethodID id, const jvalue* v) {
                jvalue out{};
                out.*Member = (env.*StaticCall)(cls, id, v);
                return out;
            },
            [](JNIEnv& env, jobject target, jmethodID id, const jvalue* v) {
                jvalue out{};
                out.*Member = (env.*InstanceCall)(target, id, v);
                return out;
            }};
}

// A void call has no result to store; the zeroed jvalue only gives it the same shape as the
// others.
constexpr CallEntry kVoidCall{[](JNIEnv& env, jclass cls, jmethodID id, const jvalue* v) {
                                  env.CallStaticVoidMethodA(cls, id, v);
                                  return jvalue{};
                              },
                              [](JNIEnv& env, jobject target, jmethodID id, const jvalue* v) {
                                  env.CallVoidMethodA(target, id, v);
                                  return jvalue{};
                              }};

// The rows must stand in the order of JavaKind, since Invoke indexes by the enum value. String and
// Object share the same JNI calls, because a Java String is returned as an object reference;
// Finish tells them apart.
constexpr CallEntry kCalls[] = {
    kVoidCall,                                                                                // Void
    Returning<&JNIEnv::CallStaticBooleanMethodA, &JNIEnv::CallBooleanMethodA, &jvalue::z>(),  // Boolean
    Returning<&JNIEnv::CallStaticIntMethodA, &JNIEnv::CallIntMethodA, &jvalue::i>(),          // Int
    Returning<&JNIEnv::CallStaticLongMethodA, &JNIEnv::CallLongMethodA, &jvalue::j>(),        // Long
    Returning<&JNIEnv::CallStaticFloatMethodA, &JNIEnv::CallFloatMethodA, &jvalue::f>(),      // Float
    Returning<&JNIEnv::CallStaticDoubleMethodA, &JNIEnv::CallDoubleMethodA, &jvalue::d>(),    // Double
    Returning<&JNIEnv::CallStaticObjectMethodA, &JNIEnv::CallObjectMethodA, &jvalue::l>(),    // String
    Returning<&JNIEnv::CallStaticObjectMethodA, &JNIEnv::CallObjectMethodA, &jvalue::l>(),    // Object
};
// Catches a missing or surplus row as long as Object stays the last kind. It compares the count
// only, so two swapped rows would still compile.
static_assert(std::size(kCalls) == static_cast<std::size_t>(detail::JavaKind::Object) + 1);

// Has to run before Values, which copies the jvalue and not the text. The new strings are local
// references, so the callers open their LocalFrame first.
void MaterializeStrings(JNIEnv& env, std::vector<detail::JavaArgument>& args) {
    for (auto& arg : args) {
        if (arg.kind == detail::JavaKind::String) arg.value.l = NewJavaString(env, arg.text);
    }
}

// JNI's "A" calls read a plain array without a length, in parameter order. The vector must stay
// alive until the call returns.
std::vector<jvalue> Values(const std::vector<detail::JavaArgument>& args) {
    std::vector<jvalue> values;
    values.reserve(args.size());
    for (const auto& arg : args) values.push_back(arg.value);
    return values;
}

// Must run while the caller's LocalFrame is still open, as value may hold a local reference.
detail::CallOutcome Finish(JNIEnv& env, const Reflection& r, jvalue value, detail::JavaKind kind,
                           std::string_view what) {
    // Comes first: with an exception pending the value means nothing, and most JNI functions may
    // not be called.
    if (env.ExceptionCheck()) throw TakePendingException(env);
    detail::CallOutcome outcome;
    outcome.value = value;
    if (kind == detail::JavaKind::String) {
        // Tests the class of the object itself, because the cast to jstring below checks nothing.
        // A null result passes as a String.
        if (value.l && env.IsInstanceOf(value.l, r.stringClass) != JNI_TRUE) {
            throw JavaBridgeException(fmt::format("{} did not return a String", what));
        }
        outcome.text = FromJavaString(env, static_cast<jstring>(value.l));
    } else if (kind == detail::JavaKind::Object && value.l) {
        // A local reference ends with its frame, so the outcome gets a global one. A null result
        // skips this branch.
        outcome.object = env.NewGlobalRef(value.l);
    }
    return outcome;
}

}  // namespace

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
// jlong may be a different type of the same width as long long, hence the cast.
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
// Keeps only the C++ text, since no JNIEnv is at hand here; MaterializeStrings creates the Java
// string just before the call.
JavaArgument MakeArgument(std::string value) {
    JavaArgument a;
    a.kind = JavaKind::String;
    a.text = std::move(value);
    return a;
}
// Without this overload a string literal would pick the bool one, as pointer to bool is a standard
// conversion and beats the one to std::string. A null char pointer becomes an empty string, while
// a literal nullptr takes the overload below and becomes a Java null.
JavaArgument MakeArgument(const char* value) { return MakeArgument(std::string(value ? value : "")); }
// Takes no reference of its own, so the JavaObject must outlive the call that uses the argument.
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

// A null target means a static call on cls. Otherwise the method is looked up in the target's
// runtime class, and error texts name that class instead of className.
CallOutcome Invoke(jclass cls, jobject target, std::string_view className, std::string_view method,
                   std::vector<JavaArgument>& arguments, JavaKind result) {
    JNIEnv& env = JavaBridge::Env();
    const Reflection& r = Reflection::Get(env);
    // Each String argument takes one local reference, on top of 16 for the lookup and the result:
    // three arguments ask for 19.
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
    // JNI does not check that the function called suits the method's return type, so the row must
    // agree with the result kind FindMethod was given. Int, for example, picks row 2 and
    // CallIntMethodA.
    const CallEntry& call = kCalls[static_cast<std::size_t>(result)];
    const jvalue out = isStatic ? call.onClass(env, cls, id, v) : call.onObject(env, target, id, v);
    return Finish(env, r, out, result, fmt::format("{}.{}", runtimeName, method));
}

// Finds the field by reflection, checks it, and only then turns it into a jfieldID for the typed
// read. Finish treats the value like a call's result, so strings are copied to text and objects
// get a global reference.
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
    // Checked before the read, because the GetStatic...Field functions verify neither that the
    // field is static nor that its type matches.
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

// Uses the first constructor whose parameters fit, in the order reflection lists them. Returns a
// global reference that the caller has to release.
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
        // A frame for each pass frees the constructor and its parameter array again; without it,
        // 40 constructors would pile up at least 80 local references. The jmethodID is no
        // reference and outlives the frame.
        LocalFrame step(env, 8);
        const std::string what = fmt::format("inspecting the constructors of {}", className);
        jobject constructor = Checked(env, env.GetObjectArrayElement(constructors, i), what);
        auto types = static_cast<jobjectArray>(
            Checked(env, env.CallObjectMethod(constructor, r.constructorGetParameterTypes), what));
        if (ParametersFit(env, r, types, arguments)) id = env.FromReflectedMethod(constructor);
    }
    // A failed inspection is reported as such, before a null id could be taken for "no constructor
    // fits".
    if (env.ExceptionCheck()) ThrowLookupFailure(env, fmt::format("cannot inspect the constructors of {}", className));
    if (!id) {
        throw JavaBridgeException(
            fmt::format("no public constructor {} in {}", DescribeCall("new", arguments), className));
    }
    const std::vector<jvalue> values = Values(arguments);
    jobject created = env.NewObjectA(cls, id, values.data());
    // Here the pending exception comes from creating the object, such as one thrown by the
    // constructor itself, so it is passed on as it is and not as a lookup failure.
    if (env.ExceptionCheck()) throw TakePendingException(env);
    return env.NewGlobalRef(created);
}

}  // namespace detail
}  // namespace Engine
