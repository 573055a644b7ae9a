/*
 * Asks the desktop for its text scaling factor through libraries opened at run time, so the
 * program has no link-time need of GIO or Xlib. Read tries GSettings first and the X resources
 * second. Each source gives nullopt when a library, function or setting is missing, and TextScale
 * turns the raw value into the scale.
 */
#include "engine/desktop/DesktopTextScale.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/ui/TextScale.h"

namespace Engine {
namespace {

// GLib's types, opaque here.
using GSettingsSchemaSource = void;
using GSettingsSchema = void;
using GSettings = void;
using gboolean = int;

// F must match the C function's real signature, since the cast checks nothing. A missing name
// gives null, so callers test the pointers before the first call.
template <class F>
F Symbol(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
}

}  // namespace

std::optional<float> DesktopTextScale::Read() {
    // Tests whether a value is present, not its size: any nullopt from GNOME, whatever the reason,
    // moves on to Xft.dpi, where 144 would mean 144 / 96 = 1.5.
    if (auto scale = FromGnome()) return scale;
    return FromXResources();
}

std::optional<float> DesktopTextScale::FromGnome() {
    // GIO stays loaded once loaded: GLib cannot be unloaded safely.
    void* gio = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!gio) return std::nullopt;
    const auto sourceDefault = Symbol<GSettingsSchemaSource* (*)()>(gio, "g_settings_schema_source_get_default");
    const auto lookup = Symbol<GSettingsSchema* (*)(GSettingsSchemaSource*, const char*, gboolean)>(
        gio, "g_settings_schema_source_lookup");
    const auto hasKey = Symbol<gboolean (*)(GSettingsSchema*, const char*)>(gio, "g_settings_schema_has_key");
    const auto schemaUnref = Symbol<void (*)(GSettingsSchema*)>(gio, "g_settings_schema_unref");
    const auto newFull = Symbol<GSettings* (*)(GSettingsSchema*, void*, const char*)>(gio, "g_settings_new_full");
    const auto getDouble = Symbol<double (*)(GSettings*, const char*)>(gio, "g_settings_get_double");
    const auto unref = Symbol<void (*)(void*)>(gio, "g_object_unref");
    if (!sourceDefault || !lookup || !hasKey || !schemaUnref || !newFull || !getDouble || !unref) return std::nullopt;
    // GSettings aborts the program for a schema or key it does not know, so both
    // are looked up first.
    GSettingsSchemaSource* source = sourceDefault();
    if (!source) return std::nullopt;
    // The 1 also searches the parent sources. The schema comes back as a reference to release; the
    // default source is borrowed and is not.
    GSettingsSchema* schema = lookup(source, "org.gnome.desktop.interface", 1);
    if (!schema) return std::nullopt;
    std::optional<float> scale;
    constexpr const char* key = "text-scaling-factor";
    if (hasKey(schema, key)) {
        if (GSettings* settings = newFull(schema, nullptr, nullptr)) {
            scale = TextScale::FromDesktopFactor(getDouble(settings, key));
            unref(settings);
        }
    }
    schemaUnref(schema);
    return scale;
}

std::optional<float> DesktopTextScale::FromXResources() {
    const char* display = std::getenv("DISPLAY");
    // XOpenDisplay(nullptr) connects to the display named here, so without one the library is not
    // even loaded.
    if (!display || !*display) return std::nullopt;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) return std::nullopt;
    const auto open = Symbol<void* (*)(const char*)>(x11, "XOpenDisplay");
    const auto resources = Symbol<char* (*)(void*)>(x11, "XResourceManagerString");
    const auto close = Symbol<int (*)(void*)>(x11, "XCloseDisplay");
    std::optional<float> scale;
    if (open && resources && close) {
        if (void* connection = open(nullptr)) {
            // The string belongs to the connection, so it is parsed before the close and not
            // freed.
            if (const char* text = resources(connection)) scale = TextScale::FromXftDpi(text);
            close(connection);
        }
    }
    dlclose(x11);
    return scale;
}

}  // namespace Engine
