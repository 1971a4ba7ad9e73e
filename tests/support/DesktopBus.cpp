#include "support/DesktopBus.h"

#include "support/TestSupport.h"

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hltest {

namespace {

// A bus of its own, with no services started on demand, so that only what a test starts is there.
const char* const kBusConfig = R"xml(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)xml";

// A GLib main loop on a thread of its own, with a connection to the session bus that owns `name`
// and whose objects and signals are served on that thread.
class ServiceThread {
public:
    // Blocks until the thread has connected, run setup and tried to own the name; ok() then tells
    // whether the name was owned. This wait is also what keeps the captured reference to the local
    // promise valid, since run sets it before the constructor returns.
    ServiceThread(std::string name, std::function<void(GDBusConnection*)> setup)
        : name_(std::move(name)), setup_(std::move(setup)) {
        // A context of its own, so the service's callbacks never run on the test thread's default
        // context.
        context_ = g_main_context_new();
        loop_ = g_main_loop_new(context_, FALSE);
        std::promise<bool> ready;
        std::future<bool> started = ready.get_future();
        thread_ = std::thread([this, &ready] { run(ready); });
        ok_ = started.get();
    }

    ~ServiceThread() {
        // The quit is scheduled on the service's own context, where the loop runs; the join then
        // waits for run to finish closing the connection.
        g_main_context_invoke(
            context_,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            loop_);
        thread_.join();
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }

    bool ok() const { return ok_; }
    GDBusConnection* connection() const { return connection_; }

private:
    void run(std::promise<bool>& ready) {
        // Made thread-default so the connection created next, and the objects registered on it,
        // dispatch their callbacks on this context and therefore on this thread.
        g_main_context_push_thread_default(context_);
        // The address is read at this point, so a PrivateSessionBus must already have set it; with
        // no address there is no connection and ok() is false.
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (address != nullptr) {
            // Authenticates as a client and registers with the bus, so the connection gets a
            // unique name and can request a well-known one.
            connection_ = g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr);
        }
        bool owned = false;
        if (connection_ != nullptr) {
            // Without this, the bus going away would raise a signal that ends the whole test
            // process.
            g_dbus_connection_set_exit_on_close(connection_, FALSE);
            // setup runs before the name is requested, so the objects and subscriptions are in
            // place by the time any client can find the name.
            setup_(connection_);
            GVariant* reply = g_dbus_connection_call_sync(
                connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", name_.c_str(), 4u),
                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
            if (reply != nullptr) {
                guint32 answer = 0;
                g_variant_get(reply, "(u)", &answer);
                // Owned only when the bus answers 1; any other answer, or no reply within 5
                // seconds, leaves ok() false and skips the loop.
                owned = answer == 1;
                g_variant_unref(reply);
            }
        }
        // Setting the promise releases the constructor; it happens before the loop runs, and also
        // when the name was not owned.
        ready.set_value(owned);
        if (owned) {
            g_main_loop_run(loop_);
        }
        // Closed on the same thread that created it, after the loop has stopped.
        if (connection_ != nullptr) {
            g_dbus_connection_close_sync(connection_, nullptr, nullptr);
            g_object_unref(connection_);
            connection_ = nullptr;
        }
        // Let the connection's last callbacks run before the context goes.
        while (g_main_context_iteration(context_, FALSE)) {
        }
        // Undoes the push above, so the thread ends with no default context of its own.
        g_main_context_pop_thread_default(context_);
    }

    std::string name_;
    std::function<void(GDBusConnection*)> setup_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    // Created and dropped in run on the service thread; other threads read it through connection()
    // while the loop runs.
    GDBusConnection* connection_ = nullptr;
    std::thread thread_;
    bool ok_ = false;
};

// A call made on another thread while the caller's main context keeps running; the reply, or
// null.
GVariant* callAway(GDBusConnection* connection, const std::string& destination,
                   const std::string& path, const std::string& interface, const std::string& method,
                   GVariant* parameters, const GVariantType* reply) {
    // With no connection (service not started) no call is made, and callers see the same null as a
    // failed call.
    if (connection == nullptr) {
        return nullptr;
    }
    if (parameters != nullptr) {
        // Takes a reference of its own, so the parameters stay valid until the unref below,
        // whatever the call on the other thread does with them.
        g_variant_ref_sink(parameters);
    }
    // The lambda captures the arguments by reference; that relies on the loop below waiting for
    // the result before they go out of scope.
    auto answer = std::async(std::launch::async, [&] {
        return g_dbus_connection_call_sync(connection, destination.c_str(), path.c_str(),
                                           interface.c_str(), method.c_str(), parameters, reply,
                                           G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
    });
    // The caller's default main context is pumped meanwhile, so a service living on that context
    // (such as an item under test) can receive and answer the call. Blocking here instead would
    // leave both sides waiting until the 10-second timeout.
    while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        pumpMainContext();
    }
    GVariant* result = answer.get();
    if (parameters != nullptr) {
        g_variant_unref(parameters);
    }
    return result;
}

// An item registered as a bus name or as an object path of the caller: its name and path.
std::pair<std::string, std::string> itemAddress(const std::string& item) {
    const std::size_t slash = item.find('/');
    // A plain bus name gets the usual item path; ":1.42/Item" splits into ":1.42" and "/Item".
    if (slash == std::string::npos) {
        return {item, "/StatusNotifierItem"};
    }
    return {item.substr(0, slash), item.substr(slash)};
}

// Parses introspection XML; the error is discarded, so malformed XML gives null.
GDBusNodeInfo* nodeInfo(const char* xml) {
    return g_dbus_node_info_new_for_xml(xml, nullptr);
}

} // namespace

// One bus for the whole test process, started on first use and stopped at static destruction.
PrivateSessionBus& sharedSessionBus() {
    static PrivateSessionBus bus;
    return bus;
}

// Runs at most one ready source of the calling thread's default context without blocking; when
// nothing was ready it sleeps 2 ms, so a loop around it does not spin.
void pumpMainContext() {
    if (!g_main_context_iteration(nullptr, FALSE)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The previous DBUS_SESSION_BUS_ADDRESS is saved so the destructor can put it back.
PrivateSessionBus::PrivateSessionBus() {
    const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    hadPrevious_ = previous != nullptr;
    if (hadPrevious_) {
        previous_ = previous;
    }
    // mkdtemp replaces the X's in place, so the folder name is kept in this array for the later
    // rmdir.
    char folder[] = "/tmp/hl-bus.XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        return;
    }
    const std::string config = std::string(folder) + "/session.conf";
    writeFile(config, kBusConfig);
    int fds[2];
    if (::pipe(fds) != 0) {
        return;
    }
    // The child becomes dbus-daemon, which writes its address to the pipe's write end, passed by
    // number in --print-address; 127 is the exit code when exec fails.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        const std::string print = "--print-address=" + std::to_string(fds[1]);
        const std::string configArg = "--config-file=" + config;
        ::execlp("dbus-daemon", "dbus-daemon", configArg.c_str(), "--nofork", print.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string line;
    char c = 0;
    // Reads the first line byte by byte. It ends at the newline, or at end of file when the daemon
    // did not start, since the parent closed its own write end. If fork failed, pid_ is -1 and
    // nothing is read.
    while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    ::close(fds[0]);
    // The address printed comes from the config's listen element, so the config has been read by
    // then and the file and folder can go.
    std::remove(config.c_str());
    ::rmdir(folder);
    // With no address the environment is left as it was; a daemon that is running is still stopped
    // in the destructor.
    if (line.empty()) {
        return;
    }
    address_ = line;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

// Restores the environment before stopping the daemon, then waits for it so no zombie process
// remains.
PrivateSessionBus::~PrivateSessionBus() {
    if (hadPrevious_) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", previous_.c_str(), 1);
    } else {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

// The watcher --------------------------------------------------------------------------------

struct TestStatusNotifierWatcher::Impl {
    // Reported as IsStatusNotifierHostRegistered, so a test can show the item a tray with or
    // without a host.
    bool hostRegistered = true;
    mutable std::mutex mutex;
    // Registered items in registration order, without duplicates; an object path is stored with
    // the sender's unique name in front.
    std::vector<std::string> items;
    // Revisions from every dbusmenu LayoutUpdated signal seen on the bus, in arrival order.
    std::vector<std::uint32_t> layoutUpdates;
    GDBusNodeInfo* node = nullptr;
    // The destructor resets this first, so the service thread and its callbacks stop before node
    // is freed.
    std::unique_ptr<ServiceThread> service;

    ~Impl() {
        service.reset();
        if (node != nullptr) {
            g_dbus_node_info_unref(node);
        }
    }

    // Runs on the service thread. Only RegisterStatusNotifierItem records anything; every method,
    // RegisterStatusNotifierHost included, gets an empty reply.
    static void call(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*,
                     const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                     gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
            const gchar* name = nullptr;
            g_variant_get(parameters, "(&s)", &name);
            // An object path is prefixed with the caller's unique name so the item can be called
            // back later: sender ":1.7" and "/StatusNotifierItem" give ":1.7/StatusNotifierItem",
            // which itemAddress splits again.
            std::string item = name[0] == '/' ? std::string(sender) + name : std::string(name);
            {
                std::lock_guard<std::mutex> lock(self->mutex);
                bool known = false;
                for (const std::string& seen : self->items) {
                    known = known || seen == item;
                }
                // A repeated registration is not stored twice, but the Registered signal is still
                // emitted for it.
                if (!known) {
                    self->items.push_back(item);
                }
            }
            g_dbus_connection_emit_signal(
                connection, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                "StatusNotifierItemRegistered", g_variant_new("(s)", item.c_str()), nullptr);
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    // Any property name other than the two checked gets the item list, which is how
    // RegisteredStatusNotifierItems is answered.
    static GVariant* property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                              const gchar* name, GError**, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (g_strcmp0(name, "IsStatusNotifierHostRegistered") == 0) {
            return g_variant_new_boolean(self->hostRegistered);
        }
        if (g_strcmp0(name, "ProtocolVersion") == 0) {
            return g_variant_new_int32(0);
        }
        std::lock_guard<std::mutex> lock(self->mutex);
        GVariantBuilder names;
        g_variant_builder_init(&names, G_VARIANT_TYPE("as"));
        for (const std::string& item : self->items) {
            g_variant_builder_add(&names, "s", item.c_str());
        }
        return g_variant_builder_end(&names);
    }

    // Subscribed with no sender or path filter, so it records the revision from every dbusmenu
    // LayoutUpdated on the bus; the parent id is read and dropped.
    static void layoutUpdated(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                              const gchar*, GVariant* parameters, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        guint32 revision = 0;
        gint32 parent = 0;
        g_variant_get(parameters, "(ui)", &revision, &parent);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->layoutUpdates.push_back(revision);
    }

    // The call goes out on the watcher's own connection, so the item sees the watcher's bus name
    // as the caller; an empty path means the item's registered path.
    GVariant* callItem(const std::string& item, const std::string& path,
                       const std::string& interface, const std::string& method,
                       GVariant* parameters, const GVariantType* reply) {
        const auto [name, itemPath] = itemAddress(item);
        return callAway(service ? service->connection() : nullptr, name,
                        path.empty() ? itemPath : path, interface, method, parameters, reply);
    }

    // Returns the unboxed property value, owned by the caller, or null when the call fails.
    GVariant* itemProperty(const std::string& item, const std::string& name) {
        GVariant* reply =
            callItem(item, "", "org.freedesktop.DBus.Properties", "Get",
                     g_variant_new("(ss)", "org.kde.StatusNotifierItem", name.c_str()),
                     G_VARIANT_TYPE("(v)"));
        if (reply == nullptr) {
            return nullptr;
        }
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        g_variant_unref(reply);
        return value;
    }

    // Empty when the Menu property cannot be read.
    std::string menuPath(const std::string& item) {
        GVariant* value = itemProperty(item, "Menu");
        if (value == nullptr) {
            return "";
        }
        std::string path = g_variant_get_string(value, nullptr);
        g_variant_unref(value);
        return path;
    }
};

TestStatusNotifierWatcher::TestStatusNotifierWatcher(bool hostRegistered)
    : impl_(std::make_shared<Impl>()) {
    impl_->hostRegistered = hostRegistered;
    impl_->node = nodeInfo(R"xml(<node>
      <interface name="org.kde.StatusNotifierWatcher">
        <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
        <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
        <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
        <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
        <property name="ProtocolVersion" type="i" access="read"/>
        <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
        <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
        <signal name="StatusNotifierHostRegistered"/>
      </interface></node>)xml");
    // A raw pointer is captured because setup runs inside the ServiceThread constructor, before
    // service is assigned; Impl outlives the thread because its destructor resets service first.
    Impl* impl = impl_.get();
    impl_->service = std::make_unique<ServiceThread>(
        "org.kde.StatusNotifierWatcher", [impl](GDBusConnection* connection) {
            // static so the table outlives the registration; the one table serves every instance,
            // with impl passed as user data.
            static const GDBusInterfaceVTable table = {&Impl::call, &Impl::property, nullptr, {}};
            g_dbus_connection_register_object(connection, "/StatusNotifierWatcher",
                                              impl->node->interfaces[0], &table, impl, nullptr,
                                              nullptr);
            // No sender, path or argument filter, so menus of any item on the bus are recorded.
            g_dbus_connection_signal_subscribe(
                connection, nullptr, "com.canonical.dbusmenu", "LayoutUpdated", nullptr, nullptr,
                G_DBUS_SIGNAL_FLAGS_NONE, &Impl::layoutUpdated, impl, nullptr);
        });
}

TestStatusNotifierWatcher::~TestStatusNotifierWatcher() = default;

bool TestStatusNotifierWatcher::ok() const {
    return impl_->service && impl_->service->ok();
}

std::vector<std::string> TestStatusNotifierWatcher::items() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->items;
}

std::vector<std::uint32_t> TestStatusNotifierWatcher::layoutUpdates() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->layoutUpdates;
}

// Does what a tray host does when it opens the menu: reads the Menu path, sends AboutToShow for
// the root (id 0), then fetches the layout. Any failed step returns the empty list.
std::vector<SeenMenuEntry> TestStatusNotifierWatcher::openMenu(const std::string& item) {
    std::vector<SeenMenuEntry> entries;
    const std::string path = impl_->menuPath(item);
    if (path.empty()) {
        return entries;
    }
    GVariant* shown = impl_->callItem(item, path, "com.canonical.dbusmenu", "AboutToShow",
                                      g_variant_new("(i)", 0), G_VARIANT_TYPE("(b)"));
    if (shown == nullptr) {
        return entries;
    }
    g_variant_unref(shown);
    // Asks for the tree under id 0 with depth -1 and an empty list of property names.
    GVariant* layout =
        impl_->callItem(item, path, "com.canonical.dbusmenu", "GetLayout",
                        g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)),
                        G_VARIANT_TYPE("(u(ia{sv}av))"));
    if (layout == nullptr) {
        return entries;
    }
    // Child 1 of the reply is the root (id, properties, children). Only its direct children become
    // entries; deeper submenu items are not listed.
    GVariant* root = g_variant_get_child_value(layout, 1);
    GVariant* children = g_variant_get_child_value(root, 2);
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
        GVariant* boxed = g_variant_get_child_value(children, i);
        GVariant* child = g_variant_get_variant(boxed);
        SeenMenuEntry entry;
        GVariant* properties = nullptr;
        // The null pointer skips the entry's own children.
        g_variant_get(child, "(i@a{sv}@av)", &entry.id, &properties, nullptr);
        const gchar* text = nullptr;
        if (g_variant_lookup(properties, "label", "&s", &text)) {
            entry.label = text;
        }
        const gchar* type = nullptr;
        entry.separator =
            g_variant_lookup(properties, "type", "&s", &type) && g_strcmp0(type, "separator") == 0;
        g_variant_unref(properties);
        g_variant_unref(child);
        g_variant_unref(boxed);
        entries.push_back(entry);
    }
    g_variant_unref(children);
    g_variant_unref(root);
    g_variant_unref(layout);
    return entries;
}

// ToolTip is read as (icon name, pixmaps, title, text); only the third field, the title, is kept.
std::string TestStatusNotifierWatcher::tooltipTitle(const std::string& item) {
    GVariant* value = impl_->itemProperty(item, "ToolTip");
    if (value == nullptr) {
        return "";
    }
    const gchar* title = nullptr;
    g_variant_get(value, "(&s@a(iiay)&s&s)", nullptr, nullptr, &title, nullptr);
    std::string result = title != nullptr ? title : "";
    g_variant_unref(value);
    return result;
}

// Only the first pixmap is measured, and bytes is the size of its data; with no pixmaps, or no
// property, the default size is returned.
TestStatusNotifierWatcher::PixmapSize TestStatusNotifierWatcher::iconSize(const std::string& item) {
    PixmapSize size;
    GVariant* value = impl_->itemProperty(item, "IconPixmap");
    if (value == nullptr) {
        return size;
    }
    if (g_variant_n_children(value) > 0) {
        GVariant* first = g_variant_get_child_value(value, 0);
        GVariant* bytes = nullptr;
        g_variant_get(first, "(ii@ay)", &size.width, &size.height, &bytes);
        size.bytes = g_variant_get_size(bytes);
        g_variant_unref(bytes);
        g_variant_unref(first);
    }
    g_variant_unref(value);
    return size;
}

// A value that is not a string comes back in GVariant text form, so an int32 5 gives "5".
std::string TestStatusNotifierWatcher::stringProperty(const std::string& item,
                                                      const std::string& name) {
    GVariant* value = impl_->itemProperty(item, name);
    if (value == nullptr) {
        return "";
    }
    std::string text = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)
                           ? g_variant_get_string(value, nullptr)
                           : g_variant_print(value, FALSE);
    g_variant_unref(value);
    return text;
}

// Sends a dbusmenu "clicked" event for entry `id`; true means only that the call got a reply, not
// what the item did with it.
bool TestStatusNotifierWatcher::choose(const std::string& item, int id) {
    const std::string path = impl_->menuPath(item);
    GVariant* reply = impl_->callItem(
        item, path, "com.canonical.dbusmenu", "Event",
        g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u), nullptr);
    if (reply == nullptr) {
        return false;
    }
    g_variant_unref(reply);
    return true;
}

// Asks the item to activate at position (0, 0); true when the call got a reply.
bool TestStatusNotifierWatcher::activate(const std::string& item) {
    GVariant* reply = impl_->callItem(item, "", "org.kde.StatusNotifierItem", "Activate",
                                      g_variant_new("(ii)", 0, 0), nullptr);
    if (reply == nullptr) {
        return false;
    }
    g_variant_unref(reply);
    return true;
}

// The notification service ---------------------------------------------------------------------

struct TestNotificationServer::Impl {
    // Chooses whether GetCapabilities lists "body-markup", so a test can check how the client
    // adapts its body text.
    bool bodyMarkup = false;
    mutable std::mutex mutex;
    std::vector<SeenNotice> notices;
    // Ids start at 1 and grow with every Notify. The replaces value is read but not used, so a
    // replacing notice still gets a new id.
    std::uint32_t nextId = 1;
    GDBusNodeInfo* node = nullptr;
    std::unique_ptr<ServiceThread> service;

    ~Impl() {
        service.reset();
        if (node != nullptr) {
            g_dbus_node_info_unref(node);
        }
    }

    static void call(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                     const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                     gpointer data) {
        auto* self = static_cast<Impl*>(data);
        const std::string name = method;
        if (name == "GetCapabilities") {
            // Null-terminated, as the "^as" conversion expects.
            const gchar* withMarkup[] = {"actions", "body", "body-markup", nullptr};
            const gchar* plain[] = {"actions", "body", nullptr};
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(^as)", self->bodyMarkup ? withMarkup : plain));
        } else if (name == "GetServerInformation") {
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(ssss)", "test", "test", "1", "1.2"));
        } else if (name == "Notify") {
            SeenNotice notice;
            notice.sender = sender != nullptr ? sender : "";
            const gchar *app = nullptr, *icon = nullptr, *title = nullptr, *body = nullptr;
            guint32 replaces = 0;
            GVariantIter* actions = nullptr;
            GVariantIter* hints = nullptr;
            gint32 timeout = 0;
            g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &title, &body,
                          &actions, &hints, &timeout);
            notice.appName = app;
            notice.icon = icon;
            notice.title = title;
            notice.body = body;
            const gchar* key = nullptr;
            const gchar* label = nullptr;
            // Actions arrive flat as key, label, key, label; a trailing key without a label is
            // dropped.
            while (g_variant_iter_next(actions, "&s", &key) &&
                   g_variant_iter_next(actions, "&s", &label)) {
                notice.actions.emplace_back(key, label);
            }
            GVariant* hintValue = nullptr;
            // Each hint is stored as name=value, with the value in GVariant text form: a string
            // hint category "x" becomes category='x'.
            while (g_variant_iter_next(hints, "{&sv}", &key, &hintValue)) {
                gchar* printed = g_variant_print(hintValue, FALSE);
                notice.hints.push_back(std::string(key) + "=" + printed);
                g_free(printed);
                g_variant_unref(hintValue);
            }
            g_variant_iter_free(actions);
            g_variant_iter_free(hints);
            {
                std::lock_guard<std::mutex> lock(self->mutex);
                // The id is assigned under the lock, so ids match the order of the notices list.
                notice.id = self->nextId++;
                self->notices.push_back(notice);
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", notice.id));
        } else {
            // CloseNotification and any other method get an empty reply and change nothing; no
            // NotificationClosed is emitted for them.
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }
};

TestNotificationServer::TestNotificationServer(bool bodyMarkup) : impl_(std::make_shared<Impl>()) {
    impl_->bodyMarkup = bodyMarkup;
    impl_->node = nodeInfo(R"xml(<node>
      <interface name="org.freedesktop.Notifications">
        <method name="GetCapabilities"><arg type="as" direction="out"/></method>
        <method name="Notify">
          <arg type="s" direction="in"/><arg type="u" direction="in"/>
          <arg type="s" direction="in"/><arg type="s" direction="in"/>
          <arg type="s" direction="in"/><arg type="as" direction="in"/>
          <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
          <arg type="u" direction="out"/>
        </method>
        <method name="CloseNotification"><arg type="u" direction="in"/></method>
        <method name="GetServerInformation">
          <arg type="s" direction="out"/><arg type="s" direction="out"/>
          <arg type="s" direction="out"/><arg type="s" direction="out"/>
        </method>
        <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
        <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
      </interface></node>)xml");
    Impl* impl = impl_.get();
    impl_->service = std::make_unique<ServiceThread>(
        "org.freedesktop.Notifications", [impl](GDBusConnection* connection) {
            // No property handler: the interface declares no properties.
            static const GDBusInterfaceVTable table = {&Impl::call, nullptr, nullptr, {}};
            g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications",
                                              impl->node->interfaces[0], &table, impl, nullptr,
                                              nullptr);
        });
}

TestNotificationServer::~TestNotificationServer() = default;

bool TestNotificationServer::ok() const {
    return impl_->service && impl_->service->ok();
}

std::vector<SeenNotice> TestNotificationServer::notices() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->notices;
}

// Emits ActionInvoked and then NotificationClosed (reason value 2) for `id` as broadcasts from the
// service's connection. It then flushes, so both signals are on the wire before it returns. The
// result reflects only the first emission, and the notices list is left unchanged.
bool TestNotificationServer::invoke(std::uint32_t id, const std::string& action) {
    GDBusConnection* connection = impl_->service ? impl_->service->connection() : nullptr;
    if (connection == nullptr) {
        return false;
    }
    const bool sent = g_dbus_connection_emit_signal(
        connection, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "ActionInvoked", g_variant_new("(us)", id, action.c_str()), nullptr);
    g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "NotificationClosed",
                                  g_variant_new("(uu)", id, 2u), nullptr);
    g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    return sent;
}

} // namespace hltest
