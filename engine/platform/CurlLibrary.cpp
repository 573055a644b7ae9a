// libcurl, loaded when the first transfer starts rather than with the program: the
// library and what it links (two TLS stacks, Kerberos, LDAP, SSH, RTMP, IDN) are some
// thirty shared objects that a start without a transfer would load and bind for
// nothing. The functions the engine calls are defined here, each going to the
// library's own on the first call; they are not exported, so the library, once
// loaded, still reaches its own. When the library cannot be loaded, the calls that
// start work fail as libcurl's own do when it cannot start (curl_global_init,
// curl_easy_init and curl_multi_init), and the reasons say why.
#include <dlfcn.h>

#include <array>
#include <cstdarg>
#include <mutex>

// The functions are defined here, so curl.h must not wrap them in its type checks.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#define AC_CURL_HIDDEN __attribute__((visibility("hidden")))

namespace {

struct Library {
    void* handle = nullptr;
    const char* error = "libcurl could not be loaded";
};

const Library& TheLibrary() {
    static Library library;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* name : std::array{"libcurl.so.4", "libcurl.so"}) {
            if ((library.handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) return;
        }
    });
    return library;
}

// The library's own function of this name, or nullptr when it is not loaded.
template <class Function>
Function Resolve(const char* name) {
    void* handle = TheLibrary().handle;
    return handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
}

}  // namespace

// Each resolves once; `fallback` is what the call gives without the library. The
// result and the parameters are types and lists, which parentheses would break.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define AC_CURL_FORWARD(result, name, fallback, parameters, arguments)     \
    extern "C" AC_CURL_HIDDEN result name parameters {                     \
        static const auto function = Resolve<result(*) parameters>(#name); \
        if (!function) return fallback;                                    \
        return function arguments;                                         \
    }

AC_CURL_FORWARD(CURLcode, curl_global_init, CURLE_FAILED_INIT, (long flags), (flags))
AC_CURL_FORWARD(CURL*, curl_easy_init, nullptr, (), ())
AC_CURL_FORWARD(const char*, curl_easy_strerror, TheLibrary().error, (CURLcode code), (code))
AC_CURL_FORWARD(CURLM*, curl_multi_init, nullptr, (), ())
AC_CURL_FORWARD(CURLMcode, curl_multi_add_handle, CURLM_INTERNAL_ERROR, (CURLM * multi, CURL* easy), (multi, easy))
AC_CURL_FORWARD(CURLMcode, curl_multi_remove_handle, CURLM_INTERNAL_ERROR, (CURLM * multi, CURL* easy), (multi, easy))
AC_CURL_FORWARD(CURLMcode, curl_multi_cleanup, CURLM_INTERNAL_ERROR, (CURLM * multi), (multi))
AC_CURL_FORWARD(CURLMcode, curl_multi_perform, CURLM_INTERNAL_ERROR, (CURLM * multi, int* running), (multi, running))
AC_CURL_FORWARD(CURLMcode, curl_multi_poll, CURLM_INTERNAL_ERROR,
                (CURLM * multi, struct curl_waitfd* extra, unsigned int count, int timeout, int* ready),
                (multi, extra, count, timeout, ready))
AC_CURL_FORWARD(CURLMcode, curl_multi_wakeup, CURLM_INTERNAL_ERROR, (CURLM * multi), (multi))
AC_CURL_FORWARD(CURLMsg*, curl_multi_info_read, nullptr, (CURLM * multi, int* left), (multi, left))
AC_CURL_FORWARD(const char*, curl_multi_strerror, TheLibrary().error, (CURLMcode code), (code))
AC_CURL_FORWARD(time_t, curl_getdate, -1, (const char* text, const time_t* unused), (text, unused))
AC_CURL_FORWARD(struct curl_slist*, curl_slist_append, nullptr, (struct curl_slist * list, const char* text),
                (list, text))

// NOLINTEND(bugprone-macro-parentheses)

extern "C" AC_CURL_HIDDEN void curl_slist_free_all(struct curl_slist* list) {
    static const auto function = Resolve<void (*)(struct curl_slist*)>("curl_slist_free_all");
    if (function) function(list);
}

extern "C" AC_CURL_HIDDEN void curl_easy_cleanup(CURL* easy) {
    static const auto function = Resolve<void (*)(CURL*)>("curl_easy_cleanup");
    if (function) function(easy);
}

// The one argument of an option goes on as the type its number says.
extern "C" AC_CURL_HIDDEN CURLcode curl_easy_setopt(CURL* easy, CURLoption option, ...) {
    static const auto function = Resolve<CURLcode (*)(CURL*, CURLoption, ...)>("curl_easy_setopt");
    if (!function) return CURLE_FAILED_INIT;
    std::va_list arguments;
    va_start(arguments, option);
    CURLcode code = CURLE_OK;
    // curl_off_t is long here, but not on every platform.
    // NOLINTNEXTLINE(bugprone-branch-clone)
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        code = function(easy, option, va_arg(arguments, long));
    } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
        code = function(easy, option, va_arg(arguments, curl_off_t));
    } else {
        // Object, function and blob pointers alike.
        code = function(easy, option, va_arg(arguments, void*));
    }
    va_end(arguments);
    return code;
}

// Every piece of information is written through a pointer.
extern "C" AC_CURL_HIDDEN CURLcode curl_easy_getinfo(CURL* easy, CURLINFO info, ...) {
    static const auto function = Resolve<CURLcode (*)(CURL*, CURLINFO, ...)>("curl_easy_getinfo");
    if (!function) return CURLE_FAILED_INIT;
    std::va_list arguments;
    va_start(arguments, info);
    void* target = va_arg(arguments, void*);
    va_end(arguments);
    return function(easy, info, target);
}
