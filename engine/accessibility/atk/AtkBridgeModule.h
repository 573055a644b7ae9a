#pragma once
// The C interface between the engine and its ATK module (libac-atk-bridge.so),
// which the engine opens only where an accessibility bus runs. The module links
// ATK and the AT-SPI bridge; the engine does not, so a program without a bus
// never loads them. The engine hands the module a table of callbacks over its
// accessibility tree; the module keeps one ATK object per node and answers the
// bus from them.

#ifdef __cplusplus
extern "C" {
#endif

#include <stdint.h>

typedef struct AcAtkNode {
    int role;         /* Engine::AccessibleRole */
    const char* name; /* valid until the next refresh */
    const char* description;
    unsigned states;         /* Engine::AccessibleState bits */
    int x, y, width, height; /* screen pixels, origin top-left */
    int parent;              /* index, -1 for the application */
    int actionable;
    uintptr_t key; /* the same for the same control from build to build */
} AcAtkNode;

typedef struct AcAtkSource {
    void* context;
    const char* applicationName;
    const char* toolkitVersion;
    /* Brings the tree up to date; returns its version. */
    uint64_t (*refresh)(void* context);
    int (*count)(void* context);
    void (*node)(void* context, int index, AcAtkNode* out);
    /* Press or focus the node at `index` if it still shows `key`; 1 when done. */
    int (*press)(void* context, int index, uintptr_t key);
    int (*focus)(void* context, int index, uintptr_t key);
} AcAtkSource;

/* Connects to the accessibility bus; 0 on success. `source` must outlive the module's use. */
typedef int (*AcAtkStartFn)(const AcAtkSource* source);
/* Runs the bridge's pending work (the default GLib main context) and sends the
   tree's changes; called once a frame. */
typedef void (*AcAtkIterateFn)(void);
typedef void (*AcAtkStopFn)(void);

#ifndef AC_ATK_EXPORT
#define AC_ATK_EXPORT
#endif

AC_ATK_EXPORT int ac_atk_start(const AcAtkSource* source);
AC_ATK_EXPORT void ac_atk_iterate(void);
AC_ATK_EXPORT void ac_atk_stop(void);

#ifdef __cplusplus
}
#endif
