/*
 * Loads SDL2_mixer with dlopen and fills a table of its functions, through which callers reach the
 * mixer. The first Get() makes the one attempt; its outcome and error text stay in a static state
 * that later calls, IsLoaded() and Error() read.
 */
#include "engine/audio/MixerLibrary.h"

#include <dlfcn.h>

#include <array>

namespace Engine {
namespace {

struct Loaded {
    MixerLibrary library;
    bool loaded = false;
    bool tried = false;
    std::string error;
};

Loaded& State() {
    static Loaded state;
    return state;
}

// The function type is deduced from the field passed in, so the cast follows the field's
// declaration. `error` is written only when the name is missing.
template <class Function>
bool Bind(void* handle, const char* name, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (!function) error = std::string("SDL2_mixer has no ") + name;
    return function != nullptr;
}

}  // namespace

const MixerLibrary* MixerLibrary::Get() {
    Loaded& state = State();
    if (state.tried) return state.loaded ? &state.library : nullptr;
    state.tried = true;
    // The library stays loaded to the end: chunks it decoded may outlive the device.
    void* handle = nullptr;
    for (const char* name : std::array{"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}) {
        // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the
        // load instead of a later call.
        if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    }
    if (!handle) {
        // dlerror() may return null, and a std::string must not be built from that.
        const char* error = dlerror();
        state.error = std::string("cannot load SDL2_mixer: ") + (error ? error : "not found");
        return nullptr;
    }
    MixerLibrary& m = state.library;
    std::string& error = state.error;
    // && stops at the first name not found, so `error` names that one.
    const bool bound =
        Bind(handle, "Mix_OpenAudio", m.OpenAudio, error) && Bind(handle, "Mix_CloseAudio", m.CloseAudio, error) &&
        Bind(handle, "Mix_QuerySpec", m.QuerySpec, error) &&
        Bind(handle, "Mix_AllocateChannels", m.AllocateChannels, error) &&
        Bind(handle, "Mix_LoadWAV_RW", m.LoadWAV_RW, error) && Bind(handle, "Mix_FreeChunk", m.FreeChunk, error) &&
        Bind(handle, "Mix_PlayChannelTimed", m.PlayChannelTimed, error) &&
        Bind(handle, "Mix_HaltChannel", m.HaltChannel, error) && Bind(handle, "Mix_Playing", m.Playing, error) &&
        Bind(handle, "Mix_Volume", m.Volume, error) && Bind(handle, "Mix_VolumeChunk", m.VolumeChunk, error) &&
        Bind(handle, "Mix_MasterVolume", m.MasterVolume, error);
    if (!bound) return nullptr;
    state.loaded = true;
    return &m;
}

bool MixerLibrary::IsLoaded() { return State().loaded; }

const std::string& MixerLibrary::Error() { return State().error; }

}  // namespace Engine
