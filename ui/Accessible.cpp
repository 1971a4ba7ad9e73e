/*
 * Exposes the parts a panel draws itself as extra ATK children of the panel's accessible object.
 * The constructor stores a State on the container's accessible object as qdata and replaces that
 * object's class child calls once with wrappedCount and wrappedRef. These first defer to the
 * toolkit's calls saved in wrappedClasses, then append part objects. Each count asks the provider
 * anew through State::refresh, which reuses the HlAtkPart object of every id already seen, makes
 * new ones and drops the rest. Part objects answer state, extents and actions by looking their id
 * up in State::current, and report DEFUNCT once their state pointer is cleared.
 */
#include "ui/Accessible.h"

#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include <map>

// The toolkit gives every widget an accessible object of its own (a container's lists its child
// widgets). A panel that draws its parts has no widgets for them, so its accessible object gets
// objects of ours as further children: the container class's two child operations are wrapped
// once, and the wrapper adds the parts of the windows that registered some.

struct AccessibleParts::State {
    // Weak: it is null once the window is destroyed, and then refresh does nothing while part
    // extents and clicks fail.
    wxWeakRef<wxWindow> window;
    Provider provider;
    AtkObject* container = nullptr;            // the window's accessible (not owned)
    std::map<std::string, AtkObject*> objects; // our part objects, by id (one reference)
    std::vector<AccessiblePart> current;       // as last asked
    std::vector<std::string> order;            // ids of `current`, in order
    // Read and written only by focusMoved, so that it can tell readers which part lost the mark.
    std::string focusedId;
    void refresh();
    AtkObject* objectAt(int index);
};

namespace {

// --- The part object: an AtkObject with a place on the screen and a click action. ---

struct HlAtkPart {
    // Must stay the first member, because GObject treats the instance as its parent instance.
    AtkObject parent;
    AccessibleParts::State* state; // cleared when the parts go
    // Own copy made with g_strdup and freed in partFinalize; matched against AccessiblePart::id to
    // find the part.
    char* id;
};

// Adds nothing to the parent class; it exists only to give the type a class size.
struct HlAtkPartClass {
    AtkObjectClass parent_class;
};

GType hlAtkPartType();

// The toolkit's child-count and child-ref calls for one class, saved before wrapping; a null
// member means the class had none.
struct ChildCalls {
    gint (*count)(AtkObject*) = nullptr;
    AtkObject* (*ref)(AtkObject*, gint) = nullptr;
};

#define HL_ATK_PART(o) (G_TYPE_CHECK_INSTANCE_CAST((o), hlAtkPartType(), HlAtkPart))

// Answers from the list of the last refresh, not from the provider now. The pointer stays valid
// only until the next refresh. Null once the state is cleared (part dropped or AccessibleParts
// destroyed) or the id freed.
const AccessiblePart* partOf(HlAtkPart* self) {
    if (!self->state || !self->id) {
        return nullptr;
    }
    for (const AccessiblePart& part : self->state->current) {
        if (part.id == self->id) {
            return &part;
        }
    }
    return nullptr;
}

// Any role not listed maps to a label.
AtkRole atkRoleOf(PartRole role) {
    switch (role) {
    case PartRole::PushButton:
        return ATK_ROLE_PUSH_BUTTON;
    case PartRole::PageTab:
        return ATK_ROLE_PAGE_TAB;
    case PartRole::ListItem:
        return ATK_ROLE_LIST_ITEM;
    case PartRole::ToggleButton:
        return ATK_ROLE_TOGGLE_BUTTON;
    case PartRole::Label:
    default:
        return ATK_ROLE_LABEL;
    }
}

ChildCalls originalCalls(AtkObject* object);

// Example: the container has 3 real children, order is {"a","b","c"} and this id is "b", so the
// index is 3 + 1 = 4. It is -1 once the part has been dropped.
gint partIndexInParent(AtkObject* object) {
    HlAtkPart* self = HL_ATK_PART(object);
    if (!self->state || !self->state->container || !self->id) {
        return -1;
    }
    // The real children come first. Counted without asking for the parts again, which could
    // drop this very object.
    const ChildCalls calls = originalCalls(self->state->container);
    const gint own = calls.count ? calls.count(self->state->container) : 0;
    const std::vector<std::string>& order = self->state->order;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (order[k] == self->id) {
            return own + static_cast<gint>(k);
        }
    }
    return -1;
}

// A part missing from the last list reports only DEFUNCT. Otherwise it is always VISIBLE and
// SHOWING, FOCUSABLE only with an action, and CHECKED only as a selected toggle button.
AtkStateSet* partStateSet(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    const AccessiblePart* part = partOf(HL_ATK_PART(object));
    if (!part) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    atk_state_set_add_state(set, ATK_STATE_SHOWING);
    if (part->enabled) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    if (part->action) {
        atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    }
    if (part->focused) {
        atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    }
    if (part->role == PartRole::PageTab || part->role == PartRole::ListItem) {
        atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
    }
    if (part->selected) {
        atk_state_set_add_state(set, ATK_STATE_SELECTED);
        if (part->role == PartRole::ToggleButton) {
            atk_state_set_add_state(set, ATK_STATE_CHECKED);
        }
    }
    return set;
}

// Nulling the id makes partOf answer null if the object is asked anything during teardown; the
// parent class's finalize must still run.
void partFinalize(GObject* object) {
    HlAtkPart* self = HL_ATK_PART(object);
    g_free(self->id);
    self->id = nullptr;
    G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

// Bounds are client coordinates: ATK_XY_PARENT returns them as they are. Example: bounds at
// (10,20), client origin on screen (300,200) and top-level at (280,150) give (310,220) for the
// screen and (30,70) for the window. All four values are -1 when the part or window is gone.
void partGetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                    AtkCoordType coords) {
    HlAtkPart* self = HL_ATK_PART(component);
    const AccessiblePart* part = partOf(self);
    wxWindow* window = self->state ? self->state->window.get() : nullptr;
    if (!part || !window) {
        *x = *y = *width = *height = -1;
        return;
    }
    wxPoint at = part->bounds.GetPosition();
    if (coords != ATK_XY_PARENT) {
        at = window->ClientToScreen(at);
        if (coords == ATK_XY_WINDOW) {
            if (const wxWindow* top = wxGetTopLevelParent(window)) {
                at -= top->GetScreenPosition();
            }
        }
    }
    *x = at.x;
    *y = at.y;
    *width = part->bounds.width;
    *height = part->bounds.height;
}

// Readers cannot move the panel's mark; it moves only when the panel calls focusMoved.
gboolean partGrabFocus(AtkComponent*) {
    return FALSE;
}

void partComponentInit(gpointer interface, gpointer) {
    auto* iface = static_cast<AtkComponentIface*>(interface);
    iface->get_extents = partGetExtents;
    iface->grab_focus = partGrabFocus;
}

// Exactly one action ("click") when the part has one, else none; partActionName and partDoAction
// rely on this count.
gint partActionCount(AtkAction* action) {
    const AccessiblePart* part = partOf(HL_ATK_PART(action));
    return part && part->action ? 1 : 0;
}

const gchar* partActionName(AtkAction* action, gint i) {
    return i == 0 && partActionCount(action) == 1 ? "click" : nullptr;
}

// The description of the click is the part's name.
const gchar* partActionDescription(AtkAction* action, gint i) {
    const AccessiblePart* part = partOf(HL_ATK_PART(action));
    return i == 0 && part && part->action ? part->name.c_str() : nullptr;
}

gboolean partDoAction(AtkAction* action, gint i) {
    HlAtkPart* self = HL_ATK_PART(action);
    if (i != 0 || partActionCount(action) != 1) {
        return FALSE;
    }
    // self->state is non-null here, because an action count of 1 needs partOf to have found the
    // part.
    wxWindow* window = self->state->window.get();
    if (!window) {
        return FALSE;
    }
    // The reader waits for the answer: the click runs after it, from the event loop (a save may
    // ask a question in a modal box).
    const std::string id = self->id;
    AccessibleParts::State* state = self->state;
    window->CallAfter([state, id] {
        state->refresh();
        for (const AccessiblePart& part : state->current) {
            if (part.id == id && part.action) {
                part.action();
                return;
            }
        }
    });
    return TRUE;
}

void partActionInit(gpointer interface, gpointer) {
    auto* iface = static_cast<AtkActionIface*>(interface);
    iface->get_n_actions = partActionCount;
    iface->get_name = partActionName;
    // No separate localized name: the same "click" is returned.
    iface->get_localized_name = partActionName;
    iface->get_description = partActionDescription;
    iface->do_action = partDoAction;
}

// Name, description, role and parent come from the AtkObject base and are set in refresh; only
// finalize, the index and the state set are replaced.
void partClassInit(gpointer klass, gpointer) {
    G_OBJECT_CLASS(klass)->finalize = partFinalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_index_in_parent = partIndexInParent;
    atk->ref_state_set = partStateSet;
}

// A part that was never attached has no state and so reads as DEFUNCT.
void partInstanceInit(GTypeInstance* instance, gpointer) {
    HlAtkPart* self = reinterpret_cast<HlAtkPart*>(instance);
    self->state = nullptr;
    self->id = nullptr;
}

// Registered on first use; the static local makes later calls return the same type.
GType hlAtkPartType() {
    static const GType type = [] {
        GTypeInfo info{};
        info.class_size = sizeof(HlAtkPartClass);
        info.class_init = partClassInit;
        info.instance_size = sizeof(HlAtkPart);
        info.instance_init = partInstanceInit;
        const GType t =
            g_type_register_static(ATK_TYPE_OBJECT, "HlAtkPart", &info, static_cast<GTypeFlags>(0));
        const GInterfaceInfo component{partComponentInit, nullptr, nullptr};
        g_type_add_interface_static(t, ATK_TYPE_COMPONENT, &component);
        const GInterfaceInfo actionInfo{partActionInit, nullptr, nullptr};
        g_type_add_interface_static(t, ATK_TYPE_ACTION, &actionInfo);
        return t;
    }();
    return type;
}

// --- The container's child operations, wrapped once per class. ---

std::map<GType, ChildCalls>& wrappedClasses() {
    // Maps a class's GType to its saved toolkit calls; filled by wrapChildCalls and never erased.
    static std::map<GType, ChildCalls> classes;
    return classes;
}

// The qdata key that links a container's accessible object to its State.
GQuark partsQuark() {
    static const GQuark quark = g_quark_from_static_string("hl-accessible-parts");
    return quark;
}

// The toolkit's own calls for this object's class (a subclass made after the wrapping has
// copied the wrapper: its parent's calls are the right ones).
ChildCalls originalCalls(AtkObject* object) {
    // Returns empty calls when no class in the chain was wrapped; callers then count 0 real
    // children.
    for (GType type = G_OBJECT_TYPE(object); type != 0; type = g_type_parent(type)) {
        const auto it = wrappedClasses().find(type);
        if (it != wrappedClasses().end()) {
            return it->second;
        }
    }
    return {};
}

// Null for other objects of a wrapped class, and after the destructor cleared the key; those
// objects then keep the toolkit's behaviour.
AccessibleParts::State* partsOf(AtkObject* object) {
    return static_cast<AccessibleParts::State*>(g_object_get_qdata(G_OBJECT(object), partsQuark()));
}

// Refreshes on every count, so the parts match what is drawn now. Example: 2 real children and 3
// parts give 5.
gint wrappedCount(AtkObject* object) {
    const ChildCalls calls = originalCalls(object);
    const gint own = calls.count ? calls.count(object) : 0;
    AccessibleParts::State* state = partsOf(object);
    if (!state) {
        return own;
    }
    state->refresh();
    return own + static_cast<gint>(state->order.size());
}

// Example: with own 2, index 3 is order[1]. Refreshes only when nothing is listed, so a ref after
// a count uses the count's list. Returns a new reference, as a child ref must.
AtkObject* wrappedRef(AtkObject* object, gint index) {
    const ChildCalls calls = originalCalls(object);
    const gint own = calls.count ? calls.count(object) : 0;
    AccessibleParts::State* state = partsOf(object);
    if (index < own || !state) {
        return calls.ref ? calls.ref(object, index) : nullptr;
    }
    if (state->order.empty()) {
        state->refresh();
    }
    AtkObject* part = state->objectAt(index - own);
    return part ? ATK_OBJECT(g_object_ref(part)) : nullptr;
}

// Changes the class struct, so every instance of that class is affected. The early return keeps
// wrappedCount from being saved as the toolkit's call, which would recurse; a subclass that copied
// the wrapper also returns here.
void wrapChildCalls(AtkObject* object) {
    AtkObjectClass* klass = ATK_OBJECT_GET_CLASS(object);
    const GType type = G_OBJECT_TYPE(object);
    if (klass->get_n_children == wrappedCount) {
        return;
    }
    wrappedClasses()[type] = ChildCalls{klass->get_n_children, klass->ref_child};
    klass->get_n_children = wrappedCount;
    klass->ref_child = wrappedRef;
}

// The widget whose accessible object lists the window's children: the drawing area inside a
// window with scroll bars, else the window's own widget.
GtkWidget* containerWidget(wxWindow* window) {
    GtkWidget* widget = window->GetHandle();
    if (widget && GTK_IS_SCROLLED_WINDOW(widget)) {
        if (GtkWidget* inner = gtk_bin_get_child(GTK_BIN(widget))) {
            // A viewport sits between a scrolled window and a child that cannot scroll itself.
            if (GTK_IS_VIEWPORT(inner)) {
                inner = gtk_bin_get_child(GTK_BIN(inner));
            }
            if (inner) {
                widget = inner;
            }
        }
    }
    return widget;
}

// Uses the window's own widget, not containerWidget, so names go on the outer widget.
AtkObject* accessibleOf(wxWindow* window) {
    if (!window) {
        return nullptr;
    }
    GtkWidget* widget = window->GetHandle();
    return widget ? gtk_widget_get_accessible(widget) : nullptr;
}

} // namespace

// Keeps one object per id in the provider's order. Found objects move from objects to kept, and
// what is left in objects is dropped. The role is set only when an object is made, so an id keeps
// its first role.
void AccessibleParts::State::refresh() {
    if (!window || !provider) {
        return;
    }
    current = provider();
    order.clear();
    std::map<std::string, AtkObject*> kept;
    for (const AccessiblePart& part : current) {
        AtkObject* object = nullptr;
        const auto it = objects.find(part.id);
        if (it != objects.end()) {
            object = it->second;
            objects.erase(it);
        } else {
            // The reference from g_object_new is the one held in objects.
            object = ATK_OBJECT(g_object_new(hlAtkPartType(), nullptr));
            HL_ATK_PART(object)->state = this;
            HL_ATK_PART(object)->id = g_strdup(part.id.c_str());
            atk_object_set_parent(object, container);
            atk_object_set_role(object, atkRoleOf(part.role));
        }
        // Name and description are set only when they differ, so repeated refreshes leave
        // unchanged values alone.
        const char* oldName = atk_object_get_name(object);
        if (!oldName || part.name != oldName) {
            atk_object_set_name(object, part.name.c_str());
        }
        const char* oldDescription = atk_object_get_description(object);
        if (!oldDescription || part.description != oldDescription) {
            atk_object_set_description(object, part.description.c_str());
        }
        kept.emplace(part.id, object);
        order.push_back(part.id);
    }
    // Parts that are no longer drawn: gone for readers.
    for (auto& [id, object] : objects) {
        // Clearing state first makes any reference a reader still holds report DEFUNCT and index
        // -1.
        HL_ATK_PART(object)->state = nullptr;
        g_object_unref(object);
    }
    objects = std::move(kept);
}

// Returns a borrowed pointer; wrappedRef adds the reference.
AtkObject* AccessibleParts::State::objectAt(int index) {
    if (index < 0 || index >= static_cast<int>(order.size())) {
        return nullptr;
    }
    const auto it = objects.find(order[static_cast<std::size_t>(index)]);
    return it == objects.end() ? nullptr : it->second;
}

// Without a widget there is no container: nothing is wrapped, and only act and parts work.
AccessibleParts::AccessibleParts(wxWindow* window, Provider parts) : state_(new State) {
    state_->window = window;
    state_->provider = std::move(parts);
    GtkWidget* widget = containerWidget(window);
    state_->container = widget ? gtk_widget_get_accessible(widget) : nullptr;
    if (state_->container) {
        wrapChildCalls(state_->container);
        g_object_set_qdata(G_OBJECT(state_->container), partsQuark(), state_.get());
    }
}

// The key goes first, so the container's wrapped calls fall back to the toolkit's alone before the
// parts are released.
AccessibleParts::~AccessibleParts() {
    if (state_->container) {
        g_object_set_qdata(G_OBJECT(state_->container), partsQuark(), nullptr);
    }
    for (auto& [id, object] : state_->objects) {
        HL_ATK_PART(object)->state = nullptr;
        g_object_unref(object);
    }
}

// Refreshes first, so a part new since the last refresh has an object. Example: old "a" and new
// "b" tell a that it lost FOCUSED and b that it gained it; empty ids are skipped.
void AccessibleParts::focusMoved(const std::string& id) {
    const std::string old = state_->focusedId;
    state_->focusedId = id;
    state_->refresh();
    for (const std::string& which : {old, id}) {
        const auto it = state_->objects.find(which);
        if (!which.empty() && it != state_->objects.end()) {
            atk_object_notify_state_change(it->second, ATK_STATE_FOCUSED, which == id);
        }
    }
}

// Refreshes so the action comes from the parts as drawn now.
bool AccessibleParts::act(const std::string& id) {
    state_->refresh();
    for (const AccessiblePart& part : state_->current) {
        if (part.id == id && part.action) {
            part.action();
            return true;
        }
    }
    return false;
}

// Const, yet it refreshes the shared State through the pointer.
std::vector<AccessiblePart> AccessibleParts::parts() const {
    state_->refresh();
    return state_->current;
}

// An empty description leaves the existing one.
void setAccessibleName(wxWindow* window, const std::string& name, const std::string& description) {
    AtkObject* object = accessibleOf(window);
    if (!object) {
        return;
    }
    const char* old = atk_object_get_name(object);
    if (!old || name != old) {
        atk_object_set_name(object, name.c_str());
    }
    if (!description.empty()) {
        atk_object_set_description(object, description.c_str());
    }
}

// Empty when the window has no widget or no name.
std::string accessibleName(wxWindow* window) {
    AtkObject* object = accessibleOf(window);
    const char* name = object ? atk_object_get_name(object) : nullptr;
    return name ? name : "";
}
