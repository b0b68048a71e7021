#include "platform/ui/testing/StandInPortal.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#ifdef PENTIMO_HAVE_LIBPORTAL
#include <gio/gio.h>
#endif

namespace ui::testing {

#ifdef PENTIMO_HAVE_LIBPORTAL

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRequestPrefix = "/org/freedesktop/portal/desktop/request/";
// Returned by chooserProperty as the interface's version property.
constexpr guint32 kChooserVersion = 3;

// Parsed into a GDBusNodeInfo once per Serving, and only its first interface is registered;
// OpenFile's in-arguments are (s, s, a{sv}), and chooserCalled reads the options dictionary as
// child 2.
constexpr const char* kChooserXml =
    "<node><interface name='org.freedesktop.portal.FileChooser'>"
    "<method name='OpenFile'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
    "<property name='version' type='u' access='read'/>"
    "</interface></node>";
// Registered once per taken request; only Close is acted on, and the Response signal is never
// emitted here, so no request ever gets an answer.
constexpr const char* kRequestXml = "<node><interface name='org.freedesktop.portal.Request'>"
                                    "<method name='Close'/>"
                                    "<signal name='Response'><arg type='u'/><arg type='a{sv}'/>"
                                    "</signal></interface></node>";

} // namespace

// State shared by the test thread and the serving thread; the context, loop and parsed interfaces
// are built with the object, while bus is set and used only on the serving thread.
struct StandInPortal::Serving {
    std::string address;
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GDBusNodeInfo* chooser = g_dbus_node_info_new_for_xml(kChooserXml, nullptr);
    GDBusNodeInfo* request = g_dbus_node_info_new_for_xml(kRequestXml, nullptr);
    GDBusConnection* bus = nullptr;
    // Guards asked and closed, which the serving thread writes and the test thread reads; started
    // is written only by the constructor, after the promise resolves.
    mutable std::mutex mutex;
    mutable std::condition_variable counted;
    int asked = 0;
    int closed = 0;
    bool started = false;
    std::thread thread;

    // The bus is not released here because serve has already closed and released it before the
    // thread ends.
    ~Serving() {
        g_dbus_node_info_unref(request);
        g_dbus_node_info_unref(chooser);
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    // Notifies after the lock is released, so a woken waiter can take the mutex at once.
    void count(int& counter) {
        {
            std::lock_guard lock(mutex);
            ++counter;
        }
        counted.notify_all();
    }
    int read(const int& counter) const {
        std::lock_guard lock(mutex);
        return counter;
    }
    // wait_for with a predicate returns the predicate's last value: true as soon as counter
    // reaches count (at once if it already has), false only if the time runs out first.
    bool waitFor(const int& counter, int count, double seconds) const {
        std::unique_lock lock(mutex);
        return counted.wait_for(lock, std::chrono::duration<double>(seconds),
                                [&] { return counter >= count; });
    }

    // Where the asker waits for the answer to a request: the path the
    // portal's rules make of the asker's bus name and its token.
    static std::string requestPath(const gchar* sender, GVariant* options) {
        // For example, sender ":1.42" becomes "1_42", and with token "t7" the path is
        // ".../request/1_42/t7"; a name without a leading colon is kept as given, and a null
        // sender gives an empty name.
        std::string name = sender && *sender == ':' ? sender + 1 : (sender ? sender : "");
        for (char& c : name)
            if (c == '.') c = '_';
        const gchar* token = nullptr;
        std::string path = kRequestPrefix + name + "/";
        // "&s" borrows the token from options without copying, so the path is built before the
        // caller unrefs options.
        if (g_variant_lookup(options, "handle_token", "&s", &token)) return path + token;
        return path + "standin";
    }

    static void requestCalled(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                              const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                              gpointer data) {
        auto* self = static_cast<Serving*>(data);
        // Every method on a request object gets an empty success reply, but only Close is counted.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        if (g_strcmp0(method, "Close") == 0) self->count(self->closed);
    }

    // A chooser request is taken (its handle returned) and never answered.
    static void chooserCalled(GDBusConnection* connection, const gchar* sender, const gchar*,
                              const gchar*, const gchar* method, GVariant* parameters,
                              GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<Serving*>(data);
        if (g_strcmp0(method, "OpenFile") != 0) {
            g_dbus_method_invocation_return_dbus_error(
                invocation, "org.freedesktop.DBus.Error.UnknownMethod", "not served here");
            return;
        }
        // get_child_value returns a new reference, so it is released once the path has been built.
        GVariant* options = g_variant_get_child_value(parameters, 2);
        const std::string path = requestPath(sender, options);
        g_variant_unref(options);
        // Static, because GDBus keeps this table's address for as long as the registration lives;
        // the registration's result is not checked, so a request at an already-registered path
        // still gets its handle returned and counted.
        static const GDBusInterfaceVTable requestTable{requestCalled, nullptr, nullptr, {}};
        g_dbus_connection_register_object(connection, path.c_str(), self->request->interfaces[0],
                                          &requestTable, self, nullptr, nullptr);
        // The reply is queued before the count rises, so a test woken by the count knows the
        // handle was sent.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
        self->count(self->asked);
    }

    static GVariant* chooserProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                     const gchar* name, GError** error, gpointer) {
        // Only version is readable; any other name gets UnknownProperty.
        if (g_strcmp0(name, "version") == 0) return g_variant_new_uint32(kChooserVersion);
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
        return nullptr;
    }

    // On the serving thread: connects, takes the portal's name, and serves
    // until the loop is quit.
    void serve(std::promise<bool>& ready) {
        // Making the context thread-default here means the connection's handlers dispatch on this
        // loop rather than the global default; it is popped once serving ends.
        g_main_context_push_thread_default(context);
        GError* error = nullptr;
        // MESSAGE_BUS_CONNECTION makes GDBus say Hello, so the connection gets a unique name and
        // can then own a well-known one.
        bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        bool ok = bus != nullptr;
        if (ok) {
            static const GDBusInterfaceVTable chooserTable{
                chooserCalled, chooserProperty, nullptr, {}};
            ok = g_dbus_connection_register_object(bus, kPortalPath, chooser->interfaces[0],
                                                   &chooserTable, this, nullptr, &error) != 0;
        }
        if (ok) {
            // By the D-Bus specification, flag 4 means "do not queue" and reply 1 means "primary
            // owner"; an owned name or a failed call leaves answer at 0 or another code, so ok
            // turns false.
            constexpr guint32 kDoNotQueue = 4, kPrimaryOwner = 1;
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", kPortalName, kDoNotQueue),
                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
            guint32 answer = 0;
            if (reply) {
                g_variant_get(reply, "(u)", &answer);
                g_variant_unref(reply);
            }
            ok = answer == kPrimaryOwner;
        }
        if (error) g_error_free(error);
        // ready is touched only up to here, while the constructor is still blocked on its future;
        // after a failure the loop never runs and the connection closes at once.
        ready.set_value(ok);
        // Runs until the idle source attached by the destructor quits it.
        if (ok) g_main_loop_run(loop);
        if (bus) {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_main_context_pop_thread_default(context);
    }
};

bool StandInPortal::available() { return true; }

// serving_ is always created, so the destructor and the accessors can dereference it even when no
// thread was started.
StandInPortal::StandInPortal(const PrivateSessionBus& bus) : serving_(std::make_unique<Serving>()) {
    // With no bus, no thread is started: started() stays false and the destructor returns at once
    // because the thread is not joinable.
    if (!bus.started()) return;
    serving_->address = bus.address();
    std::promise<bool> ready;
    auto answered = ready.get_future();
    serving_->thread = std::thread([this, &ready] { serving_->serve(ready); });
    // Blocks until serve has connected and asked for the name, or has failed.
    serving_->started = answered.get();
}

StandInPortal::~StandInPortal() {
    if (!serving_->thread.joinable()) return;
    // Quit from the loop itself: a quit before the loop runs would be lost.
    GSource* quit = g_idle_source_new();
    // The callback gets the loop as its data and returns G_SOURCE_REMOVE so it runs once; if serve
    // failed, its thread has already ended and the join below returns without it ever running.
    g_source_set_callback(
        quit,
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        serving_->loop, nullptr);
    // Attaching wakes the serving context, and the context keeps its own reference, so ours is
    // dropped at once.
    g_source_attach(quit, serving_->context);
    g_source_unref(quit);
    // serving_ is freed after this body, once the thread can no longer touch it.
    serving_->thread.join();
}

bool StandInPortal::started() const { return serving_->started; }
int StandInPortal::chooserRequests() const { return serving_->read(serving_->asked); }
int StandInPortal::closedRequests() const { return serving_->read(serving_->closed); }
bool StandInPortal::waitForChooserRequests(int count, double seconds) const {
    return serving_->waitFor(serving_->asked, count, seconds);
}
bool StandInPortal::waitForClosedRequests(int count, double seconds) const {
    return serving_->waitFor(serving_->closed, count, seconds);
}

#else

// Without libportal there is nothing to serve, and serving_ stays null; no method below
// dereferences it.
struct StandInPortal::Serving {};

bool StandInPortal::available() { return false; }
StandInPortal::StandInPortal(const PrivateSessionBus&) {}
StandInPortal::~StandInPortal() = default;
bool StandInPortal::started() const { return false; }
int StandInPortal::chooserRequests() const { return 0; }
int StandInPortal::closedRequests() const { return 0; }
bool StandInPortal::waitForChooserRequests(int, double) const { return false; }
bool StandInPortal::waitForClosedRequests(int, double) const { return false; }

#endif

} // namespace ui::testing
