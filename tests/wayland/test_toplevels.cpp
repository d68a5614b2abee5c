// Native Wayland windows with chosen titles, for tests of the window system on a real compositor.
//   test_toplevels [[--keep] TITLE]...
// Opens one xdg-shell window per TITLE, in order; --keep makes the next window ignore close
// requests, as a program that asks its user first. An empty TITLE leaves the window untitled.
// Prints "ready" once the compositor shows them all, then "close TITLE" for every close request
// it receives. Commands, one a line on standard input:
//   open TITLE      opens one more window, then prints "ready"
//   keep TITLE      the same, a window that ignores close requests
//   quit            ends the program at once, without closing anything
// Ends when standard input ends.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <list>
#include <string>

#include "xdg-shell-client-protocol.h"

namespace {

struct Globals {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* wm_base = nullptr;
  wl_buffer* buffer = nullptr;
};

struct Window {
  std::string title;
  bool keep;
  wl_surface* surface = nullptr;
  xdg_surface* shell_surface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  bool shown = false;
};

Globals g;
std::list<Window> windows;

void say(const std::string& line) {
  std::cout << line << std::endl;
}

void destroy(Window& w) {
  xdg_toplevel_destroy(w.toplevel);
  xdg_surface_destroy(w.shell_surface);
  wl_surface_destroy(w.surface);
  w.toplevel = nullptr;
}

void on_surface_configure(void* data, xdg_surface* s, uint32_t serial) {
  auto* w = static_cast<Window*>(data);
  xdg_surface_ack_configure(s, serial);
  if (!w->shown) {
    // A toplevel is shown, and announced to other clients, once it has content.
    wl_surface_attach(w->surface, g.buffer, 0, 0);
    w->shown = true;
  }
  wl_surface_commit(w->surface);
}

void on_toplevel_configure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}

void on_toplevel_close(void* data, xdg_toplevel*) {
  auto* w = static_cast<Window*>(data);
  say("close " + w->title);
  if (!w->keep) destroy(*w);
}

void on_ping(void*, xdg_wm_base* base, uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}

void on_global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    g.compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    g.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    g.wm_base =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  }
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

// One small buffer that every window shows.
wl_buffer* make_buffer() {
  constexpr int kSide = 32, kStride = kSide * 4, kSize = kStride * kSide;
  const int fd = memfd_create("test_toplevels", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, kSize) != 0) return nullptr;
  void* pixels = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return nullptr;
  std::memset(pixels, 0x80, kSize);
  munmap(pixels, kSize);
  wl_shm_pool* pool = wl_shm_create_pool(g.shm, fd, kSize);
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, kSide, kSide, kStride, WL_SHM_FORMAT_ARGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

void open_window(std::string title, bool keep) {
  static const xdg_surface_listener kSurface = {.configure = on_surface_configure};
  static const xdg_toplevel_listener kToplevel = [] {
    xdg_toplevel_listener l{};
    l.configure = on_toplevel_configure;
    l.close = on_toplevel_close;
    return l;
  }();
  Window& w = windows.emplace_back(Window{.title = std::move(title), .keep = keep});
  w.surface = wl_compositor_create_surface(g.compositor);
  w.shell_surface = xdg_wm_base_get_xdg_surface(g.wm_base, w.surface);
  xdg_surface_add_listener(w.shell_surface, &kSurface, &w);
  w.toplevel = xdg_surface_get_toplevel(w.shell_surface);
  xdg_toplevel_add_listener(w.toplevel, &kToplevel, &w);
  if (!w.title.empty()) xdg_toplevel_set_title(w.toplevel, w.title.c_str());
  xdg_toplevel_set_app_id(w.toplevel, "zorvek-test");
  wl_surface_commit(w.surface);
}

// Waits until every window is shown and the compositor has handled that.
bool show_all(wl_display* display) {
  for (;;) {
    bool all = true;
    for (const Window& w : windows) all = all && (w.shown || !w.toplevel);
    if (all) break;
    if (wl_display_dispatch(display) < 0) return false;
  }
  return wl_display_roundtrip(display) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "test_toplevels: no Wayland display\n");
    return 1;
  }
  static const wl_registry_listener kRegistry = {.global = on_global,
                                                 .global_remove = on_global_remove};
  static const xdg_wm_base_listener kBase = {.ping = on_ping};
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, nullptr);
  wl_display_roundtrip(display);
  if (!g.compositor || !g.shm || !g.wm_base) {
    std::fprintf(stderr, "test_toplevels: the compositor lacks xdg-shell\n");
    return 1;
  }
  xdg_wm_base_add_listener(g.wm_base, &kBase, nullptr);
  g.buffer = make_buffer();
  if (!g.buffer) return 1;

  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keep") == 0) {
      keep = true;
      continue;
    }
    open_window(argv[i], keep);
    keep = false;
  }
  if (!show_all(display)) return 1;
  say("ready");

  std::string pending;
  for (;;) {
    while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
    wl_display_flush(display);
    pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      wl_display_cancel_read(display);
      return 1;
    }
    if (fds[0].revents) {
      if (wl_display_read_events(display) < 0) return 1;
    } else {
      wl_display_cancel_read(display);
    }
    if (wl_display_dispatch_pending(display) < 0) return 1;
    if (fds[1].revents) {
      char chunk[4096];
      const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
      if (n <= 0) return 0;
      pending.append(chunk, static_cast<std::size_t>(n));
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (line == "quit") return 0;
        if (line.rfind("open ", 0) == 0 || line.rfind("keep ", 0) == 0) {
          open_window(line.substr(5), line[0] == 'k');
          if (!show_all(display)) return 1;
          say("ready");
        }
      }
    }
  }
}
