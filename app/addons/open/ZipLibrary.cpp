// libzip, loaded when the first archive is looked into rather than with the program:
// it brings libcrypto and libbz2 with it, which a start that opens no archive would
// load and bind for nothing. The functions the program calls are defined here, each
// going to the library's own on the first call; they are not exported. When the
// library cannot be loaded, opening an archive fails as a missing file does.
#include <dlfcn.h>

#include <array>
#include <mutex>

// Declared without the export the header gives them, as they are defined here.
#define ZIP_EXTERN
#include <zip.h>

#define AC_ZIP_HIDDEN __attribute__((visibility("hidden")))

namespace {

void* ZipHandle() {
    static void* handle = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* name : std::array{"libzip.so.4", "libzip.so"}) {
            if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) return;
        }
    });
    return handle;
}

template <class Function>
Function ResolveZip(const char* name) {
    void* handle = ZipHandle();
    return handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
}

}  // namespace

extern "C" AC_ZIP_HIDDEN zip_t* zip_open(const char* path, int flags, int* error) {
    static const auto function = ResolveZip<zip_t* (*)(const char*, int, int*)>("zip_open");
    if (!function) {
        if (error) *error = ZIP_ER_OPEN;
        return nullptr;
    }
    return function(path, flags, error);
}

extern "C" AC_ZIP_HIDDEN zip_int64_t zip_name_locate(zip_t* archive, const char* name, zip_flags_t flags) {
    static const auto function = ResolveZip<zip_int64_t (*)(zip_t*, const char*, zip_flags_t)>("zip_name_locate");
    return function ? function(archive, name, flags) : -1;
}

extern "C" AC_ZIP_HIDDEN void zip_discard(zip_t* archive) {
    static const auto function = ResolveZip<void (*)(zip_t*)>("zip_discard");
    if (function) function(archive);
}
