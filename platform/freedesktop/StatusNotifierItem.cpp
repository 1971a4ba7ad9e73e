/*
 * Puts a tray icon with a flat menu on the session bus under the StatusNotifierItem and dbusmenu
 * interfaces. start registers one object for each interface from the introspection data, claims a
 * bus name, and watches the watcher's name so the item registers again each time one appears.
 * Hosts then read properties and call methods through the static callbacks, which reach Impl
 * through their user data. Menu entries come from the events.menu callback and are kept in
 * shownMenu with a revision raised on each change; activations and chosen entries are queued and
 * run from an idle source after the call has been answered. stop undoes all registration and is
 * also run by start and by the destructor.
 */
#include "platform/StatusNotifierItem.h"

#include "platform/SessionBus.h"
#include "platform/freedesktop/SessionBusConnection.h"

#include <gio/gio.h>
#include <unistd.h>

#include <deque>

namespace {

const char* const kItemInterface = "org.kde.StatusNotifierItem";
const char* const kMenuInterface = "com.canonical.dbusmenu";

// GDBus checks incoming calls and property reads against these declarations, so the callbacks see
// only members named here, with their arguments of the declared types.
const char* const kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
</node>)xml";

// Separators get ids of their own, above every id the program uses.
constexpr int kSeparatorIds = 100000;

// dbusmenu reads "_" as the mark of an access key.
std::string menuLabel(const std::string& text) {
    std::string label;
    // Each "_" is doubled so that it shows as itself: "a_b" becomes "a__b".
    for (char c : text) {
        label += c;
        if (c == '_') {
            label += '_';
        }
    }
    return label;
}

// Gives one (width, height, bytes) entry when the data holds exactly width*height*4 bytes, e.g.
// 1024 for 16x16; any other size, or a zero side, gives an empty list and hosts get no pixmap.
GVariant* pixmaps(const TrayPixmap& icon) {
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("a(iiay)"));
    if (icon.width > 0 && icon.height > 0 &&
        icon.argb.size() == static_cast<std::size_t>(icon.width) * icon.height * 4) {
        GVariant* bytes =
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, icon.argb.data(), icon.argb.size(), 1);
        g_variant_builder_add(&list, "(ii@ay)", icon.width, icon.height, bytes);
    }
    return g_variant_builder_end(&list);
}

} // namespace

struct StatusNotifierItem::Impl {
    explicit Impl(SessionBus& shared) : session(shared) {}

    SessionBus& session;
    StatusNotifierEvents events;
    // Own reference to the connection, taken in start and released in stop.
    GDBusConnection* bus = nullptr;
    GDBusNodeInfo* node = nullptr;
    // Registration and watch ids; 0 means none, which is how stop knows what to undo.
    guint itemObject = 0;
    guint menuObject = 0;
    guint watch = 0;
    // Id of the idle source that runs pending, 0 while none is scheduled.
    guint dispatch = 0;
    // The name given to the watcher: the claimed name or the connection's unique name.
    std::string busName;
    // Returned as the Id property.
    std::string itemId;
    std::string title;
    std::string tooltip;
    TrayPixmap icon;
    // The menu last given to a host and its revision, raised when the entries change.
    std::vector<TrayMenuEntry> shownMenu;
    // Starts at 1 and only grows; hosts compare it with the revision they last saw.
    guint32 revision = 1;
    // Choices of the host, passed on after the call has been answered: a choice may end the
    // program and take this item off the bus.
    std::deque<std::function<void()>> pending;
    // Cleared when the item goes, so that work after a choice that ended it is dropped.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // The flag is cleared before stop so that a runPending further up the stack, whose work
    // destroyed this item, runs nothing more.
    ~Impl() {
        *alive = false;
        stop();
    }

    // Each handle is reset after release, so calling stop twice, or on an item never started, does
    // nothing more. The idle source goes first so no queued work runs after the bus is gone.
    void stop() {
        if (dispatch != 0) {
            g_source_remove(dispatch);
        }
        dispatch = 0;
        pending.clear();
        if (watch != 0) {
            g_bus_unwatch_name(watch);
        }
        watch = 0;
        if (bus != nullptr) {
            if (itemObject != 0) {
                g_dbus_connection_unregister_object(bus, itemObject);
            }
            if (menuObject != 0) {
                g_dbus_connection_unregister_object(bus, menuObject);
            }
            if (!busName.empty()) {
                // The reply is not read; the call waits up to 2 seconds.
                g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "ReleaseName",
                                            g_variant_new("(s)", busName.c_str()), nullptr,
                                            G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
            }
            g_object_unref(bus);
        }
        itemObject = menuObject = 0;
        bus = nullptr;
        busName.clear();
        if (node != nullptr) {
            g_dbus_node_info_unref(node);
        }
        node = nullptr;
    }

    // One idle source serves the whole queue: work added while one is scheduled is only appended.
    void later(std::function<void()> work) {
        pending.push_back(std::move(work));
        if (dispatch == 0) {
            dispatch = g_idle_add(&Impl::runPending, this);
        }
    }

    static gboolean runPending(gpointer data) {
        auto* self = static_cast<Impl*>(data);
        // Reset first, so work that calls later again schedules a new idle source instead of
        // relying on the one now ending.
        self->dispatch = 0;
        // A piece of work may destroy this item (the exit entry): take the work out first.
        std::deque<std::function<void()>> work;
        work.swap(self->pending);
        // A local copy of the flag outlives this Impl; it is checked before each piece because an
        // earlier piece may have destroyed the item.
        const std::shared_ptr<bool> alive = self->alive;
        for (auto& piece : work) {
            if (!*alive) {
                break;
            }
            piece();
        }
        return G_SOURCE_REMOVE;
    }

    std::vector<TrayMenuEntry> currentMenu() const {
        // No menu callback means an empty menu.
        return events.menu ? events.menu() : std::vector<TrayMenuEntry>{};
    }

    // Compares ids and labels in order; a change of any other field of an entry does not count.
    static bool sameMenu(const std::vector<TrayMenuEntry>& a, const std::vector<TrayMenuEntry>& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].id != b[i].id || a[i].label != b[i].label) {
                return false;
            }
        }
        return true;
    }

    // Takes the entries as they are now; true (and a new revision) when they changed.
    bool refreshMenu() {
        std::vector<TrayMenuEntry> menu = currentMenu();
        if (sameMenu(menu, shownMenu)) {
            return false;
        }
        shownMenu = std::move(menu);
        ++revision;
        return true;
    }

    static int entryId(const TrayMenuEntry& entry, std::size_t index) {
        // Separators (id 0) get 100000 plus their index, e.g. 100003 for one at index 3; every
        // other entry keeps its own id.
        return entry.id == 0 ? kSeparatorIds + static_cast<int>(index) : entry.id;
    }

    // Searches shownMenu, the copy hosts were last given, not the menu as the program now has it.
    const TrayMenuEntry* findEntry(int id) const {
        for (std::size_t i = 0; i < shownMenu.size(); ++i) {
            if (entryId(shownMenu[i], i) == id) {
                return &shownMenu[i];
            }
        }
        return nullptr;
    }

    // A separator gets only its type; any other entry gets its escaped label and is enabled and
    // visible.
    static GVariant* entryProperties(const TrayMenuEntry& entry) {
        GVariantBuilder properties;
        g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
        if (entry.id == 0) {
            g_variant_builder_add(&properties, "{sv}", "type", g_variant_new_string("separator"));
        } else {
            g_variant_builder_add(&properties, "{sv}", "label",
                                  g_variant_new_string(menuLabel(entry.label).c_str()));
            g_variant_builder_add(&properties, "{sv}", "enabled", g_variant_new_boolean(TRUE));
            g_variant_builder_add(&properties, "{sv}", "visible", g_variant_new_boolean(TRUE));
        }
        return g_variant_builder_end(&properties);
    }

    // The menu is flat: parent 0 gives the root with every entry as a child without children, any
    // other id gives that entry alone with no children, and an unknown id gives empty properties.
    // The depth a host asks for does not change the answer.
    GVariant* layout(int parentId) const {
        GVariantBuilder children;
        g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
        GVariantBuilder rootProperties;
        g_variant_builder_init(&rootProperties, G_VARIANT_TYPE("a{sv}"));
        if (parentId == 0) {
            g_variant_builder_add(&rootProperties, "{sv}", "children-display",
                                  g_variant_new_string("submenu"));
            for (std::size_t i = 0; i < shownMenu.size(); ++i) {
                GVariantBuilder none;
                g_variant_builder_init(&none, G_VARIANT_TYPE("av"));
                GVariant* child =
                    g_variant_new("(i@a{sv}@av)", entryId(shownMenu[i], i),
                                  entryProperties(shownMenu[i]), g_variant_builder_end(&none));
                g_variant_builder_add(&children, "v", child);
            }
            return g_variant_new("(i@a{sv}@av)", 0, g_variant_builder_end(&rootProperties),
                                 g_variant_builder_end(&children));
        }
        const TrayMenuEntry* entry = findEntry(parentId);
        // This builder is not used for a single entry; clearing it frees what it holds.
        g_variant_builder_clear(&rootProperties);
        return g_variant_new("(i@a{sv}@av)", parentId,
                             entry != nullptr
                                 ? entryProperties(*entry)
                                 : g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0),
                             g_variant_builder_end(&children));
    }

    void choose(int id) {
        const TrayMenuEntry* entry = findEntry(id);
        // Unknown ids, separators and a missing callback are ignored.
        if (entry == nullptr || entry->id == 0 || !events.menuItemChosen) {
            return;
        }
        // Deferred through later, so the host gets its reply before the program acts on the
        // choice.
        later([this, id] { events.menuItemChosen(id); });
    }

    // Without a bus a floating argument tuple is sunk and freed instead of being left unreleased;
    // signals without arguments pass null.
    void emit(const char* interface, const char* path, const char* signal, GVariant* arguments) {
        if (bus != nullptr) {
            g_dbus_connection_emit_signal(bus, nullptr, path, interface, signal, arguments,
                                          nullptr);
        } else if (arguments != nullptr) {
            g_variant_unref(g_variant_ref_sink(arguments));
        }
    }

    void registerWithWatcher() {
        if (bus == nullptr) {
            return;
        }
        // Sent without waiting and without a callback, so a refusal by the watcher is not seen
        // here.
        g_dbus_connection_call(bus, kWatcherName, kWatcherPath, kWatcherName,
                               "RegisterStatusNotifierItem", g_variant_new("(s)", busName.c_str()),
                               nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr, nullptr);
    }

    static void onWatcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
        // GDBus calls this when the watcher's name gets an owner, including at once when it
        // already has one at start.
        static_cast<Impl*>(data)->registerWithWatcher();
    }

    // org.kde.StatusNotifierItem
    static void itemCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                         gpointer data) {
        auto* self = static_cast<Impl*>(data);
        // Only Activate acts; ContextMenu, SecondaryActivate and Scroll are answered but do
        // nothing.
        if (g_strcmp0(method, "Activate") == 0 && self->events.activated) {
            self->later([self] { self->events.activated(); });
        }
        // None of these methods returns values, so an empty reply serves every one.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    // Id, Title, IconPixmap and ToolTip come from this item; every other property is a fixed
    // value, and a name not listed is an error.
    static GVariant* itemProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                  const gchar* name, GError** error, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        const std::string property = name;
        if (property == "Category") {
            return g_variant_new_string("ApplicationStatus");
        }
        if (property == "Id") {
            return g_variant_new_string(self->itemId.c_str());
        }
        if (property == "Title") {
            return g_variant_new_string(self->title.c_str());
        }
        if (property == "Status") {
            return g_variant_new_string("Active");
        }
        if (property == "WindowId") {
            return g_variant_new_int32(0);
        }
        if (property == "IconPixmap") {
            return pixmaps(self->icon);
        }
        if (property == "OverlayIconPixmap" || property == "AttentionIconPixmap") {
            return pixmaps(TrayPixmap{});
        }
        if (property == "IconName" || property == "OverlayIconName" ||
            property == "AttentionIconName" || property == "AttentionMovieName") {
            return g_variant_new_string("");
        }
        if (property == "ToolTip") {
            // The tooltip text goes in the title field; the icon name, its pixmaps and the
            // description are empty.
            return g_variant_new("(s@a(iiay)ss)", "", pixmaps(TrayPixmap{}), self->tooltip.c_str(),
                                 "");
        }
        if (property == "ItemIsMenu") {
            return g_variant_new_boolean(FALSE);
        }
        if (property == "Menu") {
            // Points hosts at the dbusmenu object registered at kMenuPath.
            return g_variant_new_object_path(StatusNotifierItem::kMenuPath);
        }
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
        return nullptr;
    }

    // com.canonical.dbusmenu
    static void menuCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* method, GVariant* parameters,
                         GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        const std::string call = method;
        if (call == "GetLayout") {
            gint32 parent = 0;
            gint32 depth = 0;
            // The property names the host asks for are skipped; every entry always carries its
            // full set.
            g_variant_get(parameters, "(ii^a&s)", &parent, &depth, nullptr);
            // The menu is taken afresh whenever a host lays it out.
            self->refreshMenu();
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(u@(ia{sv}av))", self->revision, self->layout(parent)));
        } else if (call == "GetGroupProperties") {
            GVariantIter* ids = nullptr;
            // Answered from shownMenu without a refresh; ids that match no entry are left out of
            // the answer rather than reported.
            g_variant_get(parameters, "(ai^a&s)", &ids, nullptr);
            GVariantBuilder result;
            g_variant_builder_init(&result, G_VARIANT_TYPE("a(ia{sv})"));
            gint32 id = 0;
            while (g_variant_iter_loop(ids, "i", &id)) {
                for (std::size_t i = 0; i < self->shownMenu.size(); ++i) {
                    if (entryId(self->shownMenu[i], i) == id) {
                        g_variant_builder_add(&result, "(i@a{sv})", id,
                                              entryProperties(self->shownMenu[i]));
                    }
                }
            }
            g_variant_iter_free(ids);
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&result)));
        } else if (call == "GetProperty") {
            gint32 id = 0;
            const gchar* name = nullptr;
            g_variant_get(parameters, "(i&s)", &id, &name);
            // An unknown entry and an unknown property of a known entry both answer InvalidArgs.
            const TrayMenuEntry* entry = self->findEntry(id);
            GVariant* value = nullptr;
            if (entry != nullptr) {
                GVariant* all = entryProperties(*entry);
                value = g_variant_lookup_value(all, name, nullptr);
                // The dictionary is only needed for the lookup; value holds its own reference,
                // released after the reply is built.
                g_variant_unref(g_variant_ref_sink(all));
            }
            if (value == nullptr) {
                g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR,
                                                      G_DBUS_ERROR_INVALID_ARGS, "no such entry");
                return;
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
            g_variant_unref(value);
        } else if (call == "Event") {
            gint32 id = 0;
            const gchar* event = nullptr;
            // The data and the timestamp are skipped; events other than "clicked" are answered and
            // ignored.
            g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
            if (g_strcmp0(event, "clicked") == 0) {
                self->choose(id);
            }
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else if (call == "EventGroup") {
            GVariantIter* events = nullptr;
            g_variant_get(parameters, "(a(isvu))", &events);
            GVariantBuilder errors;
            g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
            gint32 id = 0;
            const gchar* event = nullptr;
            // Ids that match no entry go back in idErrors; known ones act only on "clicked".
            while (g_variant_iter_loop(events, "(i&svu)", &id, &event, nullptr, nullptr)) {
                if (self->findEntry(id) == nullptr) {
                    g_variant_builder_add(&errors, "i", id);
                } else if (g_strcmp0(event, "clicked") == 0) {
                    self->choose(id);
                }
            }
            g_variant_iter_free(events);
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(@ai)", g_variant_builder_end(&errors)));
        } else if (call == "AboutToShow") {
            // The panel is about to open the menu: take it in the current language.
            const bool changed = self->refreshMenu();
            if (changed) {
                self->emit(kMenuInterface, StatusNotifierItem::kMenuPath, "LayoutUpdated",
                           g_variant_new("(ui)", self->revision, 0));
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", changed));
        } else if (call == "AboutToShowGroup") {
            const bool changed = self->refreshMenu();
            if (changed) {
                self->emit(kMenuInterface, StatusNotifierItem::kMenuPath, "LayoutUpdated",
                           g_variant_new("(ui)", self->revision, 0));
            }
            GVariantBuilder updates;
            g_variant_builder_init(&updates, G_VARIANT_TYPE("ai"));
            // On a change only the root id 0 is reported; the ids the host names are not read and
            // idErrors is always empty.
            if (changed) {
                g_variant_builder_add(&updates, "i", 0);
            }
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(@ai@ai)", g_variant_builder_end(&updates),
                                          g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
        } else {
            g_dbus_method_invocation_return_error(
                invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s", method);
        }
    }

    static GVariant* menuProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                  const gchar* name, GError** error, gpointer) {
        const std::string property = name;
        if (property == "Version") {
            // The dbusmenu protocol version given to hosts.
            return g_variant_new_uint32(3);
        }
        if (property == "TextDirection") {
            return g_variant_new_string("ltr");
        }
        if (property == "Status") {
            return g_variant_new_string("normal");
        }
        if (property == "IconThemePath") {
            return g_variant_new_strv(nullptr, 0);
        }
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
        return nullptr;
    }
};

bool StatusNotifierItem::watcherPresent(SessionBus& session) {
    // Without an owner of the watcher name no tray is there to register with.
    if (!session.nameHasOwner(kWatcherName)) {
        return false;
    }
    GDBusConnection* bus = SessionBusConnection::reference(session);
    if (bus == nullptr) {
        return false;
    }
    // A watcher without a host shows nothing; one that cannot say is trusted.
    bool present = true;
    GVariant* host = g_dbus_connection_call_sync(
        bus, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (host != nullptr) {
        GVariant* value = nullptr;
        g_variant_get(host, "(v)", &value);
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
            // Only a boolean answer can turn present false; a failed call or another type leaves
            // it true.
            present = g_variant_get_boolean(value);
        }
        g_variant_unref(value);
        g_variant_unref(host);
    }
    g_object_unref(bus);
    return present;
}

StatusNotifierItem::StatusNotifierItem(SessionBus& bus, StatusNotifierEvents events)
    : impl_(std::make_unique<Impl>(bus)) {
    impl_->events = std::move(events);
}

StatusNotifierItem::~StatusNotifierItem() = default;

// Any earlier registration is undone first, so a second start registers afresh. Returns false
// without a bus or when either object cannot be registered, leaving the item stopped.
bool StatusNotifierItem::start(const std::string& id, const std::string& title) {
    Impl& d = *impl_;
    d.stop();
    d.itemId = id;
    d.title = title;
    d.bus = SessionBusConnection::reference(d.session);
    if (d.bus == nullptr) {
        return false;
    }
    // The introspection data is a constant string, so no parse error is checked.
    d.node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable itemTable = {
        &Impl::itemCall, &Impl::itemProperty, nullptr, {}};
    static const GDBusInterfaceVTable menuTable = {
        &Impl::menuCall, &Impl::menuProperty, nullptr, {}};
    // The Impl address serves as user data for every callback; it stays fixed because the Impl
    // lives behind a unique_ptr.
    d.itemObject = g_dbus_connection_register_object(
        d.bus, kItemPath, g_dbus_node_info_lookup_interface(d.node, kItemInterface), &itemTable, &d,
        nullptr, nullptr);
    d.menuObject = g_dbus_connection_register_object(
        d.bus, kMenuPath, g_dbus_node_info_lookup_interface(d.node, kMenuInterface), &menuTable, &d,
        nullptr, nullptr);
    if (d.itemObject == 0 || d.menuObject == 0) {
        d.stop();
        return false;
    }
    // The name hosts know items by: org.kde.StatusNotifierItem-<process>-<instance>.
    const std::string name = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-1";
    GVariant* reply = g_dbus_connection_call_sync(
        d.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", name.c_str(), 4u /* do not queue */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    // A failed or timed-out call leaves 0, and the unique name is used.
    guint32 answer = 0;
    if (reply != nullptr) {
        g_variant_get(reply, "(u)", &answer);
        g_variant_unref(reply);
    }
    // 1: now the owner; 4: already the owner. Otherwise the unique name serves.
    d.busName = answer == 1 || answer == 4 ? name : g_dbus_connection_get_unique_name(d.bus);
    // Takes the first snapshot; an empty menu matches the empty shownMenu and the revision stays
    // at 1, any entries raise it to 2.
    d.refreshMenu();
    // Registers now if a watcher is there, and again each time one appears.
    d.watch = g_bus_watch_name_on_connection(d.bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                             &Impl::onWatcherAppeared, nullptr, &d, nullptr);
    return true;
}

// Values are stored even while stopped and are read by hosts later; NewIcon and NewToolTip make
// running hosts read IconPixmap and ToolTip again.
void StatusNotifierItem::setIcon(const TrayPixmap& icon, const std::string& tooltip) {
    Impl& d = *impl_;
    d.icon = icon;
    d.tooltip = tooltip;
    d.emit(kItemInterface, kItemPath, "NewIcon", nullptr);
    d.emit(kItemInterface, kItemPath, "NewToolTip", nullptr);
}

void StatusNotifierItem::stop() {
    impl_->stop();
}

bool StatusNotifierItem::started() const {
    // True from a start that got a bus and registered both objects until stop, even when the name
    // request failed.
    return impl_->bus != nullptr;
}

const std::string& StatusNotifierItem::busName() const {
    // Empty while stopped.
    return impl_->busName;
}

const std::string& StatusNotifierItem::tooltip() const {
    // The text last given to setIcon, kept while stopped.
    return impl_->tooltip;
}
