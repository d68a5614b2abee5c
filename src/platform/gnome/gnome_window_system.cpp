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

GVariant* call(GDBusConnection* c, const char* method, GVariant* args, const char* reply_type) {
  GError* error = nullptr;
  GVariant* r = g_dbus_connection_call_sync(
      c, kShell, kPath, kInterface, method, args, G_VARIANT_TYPE(reply_type),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kAnswerWaitMs, nullptr, &error);
  g_clear_error(&error);
  return r;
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
  if (!bus_) bus_ = open_session_bus(address_);
  return bus_;
}

std::optional<std::vector<GnomeWindowSystem::Listed>> GnomeWindowSystem::list() {
  GDBusConnection* c = bus();
  if (!c) return std::nullopt;
  GVariant* r = call(c, "List", nullptr, "(a(ts))");
  if (!r) return std::nullopt;
  std::vector<Listed> windows;
  GVariantIter* iter = nullptr;
  g_variant_get(r, "(a(ts))", &iter);
  guint64 id = 0;
  const gchar* title = nullptr;
  while (g_variant_iter_next(iter, "(t&s)", &id, &title)) windows.push_back({id, title});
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
    windows.push_back({w.id, window_title_from_utf8(w.title)});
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
