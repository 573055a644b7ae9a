/* The engine's accessibility tree as ATK objects, exported on the AT-SPI bus by
   the ATK bridge. One AcAccessible per node of the tree, found again from build
   to build by the node's key, so a client's references stay valid while the
   control shows; a node that went is marked defunct and dropped. */
#include "AtkBridgeModule.h"

#include <atk-bridge.h>
#include <atk/atk.h>
#include <string.h>

/* Roles arrive as plain ints, so the order here must match Engine::AccessibleRole. A role added
   there also needs a case in AtkRoleOf, or it shows as unknown. */
enum {
    ROLE_APPLICATION,
    ROLE_PAGE,
    ROLE_DIALOG,
    ROLE_BUTTON,
    ROLE_TOGGLE,
    ROLE_SLIDER,
    ROLE_TEXT_FIELD,
    ROLE_TEXT,
    ROLE_IMAGE,
    ROLE_LIST,
    ROLE_LIST_ITEM,
    ROLE_SCROLL_AREA
};
/* Must match the bits of Engine::AccessibleState. Sync compares old and new masks bit by bit to
   decide which changes to announce. */
enum {
    STATE_FOCUSABLE = 1u << 0,
    STATE_FOCUSED = 1u << 1,
    STATE_DISABLED = 1u << 2,
    STATE_CHECKABLE = 1u << 3,
    STATE_CHECKED = 1u << 4,
    STATE_SELECTED = 1u << 5
};

/* A copy of one tree node as of the last Sync, from which ATK's questions are answered without
   calling the engine. A client may hold a reference after the node went; defunct then makes the
   methods answer with nothing or refuse. */
typedef struct {
    AtkObject parent;
    int index;
    /* The engine's key as given, sent back with press and focus. The key in s_objects is a
       different value, mixed with the role. */
    uintptr_t key;
    int role;
    unsigned states;
    int x, y, width, height;
    int actionable;
    int defunct;
    GPtrArray* children; /* AcAccessible*, not owned */
} AcAccessible;

typedef struct {
    AtkObjectClass parent_class;
} AcAccessibleClass;

/* Declared ahead because the type macro below names both functions. */
static void ac_component_init(AtkComponentIface* iface);
static void ac_action_init(AtkActionIface* iface);

G_DEFINE_TYPE_WITH_CODE(AcAccessible, ac_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ac_component_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ac_action_init))

#define AC_ACCESSIBLE(o) ((AcAccessible*)(o))

static const AcAtkSource* s_source = NULL;
/* The table's reference keeps an object alive while its node is in the tree. */
static GHashTable* s_objects = NULL; /* key -> AcAccessible* (owned) */
/* Borrowed pointers in tree order, replaced as a whole by each Sync that finds a new version. */
static GPtrArray* s_byIndex = NULL;  /* index -> AcAccessible* */
static AcAccessible* s_root = NULL;
static uint64_t s_version = 0;
static int s_started = 0;

static AtkRole AtkRoleOf(int role) {
    switch (role) {
        case ROLE_APPLICATION: return ATK_ROLE_APPLICATION;
        case ROLE_PAGE: return ATK_ROLE_FRAME;
        case ROLE_DIALOG: return ATK_ROLE_DIALOG;
        case ROLE_BUTTON: return ATK_ROLE_PUSH_BUTTON;
        case ROLE_TOGGLE: return ATK_ROLE_TOGGLE_BUTTON;
        case ROLE_SLIDER: return ATK_ROLE_SLIDER;
        case ROLE_TEXT_FIELD: return ATK_ROLE_ENTRY;
        case ROLE_TEXT: return ATK_ROLE_LABEL;
        case ROLE_IMAGE: return ATK_ROLE_IMAGE;
        case ROLE_LIST: return ATK_ROLE_LIST;
        case ROLE_LIST_ITEM: return ATK_ROLE_LIST_ITEM;
        case ROLE_SCROLL_AREA: return ATK_ROLE_SCROLL_PANE;
        default: return ATK_ROLE_UNKNOWN;
    }
}

static gint ac_get_n_children(AtkObject* object) {
    AcAccessible* self = AC_ACCESSIBLE(object);
    return self->defunct ? 0 : (gint)self->children->len;
}

/* ATK expects a new reference, which the caller releases. An index out of range gives NULL. */
static AtkObject* ac_ref_child(AtkObject* object, gint i) {
    AcAccessible* self = AC_ACCESSIBLE(object);
    if (self->defunct || i < 0 || (guint)i >= self->children->len) return NULL;
    return g_object_ref(ATK_OBJECT(g_ptr_array_index(self->children, (guint)i)));
}

/* Searches the parent's current list, since positions shift between syncs. Gives -1 without a
   parent of this type, or when the parent's list no longer holds the object. */
static gint ac_get_index_in_parent(AtkObject* object) {
    AtkObject* parent = atk_object_get_parent(object);
    if (!parent || !G_TYPE_CHECK_INSTANCE_TYPE(parent, ac_accessible_get_type())) return -1;
    GPtrArray* siblings = AC_ACCESSIBLE(parent)->children;
    for (guint i = 0; i < siblings->len; ++i)
        if (g_ptr_array_index(siblings, i) == object) return (gint)i;
    return -1;
}

/* The caller owns the returned set. Mask 5 (focusable and disabled) gives visible, showing and
   focusable, but neither enabled nor sensitive. */
static AtkStateSet* ac_ref_state_set(AtkObject* object) {
    AcAccessible* self = AC_ACCESSIBLE(object);
    AtkStateSet* set = atk_state_set_new();
    /* A defunct object reports that state alone, as its stored mask describes a control that is
       gone. */
    if (self->defunct) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    atk_state_set_add_state(set, ATK_STATE_SHOWING);
    if (!(self->states & STATE_DISABLED)) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    if (self->states & STATE_FOCUSABLE) atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    if (self->states & STATE_FOCUSED) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    if (self->states & STATE_CHECKABLE) atk_state_set_add_state(set, ATK_STATE_CHECKABLE);
    if (self->states & STATE_CHECKED) atk_state_set_add_state(set, ATK_STATE_CHECKED);
    if (self->role == ROLE_LIST_ITEM) atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
    if (self->states & STATE_SELECTED) atk_state_set_add_state(set, ATK_STATE_SELECTED);
    if (self->role == ROLE_DIALOG) atk_state_set_add_state(set, ATK_STATE_MODAL);
    return set;
}

static void ac_finalize(GObject* object) {
    /* Frees the array only; the children belong to s_objects. */
    g_ptr_array_free(AC_ACCESSIBLE(object)->children, TRUE);
    G_OBJECT_CLASS(ac_accessible_parent_class)->finalize(object);
}

static void ac_accessible_class_init(AcAccessibleClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_n_children = ac_get_n_children;
    atk->ref_child = ac_ref_child;
    atk->get_index_in_parent = ac_get_index_in_parent;
    atk->ref_state_set = ac_ref_state_set;
    G_OBJECT_CLASS(klass)->finalize = ac_finalize;
}

static void ac_accessible_init(AcAccessible* self) {
    /* No position until Sync assigns one; GObject has already zeroed the other fields. */
    self->index = -1;
    self->children = g_ptr_array_new();
}

static void ac_get_extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                           AtkCoordType coords) {
    (void)coords; /* the window is where the screen is: the engine gives screen pixels */
    AcAccessible* self = AC_ACCESSIBLE(component);
    if (x) *x = self->x;
    if (y) *y = self->y;
    if (width) *width = self->width;
    if (height) *height = self->height;
}

static gboolean ac_grab_focus(AtkComponent* component) {
    AcAccessible* self = AC_ACCESSIBLE(component);
    /* s_source is NULL once the module has stopped, while a client's reference can still lead
       here. */
    if (self->defunct || !s_source) return FALSE;
    return s_source->focus(s_source->context, self->index, self->key) ? TRUE : FALSE;
}

static void ac_component_init(AtkComponentIface* iface) {
    iface->get_extents = ac_get_extents;
    iface->grab_focus = ac_grab_focus;
}

/* One action or none, so index 0 is the only one the two functions below accept. */
static gint ac_get_n_actions(AtkAction* action) {
    AcAccessible* self = AC_ACCESSIBLE(action);
    return self->actionable && !self->defunct ? 1 : 0;
}

static const gchar* ac_action_name(AtkAction* action, gint i) {
    (void)action;
    return i == 0 ? "click" : NULL;
}

/* The actionable flag is as old as the last Sync; the engine checks again before it presses. */
static gboolean ac_do_action(AtkAction* action, gint i) {
    AcAccessible* self = AC_ACCESSIBLE(action);
    if (i != 0 || self->defunct || !self->actionable || !s_source) return FALSE;
    return s_source->press(s_source->context, self->index, self->key) ? TRUE : FALSE;
}

static void ac_action_init(AtkActionIface* iface) {
    iface->get_n_actions = ac_get_n_actions;
    iface->get_name = ac_action_name;
    iface->get_localized_name = ac_action_name;
    iface->do_action = ac_do_action;
}

static AtkObject* ac_get_root(void) { return s_root ? ATK_OBJECT(s_root) : NULL; }
static const gchar* ac_toolkit_name(void) { return "AddonCatalogueEngine"; }
static const gchar* ac_toolkit_version(void) {
    return s_source && s_source->toolkitVersion ? s_source->toolkitVersion : "1";
}

/* Sets a text only when it differs, because each set makes ATK notify clients. NULL is stored as
   an empty string. */
static void SetText(AtkObject* object, const char* name, const char* description) {
    const char* oldName = atk_object_get_name(object);
    if (g_strcmp0(oldName, name ? name : "") != 0) atk_object_set_name(object, name ? name : "");
    const char* oldDescription = atk_object_get_description(object);
    if (g_strcmp0(oldDescription, description ? description : "") != 0)
        atk_object_set_description(object, description ? description : "");
}

/* Brings the ATK objects up to the engine's tree. */
static void Sync(void) {
    const uint64_t version = s_source->refresh(s_source->context);
    /* The length test lets the first call through even if the tree's version is 0, the value
       s_version starts with. */
    if (version == s_version && s_byIndex->len > 0) return;
    s_version = version;
    const int count = s_source->count(s_source->context);
    GPtrArray* next = g_ptr_array_sized_new((guint)count);
    GHashTable* seen = g_hash_table_new(g_direct_hash, g_direct_equal);
    /* Old child lists, to tell clients what was added and removed. */
    GHashTable* oldChildren = g_hash_table_new_full(g_direct_hash, g_direct_equal, NULL,
                                                    (GDestroyNotify)g_ptr_array_unref);
    GHashTableIter it;
    gpointer key, value;
    g_hash_table_iter_init(&it, s_objects);
    /* The lists must be copied before the loop below empties them, or there would be nothing to
       compare with. */
    while (g_hash_table_iter_next(&it, &key, &value)) {
        AcAccessible* o = AC_ACCESSIBLE(value);
        GPtrArray* copy = g_ptr_array_new();
        for (guint i = 0; i < o->children->len; ++i) g_ptr_array_add(copy, g_ptr_array_index(o->children, i));
        g_hash_table_insert(oldChildren, o, copy);
    }
    for (int i = 0; i < count; ++i) {
        AcAtkNode n;
        memset(&n, 0, sizeof n);
        s_source->node(s_source->context, i, &n);
        /* Same control, same role: the same object. The application is key 0. */
        const uintptr_t k = i == 0 ? 0 : (n.key ^ ((uintptr_t)n.role << 1)) | 1;
        AcAccessible* o = g_hash_table_lookup(s_objects, (gconstpointer)k);
        const int fresh = o == NULL;
        if (fresh) {
            o = g_object_new(ac_accessible_get_type(), NULL);
            o->key = n.key;
            atk_object_initialize(ATK_OBJECT(o), NULL);
            /* The table takes over the reference from g_object_new; there is no extra one to
               release. */
            g_hash_table_insert(s_objects, (gpointer)k, o);
        }
        g_ptr_array_add(next, o);
        g_hash_table_add(seen, o);
        o->index = i;
        o->key = n.key;
        const unsigned before = o->states;
        o->role = n.role;
        o->states = n.states;
        o->x = n.x;
        o->y = n.y;
        o->width = n.width;
        o->height = n.height;
        o->actionable = n.actionable;
        atk_object_set_role(ATK_OBJECT(o), AtkRoleOf(n.role));
        SetText(ATK_OBJECT(o), n.name, n.description);
        /* Emptied when the node is visited, then filled by its children as they follow. A parent
           must therefore come before its children in the source's order. */
        g_ptr_array_set_size(o->children, 0);
        /* An index beyond the nodes read so far is skipped, and the node joins no list. */
        if (n.parent >= 0 && (guint)n.parent < next->len) {
            AcAccessible* parent = g_ptr_array_index(next, (guint)n.parent);
            g_ptr_array_add(parent->children, o);
            if (atk_object_get_parent(ATK_OBJECT(o)) != ATK_OBJECT(parent))
                atk_object_set_parent(ATK_OBJECT(o), ATK_OBJECT(parent));
        }
        if (!fresh) {
            /* Before 3 (focusable, focused) and now 1 gives 3 ^ 1 = 2: only the focus changed, and
               it is announced as lost. */
            const unsigned changed = before ^ n.states;
            if (changed & STATE_FOCUSED) atk_object_notify_state_change(ATK_OBJECT(o), ATK_STATE_FOCUSED,
                                                                        (n.states & STATE_FOCUSED) != 0);
            if (changed & STATE_CHECKED) atk_object_notify_state_change(ATK_OBJECT(o), ATK_STATE_CHECKED,
                                                                        (n.states & STATE_CHECKED) != 0);
            /* The engine's bit says disabled while ATK's state says enabled, so the value sent is
               inverted. */
            if (changed & STATE_DISABLED) atk_object_notify_state_change(ATK_OBJECT(o), ATK_STATE_ENABLED,
                                                                         (n.states & STATE_DISABLED) == 0);
        } else if (n.states & STATE_FOCUSED) {
            atk_object_notify_state_change(ATK_OBJECT(o), ATK_STATE_FOCUSED, TRUE);
        }
    }
    if (next->len > 0) s_root = g_ptr_array_index(next, 0);
    /* Tell what came and went, parent by parent. */
    for (guint i = 0; i < next->len; ++i) {
        AcAccessible* o = g_ptr_array_index(next, i);
        /* NULL for an object made in this pass, so all its children are announced as added. */
        GPtrArray* old = g_hash_table_lookup(oldChildren, o);
        for (guint c = 0; c < o->children->len; ++c) {
            gpointer child = g_ptr_array_index(o->children, c);
            int had = 0;
            for (guint j = 0; old && j < old->len; ++j) had = had || g_ptr_array_index(old, j) == child;
            if (!had) g_signal_emit_by_name(o, "children-changed::add", (gint)c, child);
        }
        for (guint j = 0; old && j < old->len; ++j) {
            gpointer child = g_ptr_array_index(old, j);
            /* Only children gone from the whole tree are announced. They are still alive here,
               because the table lets go of them further down. */
            if (!g_hash_table_contains(seen, child)) g_signal_emit_by_name(o, "children-changed::remove", (gint)j, child);
        }
    }
    /* Objects of nodes that went: defunct, and let go. */
    g_hash_table_iter_init(&it, s_objects);
    while (g_hash_table_iter_next(&it, &key, &value)) {
        if (g_hash_table_contains(seen, value)) continue;
        AcAccessible* o = AC_ACCESSIBLE(value);
        /* Set before the notification, so a client that asks for the states in response already
           gets defunct. */
        o->defunct = 1;
        g_ptr_array_set_size(o->children, 0);
        atk_object_notify_state_change(ATK_OBJECT(o), ATK_STATE_DEFUNCT, TRUE);
        /* Removing through the iterator is what GLib allows during a walk. It drops the table's
           reference; a client's own reference keeps the object answering as defunct. */
        g_hash_table_iter_remove(&it);
    }
    g_hash_table_unref(oldChildren);
    g_hash_table_unref(seen);
    g_ptr_array_unref(s_byIndex);
    s_byIndex = next;
}

/* Returns 0 on success and -1 when the bus bridge cannot start. A call while already started
   returns 0 and keeps the first source. */
int ac_atk_start(const AcAtkSource* source) {
    if (s_started) return 0;
    s_source = source;
    s_objects = g_hash_table_new_full(g_direct_hash, g_direct_equal, NULL, g_object_unref);
    s_byIndex = g_ptr_array_new();
    /* The class reference is held on, which keeps the hooks set on it in place. */
    AtkUtilClass* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = ac_get_root;
    util->get_toolkit_name = ac_toolkit_name;
    util->get_toolkit_version = ac_toolkit_version;
    /* Builds the objects before the bridge connects, so that ac_get_root has a root to give when
       asked. */
    Sync();
    if (atk_bridge_adaptor_init(NULL, NULL) != 0) {
        /* s_started is still 0, so this releases the tables without cleaning up an adaptor that
           never started. */
        ac_atk_stop();
        return -1;
    }
    s_started = 1;
    return 0;
}

void ac_atk_iterate(void) {
    if (!s_source) return;
    /* Requests handled below then see the current tree; the second Sync announces what those
       requests changed within the same frame. */
    Sync();
    /* A bounded number of steps: a flood of requests cannot hold the frame. */
    for (int i = 0; i < 64 && g_main_context_iteration(NULL, FALSE); ++i) {
    }
    Sync();
}

/* The adaptor goes first, while the objects it exports still exist. The NULL checks make a
   repeated call, or one after a failed start, harmless. */
void ac_atk_stop(void) {
    if (s_started) atk_bridge_adaptor_cleanup();
    s_started = 0;
    s_root = NULL;
    if (s_byIndex) g_ptr_array_unref(s_byIndex);
    s_byIndex = NULL;
    if (s_objects) g_hash_table_unref(s_objects);
    s_objects = NULL;
    s_source = NULL;
    s_version = 0;
}
