#include "platform/wayland/wlr_window_system.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "platform/window_title.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace zorvek {

namespace {

using Clock = std::chrono::steady_clock;

// The longest the compositor gets to answer a request that needs an answer. A compositor is
// local and answers in well under a millisecond; one that does not answer in this time is hung,
// and the program must not hang with it.
constexpr std::chrono::milliseconds kAnswerWait{2000};

// The newest protocol version whose messages this file knows.
constexpr uint32_t kProtocolVersion = 3;

int poll_timeout(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT32_MAX));
}

}  // namespace

struct WlrWindowSystem::Connection {
  struct Toplevel {
    Connection* owner;
    WindowId id;
    zwlr_foreign_toplevel_handle_v1* handle;
    std::string title{};  // CP932
    std::string app_id{};
    bool activated = false;
    bool complete = false;  // its first done has come: title and state are known
    // Higher comes first in the list; see top_level_windows().
    std::int64_t recency = 0;
  };

  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  zwlr_foreign_toplevel_manager_v1* manager = nullptr;
  uint32_t manager_name = 0;
  uint32_t manager_version = 0;
  WindowId* next_id;
  std::unordered_map<WindowId, std::unique_ptr<Toplevel>> toplevels;
  // While the toplevels open at the time of binding are announced.
  bool announcing_existing = false;
  std::int64_t existing = 0;  // how many of those so far
  std::int64_t events = 0;    // activations and later announcements so far
  bool changes_seen = false;  // a toplevel's details told, or one closed, since last asked

  explicit Connection(WindowId& ids) : next_id(&ids) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    // Close requests still queued go out.
    if (display && !failed()) wl_display_flush(display);
    for (auto& [id, t] : toplevels) zwlr_foreign_toplevel_handle_v1_destroy(t->handle);
    if (manager) zwlr_foreign_toplevel_manager_v1_destroy(manager);
    if (registry) wl_registry_destroy(registry);
    if (display) wl_display_disconnect(display);
  }

  bool failed() const { return wl_display_get_error(display) != 0; }
  // No longer of use: failed, or the compositor has finished with the manager.
  bool broken() const { return !manager || failed(); }

  // Sends what is queued; waits, boundedly, while the socket is full.
  bool flush() {
    while (wl_display_flush(display) < 0) {
      if (errno != EAGAIN) return false;
      pollfd fd{wl_display_get_fd(display), POLLOUT, 0};
      if (poll(&fd, 1, static_cast<int>(kAnswerWait.count())) <= 0) return false;
    }
    return true;
  }

  // Handles what the compositor has sent, waiting until the deadline for something to come when
  // nothing has. False when the connection is broken.
  bool pump(Clock::time_point deadline) {
    while (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return false;
    }
    if (!flush()) {
      wl_display_cancel_read(display);
      return false;
    }
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&fd, 1, poll_timeout(deadline)) > 0) {
      if (wl_display_read_events(display) < 0) return false;
    } else {
      wl_display_cancel_read(display);
    }
    return wl_display_dispatch_pending(display) >= 0 && !failed();
  }

  // Waits until the compositor has handled everything sent so far and this side has handled
  // everything it sent before answering.
  bool roundtrip() {
    bool done = false;
    static constexpr wl_callback_listener kDone = {
        .done = [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &kDone, &done);
    const Clock::time_point deadline = Clock::now() + kAnswerWait;
    bool ok = true;
    while (!done && ok && Clock::now() < deadline) ok = pump(deadline);
    wl_callback_destroy(callback);
    return done && ok;
  }

  static const zwlr_foreign_toplevel_handle_v1_listener kHandle;
  static const zwlr_foreign_toplevel_manager_v1_listener kManager;

  bool open(const char* name) {
    display = wl_display_connect(name);
    if (!display) return false;
    registry = wl_display_get_registry(display);
    static constexpr wl_registry_listener kRegistry = {
        .global =
            [](void* data, wl_registry*, uint32_t global, const char* interface, uint32_t version) {
              auto* self = static_cast<Connection*>(data);
              if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0) {
                self->manager_name = global;
                self->manager_version = version;
              }
            },
        .global_remove = [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry, &kRegistry, this);
    if (!roundtrip() || manager_name == 0) return false;
    manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl_registry_bind(registry, manager_name, &zwlr_foreign_toplevel_manager_v1_interface,
                         std::min(manager_version, kProtocolVersion)));
    zwlr_foreign_toplevel_manager_v1_add_listener(manager, &kManager, this);
    // The compositor announces every open toplevel, with its details, as soon as it is bound.
    announcing_existing = true;
    const bool ok = roundtrip();
    announcing_existing = false;
    return ok;
  }
};

const zwlr_foreign_toplevel_handle_v1_listener WlrWindowSystem::Connection::kHandle = {
    .title =
        [](void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
          static_cast<Toplevel*>(data)->title = window_title_from_utf8(title ? title : "");
        },
    .app_id =
        [](void* data, zwlr_foreign_toplevel_handle_v1*, const char* app_id) {
          static_cast<Toplevel*>(data)->app_id = app_id ? app_id : "";
        },
    .output_enter = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
    .output_leave = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
    .state =
        [](void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
          auto* t = static_cast<Toplevel*>(data);
          bool activated = false;
          const auto* first = static_cast<const uint32_t*>(states->data);
          for (std::size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
            activated = activated || first[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
          }
          if (activated && !t->activated) t->recency = ++t->owner->events;
          t->activated = activated;
        },
    .done =
        [](void* data, zwlr_foreign_toplevel_handle_v1*) {
          auto* t = static_cast<Toplevel*>(data);
          t->complete = true;
          t->owner->changes_seen = true;
        },
    .closed =
        [](void* data, zwlr_foreign_toplevel_handle_v1* h) {
          auto* t = static_cast<Toplevel*>(data);
          zwlr_foreign_toplevel_handle_v1_destroy(h);
          t->owner->changes_seen = true;
          t->owner->toplevels.erase(t->id);
        },
    .parent = [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}};

const zwlr_foreign_toplevel_manager_v1_listener WlrWindowSystem::Connection::kManager = {
    .toplevel =
        [](void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* h) {
          auto* self = static_cast<Connection*>(data);
          const WindowId id = (*self->next_id)++;
          auto t = std::make_unique<Toplevel>(Toplevel{.owner = self, .id = id, .handle = h});
          t->recency = self->announcing_existing ? -++self->existing : ++self->events;
          zwlr_foreign_toplevel_handle_v1_add_listener(h, &kHandle, t.get());
          self->toplevels.emplace(id, std::move(t));
        },
    .finished =
        [](void* data, zwlr_foreign_toplevel_manager_v1* m) {
          // The compositor destroyed its side; no more toplevels will be announced.
          auto* self = static_cast<Connection*>(data);
          zwlr_foreign_toplevel_manager_v1_destroy(m);
          self->manager = nullptr;
        }};

WlrWindowSystem::WlrWindowSystem(std::string display) : display_(std::move(display)) {}

WlrWindowSystem::~WlrWindowSystem() = default;

WlrWindowSystem::Connection* WlrWindowSystem::connection() {
  if (wl_ && wl_->broken()) wl_.reset();
  if (!wl_) {
    // Without a name libwayland would try a default socket: only a session that names its
    // compositor is asked.
    const char* name = display_.empty() ? std::getenv("WAYLAND_DISPLAY") : display_.c_str();
    if (!name || !*name) return nullptr;
    auto c = std::make_unique<Connection>(next_id_);
    if (!c->open(name)) return nullptr;
    wl_ = std::move(c);
  }
  return wl_.get();
}

bool WlrWindowSystem::available() {
  return connection() != nullptr;
}

std::vector<TopLevelWindow> WlrWindowSystem::top_level_windows() {
  Connection* c = connection();
  if (c && !c->roundtrip()) {
    // A connection the compositor dropped (it may drop a client that reads too seldom) is made
    // once more; the windows get new ids.
    wl_.reset();
    c = connection();
  }
  if (!c) return {};
  std::vector<const Connection::Toplevel*> listed;
  listed.reserve(c->toplevels.size());
  for (const auto& [id, t] : c->toplevels) {
    if (t->complete) listed.push_back(t.get());
  }
  std::sort(listed.begin(), listed.end(),
            [](const auto* a, const auto* b) { return a->recency > b->recency; });
  std::vector<TopLevelWindow> windows;
  windows.reserve(listed.size());
  for (const auto* t : listed) windows.push_back({t->id, t->title, t->app_id});
  return windows;
}

bool WlrWindowSystem::request_close(WindowId id) {
  // Only the connection the id came from knows the window.
  Connection* c = wl_.get();
  if (!c || c->broken()) return false;
  const auto it = c->toplevels.find(id);
  if (it == c->toplevels.end()) return false;
  // Queued: see the header.
  zwlr_foreign_toplevel_handle_v1_close(it->second->handle);
  return true;
}

std::vector<WindowId> WlrWindowSystem::gone_windows(const std::vector<WindowId>& ids,
                                                    std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  Connection* c = wl_.get();
  // A broken connection tells nothing more about the windows: none is reported gone.
  if (!c || c->broken() || !c->pump(Clock::now())) return {};
  for (;;) {
    std::vector<WindowId> gone;
    for (const WindowId id : ids) {
      if (!c->toplevels.contains(id)) gone.push_back(id);
    }
    if (!gone.empty() || Clock::now() >= deadline || !c->pump(deadline)) return gone;
  }
}

void WlrWindowSystem::follow_changes(bool on) {
  following_ = on;
  if (wl_) wl_->changes_seen = false;
}

int WlrWindowSystem::change_descriptor() const {
  if (!following_ || !wl_ || wl_->broken()) return -1;
  return wl_display_get_fd(wl_->display);
}

bool WlrWindowSystem::changed() {
  // A connection lost is made again by the next listing.
  if (!wl_ || wl_->broken() || !wl_->pump(Clock::now())) return true;
  return std::exchange(wl_->changes_seen, false);
}

}  // namespace zorvek
