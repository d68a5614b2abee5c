#include "platform/kwin/kwin_window_system.h"

#include <gio/gio.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>

#include "platform/gio/session_bus.h"
#include "platform/gone_by_listing.h"
#include "platform/window_title.h"

namespace zorvek {

namespace {

constexpr const char* kKWin = "org.kde.KWin";
// Where the scripts call this program back.
constexpr const char* kReplyPath = "/org/zorvek/KWin";
constexpr const char* kReplyInterface = "org.zorvek.KWin";

// The longest KWin gets to answer a call or to run a script: it answers in milliseconds; a KWin
// that does not answer in this time is hung, and the program must not hang with it.
constexpr std::chrono::milliseconds kAnswerWait{2000};

// The longest answer taken from a script: far more than the captions of any desktop's windows,
// percent-encoded, and still small enough to hold.
constexpr std::size_t kLongestAnswer = 4u << 20;

// A token nobody can guess, so that only the script handed it can answer under it; empty when
// the system gives no random bytes.
std::string random_token() {
  unsigned char bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    got += static_cast<std::size_t>(n);
  }
  static const char digits[] = "0123456789abcdef";
  std::string token;
  for (const unsigned char b : bytes) {
    token += digits[b >> 4];
    token += digits[b & 15];
  }
  return token;
}

// A JavaScript string literal holding text.
std::string js_string(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// The windows of either Plasma: windowList() in 6, clientList() in 5. A field travels
// percent-encoded, fields apart by spaces, so that any caption arrives whole in one string.
constexpr const char* kPrelude = R"js(
var zorvekWindows = typeof workspace.windowList === "function" ? workspace.windowList()
                                                               : workspace.clientList();
function zorvekReply(method, text) {
  callDBus(ZORVEK_REPLY_TO, "/org/zorvek/KWin", "org.zorvek.KWin", method, ZORVEK_TOKEN, text);
}
)js";

constexpr const char* kListBody = R"js(
(function () {
  var stacking = workspace.stackingOrder;  // bottom to top, where KWin offers it
  var fields = [];
  for (var i = 0; i < zorvekWindows.length; ++i) {
    var w = zorvekWindows[i];
    if (!(w.normalWindow || w.dialog || w.utility)) continue;
    var place = w.stackingOrder;
    if (place === undefined && stacking) place = stacking.indexOf(w);
    if (place === undefined) place = i;
    fields.push(encodeURIComponent(String(w.internalId)), String(place),
                encodeURIComponent(String(w.caption)), String(w.pid));
  }
  zorvekReply("Windows", fields.join(" "));
})();
)js";

constexpr const char* kCloseBody = R"js(
(function () {
  for (var i = 0; i < zorvekWindows.length; ++i) {
    var w = zorvekWindows[i];
    if (String(w.internalId) !== ZORVEK_UUID) continue;
    if (w.closeable === false) break;
    w.closeWindow();
    zorvekReply("Closed", "1");
    return;
  }
  zorvekReply("Closed", "0");
})();
)js";

std::string percent_decoded(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const std::string hex(s.substr(i + 1, 2));
      char* end = nullptr;
      const long value = std::strtol(hex.c_str(), &end, 16);
      if (end == hex.c_str() + 2) {
        out += static_cast<char>(value);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::vector<std::string> split(std::string_view s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= s.size() && !s.empty()) {
    const std::size_t end = std::min(s.find(' ', start), s.size());
    out.emplace_back(s.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

struct KWinWindowSystem::Bus {
  GDBusConnection* c = nullptr;
  guint filter = 0;
  std::string name;  // this connection's unique name, where scripts reply
  std::mutex m;
  std::condition_variable arrived;
  // Answers are taken only from KWin's own connection, under a token asked for and not yet
  // answered: no other program of the session can hand this one a list of windows.
  std::string kwin;                            // the unique name of org.kde.KWin's owner
  std::set<std::string> asked;                 // tokens of the scripts running now
  std::map<std::string, std::string> replies;  // text by token
  unsigned long scripts = 0;

  Bus() = default;
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;
  ~Bus() {
    if (!c) return;
    if (filter) g_dbus_connection_remove_filter(c, filter);
    g_dbus_connection_close_sync(c, nullptr, nullptr);
    g_object_unref(c);
  }

  bool open(const std::string& address) {
    c = open_session_bus(address);
    if (!c) return false;
    name = g_dbus_connection_get_unique_name(c);
    filter = g_dbus_connection_add_filter(c, &Bus::on_message, this, nullptr);
    return true;
  }

  // The scripts' calls are taken as they come in, on GDBus's own thread, without a main loop:
  // the program's event loop never has to run for them.
  static GDBusMessage* on_message(GDBusConnection* c, GDBusMessage* message, gboolean incoming,
                                  gpointer data) {
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL ||
        g_strcmp0(g_dbus_message_get_path(message), kReplyPath) != 0 ||
        g_strcmp0(g_dbus_message_get_interface(message), kReplyInterface) != 0) {
      return message;
    }
    auto* self = static_cast<Bus*>(data);
    bool from_kwin = false;
    GVariant* body = g_dbus_message_get_body(message);
    {
      std::lock_guard lock(self->m);
      from_kwin = !self->kwin.empty() && self->kwin == g_dbus_message_get_sender(message);
      if (from_kwin && body && g_variant_is_of_type(body, G_VARIANT_TYPE("(ss)"))) {
        const gchar* token = nullptr;
        const gchar* text = nullptr;
        g_variant_get(body, "(&s&s)", &token, &text);
        if (self->asked.contains(token) && !self->replies.contains(token) &&
            std::strlen(text) <= kLongestAnswer) {
          self->replies.emplace(token, text);
        }
      }
    }
    self->arrived.notify_all();
    GDBusMessage* reply =
        from_kwin ? g_dbus_message_new_method_reply(message)
                  : g_dbus_message_new_method_error_literal(
                        message, "org.freedesktop.DBus.Error.AccessDenied", "only KWin answers");
    g_dbus_connection_send_message(c, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(reply);
    g_object_unref(message);
    return nullptr;
  }

  GVariant* call(const char* path, const char* interface, const char* method, GVariant* args) {
    GError* error = nullptr;
    GVariant* r = g_dbus_connection_call_sync(
        c, kKWin, path, interface, method, args, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
        static_cast<int>(kAnswerWait.count()), nullptr, &error);
    g_clear_error(&error);
    return r;
  }

  // Who owns org.kde.KWin now: a KWin started again since the last script has a new name.
  bool find_kwin() {
    GVariant* r = g_dbus_connection_call_sync(
        c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
        g_variant_new("(s)", kKWin), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
        static_cast<int>(kAnswerWait.count()), nullptr, nullptr);
    if (!r) return false;
    const gchar* owner = nullptr;
    g_variant_get(r, "(&s)", &owner);
    {
      std::lock_guard lock(m);
      kwin = owner;
    }
    g_variant_unref(r);
    return true;
  }

  // Loads the script made by source for a fresh token, runs it, and returns the text it replied.
  std::optional<std::string> run(const std::function<std::string(const std::string&)>& source) {
    const std::string token = random_token();
    if (token.empty() || !find_kwin()) return std::nullopt;
    {
      std::lock_guard lock(m);
      asked.insert(token);
    }
    auto text = run(source(token), token);
    std::lock_guard lock(m);
    asked.erase(token);
    replies.erase(token);
    return text;
  }

  std::optional<std::string> run(const std::string& source, const std::string& token) {
    const char* dir = g_get_user_runtime_dir();
    std::string file = std::string(dir && *dir ? dir : "/tmp") + "/zorvek-kwin-XXXXXX.js";
    const int fd = mkstemps(file.data(), 3);
    if (fd < 0) return std::nullopt;
    const bool written =
        write(fd, source.data(), source.size()) == static_cast<ssize_t>(source.size());
    close(fd);
    std::optional<std::string> text;
    // Named by a count, not by the token, which stays between this program and its script.
    const std::string plugin =
        "zorvek-" + std::to_string(getpid()) + "-" + std::to_string(++scripts);
    if (written) {
      if (GVariant* r = call("/Scripting", "org.kde.kwin.Scripting", "loadScript",
                             g_variant_new("(ss)", file.c_str(), plugin.c_str()))) {
        gint32 id = -1;
        if (g_variant_is_of_type(r, G_VARIANT_TYPE("(i)"))) g_variant_get(r, "(i)", &id);
        g_variant_unref(r);
        // Plasma 5.27 and 6 put the loaded script at /Scripting/ScriptN, older ones at /N.
        bool ran = false;
        for (const std::string& path :
             {"/Scripting/Script" + std::to_string(id), "/" + std::to_string(id)}) {
          if (id < 0 || ran) break;
          if (GVariant* ok = call(path.c_str(), "org.kde.kwin.Script", "run", nullptr)) {
            g_variant_unref(ok);
            ran = true;
          }
        }
        if (ran) text = wait_for(token);
        if (GVariant* gone = call("/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                                  g_variant_new("(s)", plugin.c_str()))) {
          g_variant_unref(gone);
        }
      }
    }
    unlink(file.c_str());
    return text;
  }

  std::optional<std::string> wait_for(const std::string& token) {
    std::unique_lock lock(m);
    if (!arrived.wait_for(lock, kAnswerWait, [&] { return replies.contains(token); })) {
      return std::nullopt;
    }
    return std::move(replies[token]);
  }
};

KWinWindowSystem::KWinWindowSystem(std::string bus_address, std::string prelude)
    : address_(std::move(bus_address)), prelude_(std::move(prelude)) {}

KWinWindowSystem::~KWinWindowSystem() = default;

std::string KWinWindowSystem::script(const std::string& reply_to, const std::string& token,
                                     const char* body, const std::string& uuid) const {
  return prelude_ + "\nvar ZORVEK_REPLY_TO = " + js_string(reply_to) +
         ";\nvar ZORVEK_TOKEN = " + js_string(token) + ";\nvar ZORVEK_UUID = " + js_string(uuid) +
         ";\n" + kPrelude + body;
}

KWinWindowSystem::Bus* KWinWindowSystem::bus() {
  if (!bus_) {
    auto b = std::make_unique<Bus>();
    if (!b->open(address_)) return nullptr;
    bus_ = std::move(b);
  }
  return bus_.get();
}

WindowId KWinWindowSystem::id_for(const std::string& uuid) {
  const auto [it, added] = ids_.emplace(uuid, next_id_);
  if (added) uuids_.emplace(next_id_++, uuid);
  return it->second;
}

std::optional<std::vector<KWinWindowSystem::Listed>> KWinWindowSystem::list() {
  Bus* b = bus();
  if (!b) return std::nullopt;
  const auto text =
      b->run([&](const std::string& token) { return script(b->name, token, kListBody); });
  if (!text) return std::nullopt;
  struct Placed {
    long place;
    Listed window;
  };
  std::vector<Placed> placed;
  const std::vector<std::string> fields = split(*text);
  for (std::size_t i = 0; i + 3 < fields.size(); i += 4) {
    placed.push_back({std::strtol(fields[i + 1].c_str(), nullptr, 10),
                      {percent_decoded(fields[i]), percent_decoded(fields[i + 2]),
                       std::strtoll(fields[i + 3].c_str(), nullptr, 10)}});
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.place > b.place; });
  std::vector<Listed> windows;
  windows.reserve(placed.size());
  for (Placed& p : placed) windows.push_back(std::move(p.window));
  return windows;
}

bool KWinWindowSystem::available() {
  return list().has_value();
}

std::vector<TopLevelWindow> KWinWindowSystem::top_level_windows() {
  std::vector<TopLevelWindow> windows;
  for (const Listed& w : list().value_or(std::vector<Listed>{})) {
    windows.push_back({id_for(w.uuid), window_title_from_utf8(w.title), {}, w.pid});
  }
  return windows;
}

bool KWinWindowSystem::request_close(WindowId id) {
  const auto uuid = uuids_.find(id);
  Bus* b = bus();
  if (uuid == uuids_.end() || !b) return false;
  return b->run([&](const std::string& token) {
    return script(b->name, token, kCloseBody, uuid->second);
  }) == "1";
}

std::vector<WindowId> KWinWindowSystem::gone_windows(const std::vector<WindowId>& ids,
                                                     std::chrono::milliseconds timeout) {
  return gone_by_listing(ids, timeout, [&]() -> std::optional<std::vector<WindowId>> {
    const auto listed = list();
    if (!listed) return std::nullopt;
    std::vector<WindowId> open;
    for (const Listed& w : *listed) {
      if (const auto it = ids_.find(w.uuid); it != ids_.end()) open.push_back(it->second);
    }
    return open;
  });
}

}  // namespace zorvek
