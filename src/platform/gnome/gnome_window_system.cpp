#include "platform/gnome/gnome_window_system.h"

#include <gio/gio.h>

#include "platform/gio/session_bus.h"
#include "platform/gone_by_listing.h"
#include "platform/window_title.h"

namespace zorvek {

namespace {

constexpr const char* kShell = "org.gnome.Shell";
constexpr const char* kPath = "/org/zorvek/Windows";
constexpr const char* kInterface = "org.zorvek.Windows";
// The shell answers in milliseconds; one that does not answer in this time is hung, and the
// program must not hang with it.
constexpr int kAnswerWaitMs = 2000;

// The reply, or null when the call failed; `unknown_method` tells a failure because the object
// there has no such method (an extension older than the method, or none).
GVariant* call(GDBusConnection* c, const char* method, GVariant* args, const char* reply_type,
               bool* unknown_method = nullptr) {
  GError* error = nullptr;
  GVariant* r = g_dbus_connection_call_sync(
      c, kShell, kPath, kInterface, method, args, G_VARIANT_TYPE(reply_type),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kAnswerWaitMs, nullptr, &error);
  if (unknown_method)
    *unknown_method = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
  g_clear_error(&error);
  return r;
}

// The extension answers only a connection that owns a name under org.zorvek.Zorvek: this one takes
// a name made from its own unique name, so that every connection of every copy has its own.
void claim_zorvek_name(GDBusConnection* c) {
  std::string name = "org.zorvek.Zorvek.Windows.";
  for (const char* p = g_dbus_connection_get_unique_name(c); p && *p; ++p) {
    name += (*p == ':' || *p == '.') ? '_' : *p;
  }
  constexpr guint32 kDoNotQueue = 4;
  GVariant* r = g_dbus_connection_call_sync(
      c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", name.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, kAnswerWaitMs, nullptr, nullptr);
  // Without it an extension from an older Zorvek still answers; the new one says why it refuses.
  if (r) g_variant_unref(r);
}

}  // namespace

GnomeWindowSystem::GnomeWindowSystem(std::string bus_address) : address_(std::move(bus_address)) {}

GnomeWindowSystem::~GnomeWindowSystem() {
  if (bus_) {
    g_dbus_connection_close_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
  }
}

GDBusConnection* GnomeWindowSystem::bus() {
  if (!bus_) {
    bus_ = open_session_bus(address_);
    if (bus_) claim_zorvek_name(bus_);
  }
  return bus_;
}

std::optional<std::vector<GnomeWindowSystem::Listed>> GnomeWindowSystem::list() {
  GDBusConnection* c = bus();
  if (!c) return std::nullopt;
  GVariant* r = nullptr;
  if (!older_extension_) {
    bool unknown_method = false;
    r = call(c, "ListWithPid", nullptr, "(a(txs))", &unknown_method);
    // Anything but a missing method (no shell, no extension, no answer) is no answer at all.
    if (!r && !unknown_method) return std::nullopt;
  }
  const bool with_pid = r != nullptr;
  if (!r) {
    r = call(c, "List", nullptr, "(a(ts))");
    if (!r) return std::nullopt;
    // The method was missing while the extension answers: it is one from an older Zorvek, and
    // stays so while the shell runs. A disabled extension (the screen locked) answers neither.
    older_extension_ = true;
  }
  std::vector<Listed> windows;
  GVariantIter* iter = nullptr;
  g_variant_get(r, with_pid ? "(a(txs))" : "(a(ts))", &iter);
  while (GVariant* item = g_variant_iter_next_value(iter)) {
    guint64 id = 0;
    gint64 pid = 0;
    const gchar* title = nullptr;
    if (with_pid) {
      g_variant_get(item, "(tx&s)", &id, &pid, &title);
    } else {
      g_variant_get(item, "(t&s)", &id, &title);
    }
    windows.push_back({id, title, pid > 0 ? pid : 0});
    g_variant_unref(item);
  }
  g_variant_iter_free(iter);
  g_variant_unref(r);
  return windows;
}

bool GnomeWindowSystem::available() {
  return list().has_value();
}

std::vector<TopLevelWindow> GnomeWindowSystem::top_level_windows() {
  std::vector<TopLevelWindow> windows;
  for (const Listed& w : list().value_or(std::vector<Listed>{})) {
    windows.push_back({w.id, window_title_from_utf8(w.title), {}, w.pid});
  }
  return windows;
}

bool GnomeWindowSystem::request_close(WindowId id) {
  GDBusConnection* c = bus();
  if (!c) return false;
  GVariant* r = call(c, "Close", g_variant_new("(t)", static_cast<guint64>(id)), "(b)");
  if (!r) return false;
  gboolean asked = FALSE;
  g_variant_get(r, "(b)", &asked);
  g_variant_unref(r);
  return asked;
}

std::vector<WindowId> GnomeWindowSystem::gone_windows(const std::vector<WindowId>& ids,
                                                      std::chrono::milliseconds timeout) {
  return gone_by_listing(ids, timeout, [&]() -> std::optional<std::vector<WindowId>> {
    const auto listed = list();
    if (!listed) return std::nullopt;
    std::vector<WindowId> open;
    for (const Listed& w : *listed) open.push_back(w.id);
    return open;
  });
}

}  // namespace zorvek
