#include <algorithm>

#include "engine/core/Utf8.h"
#include "engine/platform/java/JavaInternal.h"

namespace Engine::JavaInternal {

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

}  // namespace Engine::JavaInternal
