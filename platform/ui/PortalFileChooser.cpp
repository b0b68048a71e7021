#include "platform/ui/PortalFileChooser.h"

#include "platform/sys/Localized.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Queue.h"
#include "platform/ui/FileURL.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#ifdef PENTIMO_HAVE_LIBPORTAL
#include <gio/gio.h>
#include <libportal/portal.h>
#endif

namespace ui {

namespace {

using Outcome = PortalFileChooser::Outcome;

std::atomic<bool> roadOn{false};

// The threads asking the portal, so that waitForRequests can join them.
// At exit a chooser may still be open: its thread is left to the end of
// the process.
struct Requests {
    std::mutex mutex;
    std::vector<std::thread> threads;
    ~Requests() {
        for (auto& thread : threads)
            thread.detach();
    }
};
Requests& requests() {
    static Requests r;
    return r;
}

// A session bus we may connect to without starting one: its address in the
// environment, or the user's bus socket. (GLib would otherwise launch a bus
// of its own for the X display.)
bool sessionBusKnown() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') return false;
    std::error_code ec;
    return std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec);
}

#ifdef PENTIMO_HAVE_LIBPORTAL

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

// A request still out: the context its thread asks from, and what gives it
// up. Listed from the moment it is made, so that giving it up never misses
// one whose thread has not started yet, until its thread has finished.
struct Outstanding {
    GMainContext* context = nullptr;
    GCancellable* cancellable = nullptr;
};
std::mutex outstandingMutex;
std::vector<Outstanding> outstanding;

Outstanding openRequest() {
    const Outstanding request{g_main_context_new(), g_cancellable_new()};
    std::lock_guard lock(outstandingMutex);
    outstanding.push_back(request);
    return request;
}

void closeRequest(const Outstanding& request) {
    {
        std::lock_guard lock(outstandingMutex);
        std::erase_if(outstanding,
                      [&](const Outstanding& o) { return o.cancellable == request.cancellable; });
    }
    g_object_unref(request.cancellable);
    g_main_context_unref(request.context);
}

// Run by the asking thread's own loop: the portal's library expects its
// cancellation on the thread it asks from.
gboolean cancelNow(gpointer cancellable) {
    g_cancellable_cancel(static_cast<GCancellable*>(cancellable));
    return G_SOURCE_REMOVE;
}

GVariant* askBus(GDBusConnection* bus, const char* method, GVariant* arguments,
                 const char* replyType) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
        arguments, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE,
        PortalFileChooser::kBusAnswerTimeoutMs, nullptr, &error);
    if (!reply) {
        sys::logf("The session bus did not answer %s: %s", method, error->message);
        g_error_free(error);
    }
    return reply;
}

// A portal runs, or the bus can start one.
bool portalOnBus(GDBusConnection* bus) {
    if (GVariant* owned = askBus(bus, "NameHasOwner", g_variant_new("(s)", kPortalName), "(b)")) {
        gboolean has = FALSE;
        g_variant_get(owned, "(b)", &has);
        g_variant_unref(owned);
        if (has) return true;
    }
    GVariant* names = askBus(bus, "ListActivatableNames", nullptr, "(as)");
    if (!names) return false;
    bool found = false;
    GVariantIter* iter = nullptr;
    g_variant_get(names, "(as)", &iter);
    const gchar* name = nullptr;
    while (g_variant_iter_next(iter, "&s", &name))
        found = found || std::strcmp(name, kPortalName) == 0;
    g_variant_iter_free(iter);
    g_variant_unref(names);
    return found;
}

// Whether the portal answers at all. One the bus only knows how to start
// is started by this call; a portal that is started but never speaks
// would otherwise hold the picture back for GLib's 25 seconds, waiting for
// the chooser it was asked for.
bool portalAnswers(GDBusConnection* bus) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.freedesktop.portal.FileChooser", "version"),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, PortalFileChooser::kAnswerTimeoutMs, nullptr,
        &error);
    if (!reply) {
        sys::logf("The desktop portal did not answer: %s", error->message);
        g_error_free(error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

void deliver(const PortalFileChooser::Handler& handler, Outcome outcome,
             std::vector<std::filesystem::path> paths) {
    sys::Queue::main().async([handler, outcome, paths = std::move(paths)] {
        if (handler) handler(outcome, paths);
    });
}

struct Asking {
    GMainLoop* loop = nullptr;
    Outcome outcome = Outcome::Unavailable;
    std::vector<std::filesystem::path> paths;
};

void answered(GObject* source, GAsyncResult* result, gpointer data) {
    auto* asking = static_cast<Asking*>(data);
    GError* error = nullptr;
    if (GVariant* answer = xdp_portal_open_file_finish(XDP_PORTAL(source), result, &error)) {
        const gchar** uris = nullptr;
        if (g_variant_lookup(answer, "uris", "^a&s", &uris)) {
            for (const gchar** uri = uris; *uri; ++uri)
                if (auto path = pathForFileURL(*uri)) asking->paths.push_back(*path);
            g_free(uris);
        }
        g_variant_unref(answer);
        asking->outcome = asking->paths.empty() ? Outcome::Cancelled : Outcome::Chosen;
    } else {
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        if (!cancelled) sys::logf("The desktop's file chooser failed: %s", error->message);
        asking->outcome = cancelled ? Outcome::Cancelled : Outcome::Failed;
        g_error_free(error);
    }
    g_main_loop_quit(asking->loop);
}

struct Connecting {
    GMainLoop* loop = nullptr;
    GCancellable* cancellable = nullptr;
    GDBusConnection* bus = nullptr;
};

void connected(GObject*, GAsyncResult* result, gpointer data) {
    auto* connecting = static_cast<Connecting*>(data);
    GError* error = nullptr;
    connecting->bus = g_bus_get_finish(result, &error);
    if (!connecting->bus) {
        sys::logf("No session bus for the desktop's file chooser: %s", error->message);
        g_error_free(error);
    }
    g_main_loop_quit(connecting->loop);
}

gboolean connectingTooLong(gpointer data) {
    g_cancellable_cancel(static_cast<Connecting*>(data)->cancellable);
    return G_SOURCE_REMOVE;
}

// The session bus, or nothing when it does not accept us in time (a bus
// that hangs would otherwise hold the picker back for GLib's 25 seconds).
GDBusConnection* connectWithin(GMainContext* context, unsigned milliseconds) {
    Connecting connecting;
    connecting.loop = g_main_loop_new(context, FALSE);
    connecting.cancellable = g_cancellable_new();
    GSource* timer = g_timeout_source_new(milliseconds);
    g_source_set_callback(timer, connectingTooLong, &connecting, nullptr);
    g_source_attach(timer, context);
    g_bus_get(G_BUS_TYPE_SESSION, connecting.cancellable, connected, &connecting);
    g_main_loop_run(connecting.loop);
    g_source_destroy(timer);
    g_source_unref(timer);
    g_object_unref(connecting.cancellable);
    g_main_loop_unref(connecting.loop);
    return connecting.bus;
}

// The portal's answers come to `context`, the thread's default. A request
// given up (cancelRequests) before the chooser is asked for asks nothing
// more; one given up later has the desktop close its chooser.
Asking askChooser(GMainContext* context, GCancellable* cancellable, const std::string& title) {
    Asking asking;
    GDBusConnection* bus = connectWithin(context, PortalFileChooser::kConnectTimeoutMs);
    if (!bus) return asking;
    // GLib's shared connection would end the program when the bus goes.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    if (g_cancellable_is_cancelled(cancellable)) {
        asking.outcome = Outcome::Cancelled;
    } else if (!portalOnBus(bus)) {
        // No portal: our own picker, as without a bus.
    } else if (!portalAnswers(bus)) {
        asking.outcome = Outcome::Failed;
    } else if (g_cancellable_is_cancelled(cancellable)) {
        asking.outcome = Outcome::Cancelled;
    } else {
        asking.loop = g_main_loop_new(context, FALSE);
        XdpPortal* portal = xdp_portal_new();
        const std::string images = sys::localized("Images");
        GVariant* filters = g_variant_new_parsed(
            "[(%s, [(uint32 1, 'image/png'), (uint32 1, 'image/jpeg')])]", images.c_str());
        xdp_portal_open_file(portal, nullptr, title.c_str(), filters, nullptr, nullptr,
                             XDP_OPEN_FILE_FLAG_NONE, cancellable, answered, &asking);
        g_main_loop_run(asking.loop);
        g_main_loop_unref(asking.loop);
        g_object_unref(portal);
        // A chooser given up is closed by a message sent on the way out:
        // sent before the connection may go with the last of its users.
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    g_object_unref(bus);
    return asking;
}

// On a thread of its own, with the request's GLib main context as its
// default.
Asking askPortal(const Outstanding& request, const std::string& title) {
    g_main_context_push_thread_default(request.context);
    Asking asking = askChooser(request.context, request.cancellable, title);
    g_main_context_pop_thread_default(request.context);
    return asking;
}

#endif

} // namespace

void PortalFileChooser::setEnabled(bool enabled) { roadOn = enabled; }

bool PortalFileChooser::isEnabled() { return roadOn.load(); }

bool PortalFileChooser::isBuiltIn() {
#ifdef PENTIMO_HAVE_LIBPORTAL
    return true;
#else
    return false;
#endif
}

bool PortalFileChooser::willAsk() { return isEnabled() && isBuiltIn() && sessionBusKnown(); }

void PortalFileChooser::choosePicture(const std::string& title, Handler handler) {
    if (!willAsk()) {
        if (handler) handler(Outcome::Unavailable, {});
        return;
    }
#ifdef PENTIMO_HAVE_LIBPORTAL
    const Outstanding request = openRequest();
    std::lock_guard lock(requests().mutex);
    requests().threads.emplace_back([request, title, handler = std::move(handler)] {
        Asking asking = askPortal(request, title);
        closeRequest(request);
        deliver(handler, asking.outcome, std::move(asking.paths));
    });
#endif
}

void PortalFileChooser::cancelRequests() {
#ifdef PENTIMO_HAVE_LIBPORTAL
    std::lock_guard lock(outstandingMutex);
    for (const Outstanding& request : outstanding) {
        GSource* cancel = g_idle_source_new();
        // Before anything else the loop has ready: a request not yet past
        // its connection then asks nothing more.
        g_source_set_priority(cancel, G_PRIORITY_HIGH);
        g_source_set_callback(cancel, cancelNow, g_object_ref(request.cancellable), g_object_unref);
        g_source_attach(cancel, request.context);
        g_source_unref(cancel);
    }
#endif
}

void PortalFileChooser::waitForRequests() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(requests().mutex);
        threads.swap(requests().threads);
    }
    for (auto& thread : threads)
        thread.join();
}

} // namespace ui
