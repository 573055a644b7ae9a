// SDL2_image, loaded when the first picture is decoded or written rather than with
// the program: with its decoders' libraries (JPEG, TIFF and the five TIFF links,
// WebP) it is a dozen shared objects that a start drawing no picture yet would load
// and bind for nothing. The functions the engine calls are defined here, each going
// to the library's own on the first call; they are not exported. SDL_image.h is not
// included, as it declares them exported, and this file builds alone in unity
// batches for the same reason. When the library cannot be loaded, each call fails as
// its own does, with SDL's error saying why.
#include <dlfcn.h>

#include <array>
#include <mutex>

#include <SDL.h>

#define AC_IMAGE_HIDDEN __attribute__((visibility("hidden")))

namespace {

void* ImageHandle() {
    static void* handle = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* name : std::array{"libSDL2_image-2.0.so.0", "libSDL2_image.so"}) {
            if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) return;
        }
    });
    return handle;
}

template <class Function>
Function ResolveImage(const char* name) {
    void* handle = ImageHandle();
    Function function = handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
    if (!function) SDL_SetError("SDL2_image could not be loaded");
    return function;
}

}  // namespace

extern "C" {

AC_IMAGE_HIDDEN SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc);
AC_IMAGE_HIDDEN SDL_Surface* IMG_Load(const char* file);
AC_IMAGE_HIDDEN int IMG_SavePNG_RW(SDL_Surface* surface, SDL_RWops* dst, int freedst);

SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc) {
    static const auto function = ResolveImage<SDL_Surface* (*)(SDL_RWops*, int)>("IMG_Load_RW");
    if (function) return function(src, freesrc);
    if (src && freesrc) SDL_RWclose(src);
    SDL_SetError("SDL2_image could not be loaded");
    return nullptr;
}

SDL_Surface* IMG_Load(const char* file) {
    static const auto function = ResolveImage<SDL_Surface* (*)(const char*)>("IMG_Load");
    if (function) return function(file);
    SDL_SetError("SDL2_image could not be loaded");
    return nullptr;
}

int IMG_SavePNG_RW(SDL_Surface* surface, SDL_RWops* dst, int freedst) {
    static const auto function = ResolveImage<int (*)(SDL_Surface*, SDL_RWops*, int)>("IMG_SavePNG_RW");
    if (function) return function(surface, dst, freedst);
    if (dst && freedst) SDL_RWclose(dst);
    SDL_SetError("SDL2_image could not be loaded");
    return -1;
}

}  // extern "C"
