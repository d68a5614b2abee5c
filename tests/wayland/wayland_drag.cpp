// Drives a pointer on a wlroots compositor (sway) through its virtual pointer protocol, for the
// desktop tests, which have no input device to move.
//
//   wayland_drag [--timeout SECONDS] [--hold] --drag X1 Y1 X2 Y2
//       Presses the left button at X1,Y1, moves with it held to X2,Y2 in steps and releases it
//       there: a drag inside the windows that are there. With --hold it prints "over" once at
//       X2,Y2 and releases only when standard input has a line or ends, moving a pixel back and
//       forth meanwhile, so that the test can wait for the target to take the drag.
//   wayland_drag --plug
//       Keeps a pointer plugged in until standard input ends, printing "plugged" once the seat has
//       it, as a desktop with a mouse has: the clients started meanwhile have theirs from the
//       start. Without one, a client binds its pointer only when a drag's own device appears,
//       and may do so after that drag's press.
//   wayland_drag [--actions copy,move,ask] [--timeout SECONDS] --from X Y --x X --y Y FILE...
//       Drops files as a file manager does: shows a small window of its own (application id
//       "zorvek-drag-source", 64x64 and of fixed size, so tiling compositors float it), presses
//       on it at --from, starts a drag there offering text/uri-list and text/plain, both the
//       files' file:// URIs, with the actions given (default copy,move), moves to X,Y and drops.
//
// Coordinates are the compositor's layout coordinates. Exits 0 once the drag is through (files:
// once the target has finished the drop; it then prints the action it chose), otherwise prints why
// and exits 1 (refused, cancelled, no answer within the timeout for one step, default 5 seconds),
// or 2 for wrong arguments.
#include <linux/input-event-codes.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "file_uri.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kSourceSide = 64;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "wayland_drag: %s\n", what.c_str());
  std::exit(1);
}

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: wayland_drag [--timeout SECONDS] [--hold] --drag X1 Y1 X2 Y2\n"
               "       wayland_drag --plug\n"
               "       wayland_drag [--actions copy,move,ask] [--timeout SECONDS] --from X Y "
               "--x X --y Y FILE...\n");
  std::exit(2);
}

std::string point(long x, long y) {
  return std::to_string(x) + "," + std::to_string(y);
}

struct Output {
  wl_output* output = nullptr;
  int32_t x = 0, y = 0, width = 0, height = 0, scale = 1, transform = 0;
};

class Session {
 public:
  explicit Session(milliseconds timeout) : timeout_(timeout) {
    display_ = wl_display_connect(nullptr);
    if (!display_) fail("no Wayland display");
    static const wl_registry_listener kRegistry = {.global = on_global,
                                                   .global_remove = on_global_remove};
    wl_registry_add_listener(wl_display_get_registry(display_), &kRegistry, this);
    // The globals, then the outputs' details.
    roundtrip();
    roundtrip();
    if (!compositor_ || !seat_ || !pointers_) {
      fail("the compositor offers no virtual pointer (zwlr_virtual_pointer_manager_v1)");
    }
    if (outputs_.empty()) fail("the compositor has no output");
    // The seat gains a pointer once the virtual one exists.
    pointer_device_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointers_, seat_);
    wait("the seat's pointer", [&] { return (seat_caps_ & WL_SEAT_CAPABILITY_POINTER) != 0; });
    // Bound at version 1: these are all its events.
    static const wl_pointer_listener kPointer = [] {
      wl_pointer_listener l{};
      l.enter = on_enter;
      l.leave = on_leave;
      l.motion = on_motion;
      l.button = on_button;
      l.axis = on_axis;
      return l;
    }();
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &kPointer, this);
    roundtrip();
  }

  ~Session() { wl_display_disconnect(display_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Absolute motion spans the whole layout: the box around every output.
  void move_to(long x, long y) {
    const Box box = layout();
    if (x < box.x || y < box.y || x >= box.x + box.width || y >= box.y + box.height) {
      if (held_) button(false);
      fail(point(x, y) + " is outside the outputs");
    }
    zwlr_virtual_pointer_v1_motion_absolute(
        pointer_device_, now(), static_cast<uint32_t>(x - box.x), static_cast<uint32_t>(y - box.y),
        static_cast<uint32_t>(box.width), static_cast<uint32_t>(box.height));
    zwlr_virtual_pointer_v1_frame(pointer_device_);
    x_ = x;
    y_ = y;
    wl_display_flush(display_);
  }

  // To x,y in steps spread over time, as a hand moves: a toolkit takes a single jump for no drag.
  void glide_to(long x, long y) {
    constexpr int kSteps = 16;
    const long from_x = x_, from_y = y_;
    for (int i = 1; i <= kSteps; ++i) {
      move_to(from_x + (x - from_x) * i / kSteps, from_y + (y - from_y) * i / kSteps);
      pause(milliseconds(20));
    }
  }

  // Handles events until standard input ends.
  void until_input_ends() {
    for (;;) {
      pause(milliseconds(100));
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (poll(&in, 1, 0) > 0) {
        char chunk[256];
        if (read(STDIN_FILENO, chunk, sizeof chunk) <= 0) return;
      }
    }
  }

  // Moves a pixel back and forth at x,y until standard input has something or ends.
  void hover_until_input(long x, long y) {
    const auto deadline = Clock::now() + timeout_;
    for (int i = 0;; ++i) {
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (poll(&in, 1, 0) != 0) return;
      if (Clock::now() > deadline) {
        button(false);
        fail("timed out waiting for standard input");
      }
      move_to(x + (i & 1), y);
      pause(milliseconds(50));
    }
  }

  void button(bool down) {
    zwlr_virtual_pointer_v1_button(
        pointer_device_, now(), BTN_LEFT,
        down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_device_);
    wl_display_flush(display_);
    held_ = down;
  }

  // A toplevel of our own to press on, shown once the compositor has mapped it.
  void show_source_window() {
    if (!wm_base_ || !shm_) fail("the compositor lacks xdg-shell");
    static const xdg_wm_base_listener kBase = {.ping = on_ping};
    xdg_wm_base_add_listener(wm_base_, &kBase, nullptr);
    static const xdg_surface_listener kSurface = {.configure = on_configure};
    static const xdg_toplevel_listener kToplevel = [] {
      xdg_toplevel_listener l{};
      l.configure = on_toplevel_configure;
      l.close = on_close;
      return l;
    }();
    surface_ = wl_compositor_create_surface(compositor_);
    xdg_surface* shell = xdg_wm_base_get_xdg_surface(wm_base_, surface_);
    xdg_surface_add_listener(shell, &kSurface, this);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shell);
    xdg_toplevel_add_listener(toplevel, &kToplevel, this);
    xdg_toplevel_set_title(toplevel, "zorvek drag source");
    xdg_toplevel_set_app_id(toplevel, "zorvek-drag-source");
    xdg_toplevel_set_min_size(toplevel, kSourceSide, kSourceSide);
    xdg_toplevel_set_max_size(toplevel, kSourceSide, kSourceSide);
    wl_surface_commit(surface_);
    wait("the drag source's window to be shown", [&] { return shown_; });
    roundtrip();
  }

  // Presses on our own window at x,y; the press's serial is what a drag must start from.
  uint32_t press_on_source(long x, long y) {
    move_to(x, y);
    wait("the pointer on the drag source's window at " + point(x, y),
         [&] { return entered_ == surface_; });
    pressed_ = false;
    button(true);
    wait("the press on the drag source's window", [&] { return pressed_; });
    return press_serial_;
  }

  void start_file_drag(uint32_t serial, const std::string& payload, uint32_t actions) {
    if (!data_devices_) fail("the compositor offers no drag and drop (wl_data_device_manager)");
    payload_ = payload;
    static const wl_data_source_listener kSource = {.target = on_target,
                                                    .send = on_send,
                                                    .cancelled = on_cancelled,
                                                    .dnd_drop_performed = on_drop_performed,
                                                    .dnd_finished = on_finished,
                                                    .action = on_action};
    source_ = wl_data_device_manager_create_data_source(data_devices_);
    wl_data_source_add_listener(source_, &kSource, this);
    wl_data_source_offer(source_, "text/uri-list");
    wl_data_source_offer(source_, "text/plain");
    wl_data_source_set_actions(source_, actions);
    wl_data_device* device = wl_data_device_manager_get_data_device(data_devices_, seat_);
    wl_data_device_start_drag(device, source_, surface_, nullptr, serial);
    roundtrip();
    if (cancelled_) fail("the compositor refused to start the drag");
  }

  // Whether the target under the pointer takes the drag: a type and an action agreed.
  bool wait_taken() {
    return wait_until(Clock::now() + timeout_,
                      [&] { return cancelled_ || (!accepted_type_.empty() && action_ != 0); });
  }

  // The target's end of the drop; it asks for the data meanwhile.
  void wait_finished() {
    wait("the target to finish the drop", [&] { return finished_ || cancelled_; });
    // A source is also cancelled when the compositor lets go of it after a finished drop.
    if (!finished_) fail("the drop was cancelled");
  }

  bool cancelled() const { return cancelled_; }
  uint32_t action() const { return action_; }
  const std::string& accepted_type() const { return accepted_type_; }

  // Handles events for a while: a hand's pace between moves.
  void pause(milliseconds how_long) {
    wait_until(Clock::now() + how_long, [] { return false; });
  }

  void roundtrip() {
    if (wl_display_roundtrip(display_) < 0) fail("the compositor closed the connection");
  }

 private:
  struct Box {
    long x, y, width, height;
  };

  Box layout() const {
    long left = LONG_MAX, top = LONG_MAX, right = LONG_MIN, bottom = LONG_MIN;
    for (const Output& o : outputs_) {
      const bool turned = (o.transform & 1) != 0;  // 90 or 270 degrees
      const long w = (turned ? o.height : o.width) / std::max(o.scale, 1);
      const long h = (turned ? o.width : o.height) / std::max(o.scale, 1);
      left = std::min(left, static_cast<long>(o.x));
      top = std::min(top, static_cast<long>(o.y));
      right = std::max(right, o.x + w);
      bottom = std::max(bottom, o.y + h);
    }
    return {left, top, right - left, bottom - top};
  }

  static uint32_t now() {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<milliseconds>(Clock::now().time_since_epoch()).count());
  }

  void wait(const std::string& what, const std::function<bool()>& done) {
    if (!wait_until(Clock::now() + timeout_, done)) {
      // Not to leave the compositor in a drag that never ends.
      if (held_) button(false);
      fail("timed out waiting for " + what);
    }
  }

  bool wait_until(Clock::time_point deadline, const std::function<bool()>& done) {
    for (;;) {
      if (wl_display_dispatch_pending(display_) < 0) fail("the compositor closed the connection");
      if (done()) return true;
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
      wl_display_flush(display_);
      pollfd fd{wl_display_get_fd(display_), POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left.count())) > 0) {
        if (wl_display_read_events(display_) < 0) fail("the compositor closed the connection");
      } else {
        wl_display_cancel_read(display_);
      }
    }
  }

  static Session& self(void* data) { return *static_cast<Session*>(data); }

  static void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                        uint32_t version) {
    Session& s = self(data);
    const auto bind = [&](const wl_interface& type, uint32_t wanted) {
      return wl_registry_bind(registry, name, &type, std::min(version, wanted));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
      s.compositor_ = static_cast<wl_compositor*>(bind(wl_compositor_interface, 1));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
      s.shm_ = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
      s.wm_base_ = static_cast<xdg_wm_base*>(bind(xdg_wm_base_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !s.seat_) {
      static const wl_seat_listener kSeat = [] {
        wl_seat_listener l{};
        l.capabilities = on_capabilities;
        return l;
      }();
      s.seat_ = static_cast<wl_seat*>(bind(wl_seat_interface, 1));
      wl_seat_add_listener(s.seat_, &kSeat, &s);
    } else if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0) {
      // Version 3 for the drag's actions.
      if (version >= 3) {
        s.data_devices_ =
            static_cast<wl_data_device_manager*>(bind(wl_data_device_manager_interface, 3));
      }
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
      s.pointers_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
          bind(zwlr_virtual_pointer_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
      static const wl_output_listener kOutput = [] {
        wl_output_listener l{};
        l.geometry = on_geometry;
        l.mode = on_mode;
        l.done = on_output_done;
        l.scale = on_scale;
        return l;
      }();
      Output& o = s.outputs_.emplace_back();
      o.output = static_cast<wl_output*>(bind(wl_output_interface, 2));
      wl_output_add_listener(o.output, &kOutput, &s);
    }
  }

  static void on_global_remove(void*, wl_registry*, uint32_t) {}

  Output& output(wl_output* o) {
    return *std::find_if(outputs_.begin(), outputs_.end(),
                         [&](const Output& each) { return each.output == o; });
  }

  static void on_geometry(void* data, wl_output* o, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                          const char*, const char*, int32_t transform) {
    Output& out = self(data).output(o);
    out.x = x;
    out.y = y;
    out.transform = transform;
  }

  static void on_mode(void* data, wl_output* o, uint32_t flags, int32_t width, int32_t height,
                      int32_t) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    Output& out = self(data).output(o);
    out.width = width;
    out.height = height;
  }

  static void on_output_done(void*, wl_output*) {}

  static void on_scale(void* data, wl_output* o, int32_t factor) {
    self(data).output(o).scale = factor;
  }

  static void on_capabilities(void* data, wl_seat*, uint32_t caps) { self(data).seat_caps_ = caps; }

  static void on_enter(void* data, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t,
                       wl_fixed_t) {
    self(data).entered_ = surface;
  }

  static void on_leave(void* data, wl_pointer*, uint32_t, wl_surface*) {
    self(data).entered_ = nullptr;
  }

  static void on_motion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}

  static void on_button(void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button,
                        uint32_t state) {
    Session& s = self(data);
    if (button == BTN_LEFT && state == WL_POINTER_BUTTON_STATE_PRESSED) {
      s.press_serial_ = serial;
      s.pressed_ = true;
    }
  }

  static void on_axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}

  static void on_ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }

  static void on_configure(void* data, xdg_surface* shell, uint32_t serial) {
    Session& s = self(data);
    xdg_surface_ack_configure(shell, serial);
    if (!s.shown_) {
      s.buffer_ = s.make_buffer();
      wl_surface_attach(s.surface_, s.buffer_, 0, 0);
      s.shown_ = true;
    }
    wl_surface_commit(s.surface_);
  }

  static void on_toplevel_configure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
  static void on_close(void*, xdg_toplevel*) {}

  wl_buffer* make_buffer() {
    constexpr int kStride = kSourceSide * 4, kSize = kStride * kSourceSide;
    const int fd = memfd_create("wayland_drag", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, kSize) != 0) fail("cannot make the window's buffer");
    void* pixels = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) fail("cannot make the window's buffer");
    std::memset(pixels, 0xC0, kSize);
    munmap(pixels, kSize);
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, kSize);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, kSourceSide, kSourceSide, kStride,
                                                  WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
  }

  static void on_target(void* data, wl_data_source*, const char* type) {
    self(data).accepted_type_ = type ? type : "";
  }

  static void on_send(void* data, wl_data_source*, const char*, int32_t fd) {
    // Every type we offer carries the same list.
    const std::string& payload = self(data).payload_;
    for (std::size_t done = 0; done < payload.size();) {
      const ssize_t n = write(fd, payload.data() + done, payload.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(fd);
  }

  static void on_cancelled(void* data, wl_data_source*) { self(data).cancelled_ = true; }
  static void on_drop_performed(void*, wl_data_source*) {}
  static void on_finished(void* data, wl_data_source*) { self(data).finished_ = true; }
  static void on_action(void* data, wl_data_source*, uint32_t action) {
    self(data).action_ = action;
  }

  milliseconds timeout_;
  wl_display* display_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* wm_base_ = nullptr;
  wl_seat* seat_ = nullptr;
  uint32_t seat_caps_ = 0;
  wl_data_device_manager* data_devices_ = nullptr;
  zwlr_virtual_pointer_manager_v1* pointers_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_device_ = nullptr;
  std::vector<Output> outputs_;
  long x_ = 0, y_ = 0;
  bool held_ = false;

  wl_pointer* pointer_ = nullptr;
  wl_surface* entered_ = nullptr;
  bool pressed_ = false;
  uint32_t press_serial_ = 0;

  wl_surface* surface_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  bool shown_ = false;

  wl_data_source* source_ = nullptr;
  std::string payload_;
  std::string accepted_type_;
  uint32_t action_ = 0;
  bool cancelled_ = false;
  bool finished_ = false;
};

long number(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 0);
  if (end == text || *end != '\0') usage();
  return value;
}

// "copy,move" and the like, as the protocol's set of actions; 0 for a word it does not know.
uint32_t actions_of(std::string_view list) {
  uint32_t actions = 0;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view word = list.substr(0, comma);
    const uint32_t one = word == "copy"   ? WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY
                         : word == "move" ? WL_DATA_DEVICE_MANAGER_DND_ACTION_MOVE
                         : word == "ask"  ? WL_DATA_DEVICE_MANAGER_DND_ACTION_ASK
                                          : 0;
    if (one == 0) return 0;
    actions |= one;
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
  }
  return actions;
}

const char* action_name(uint32_t action) {
  switch (action) {
    case WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY:
      return "copy";
    case WL_DATA_DEVICE_MANAGER_DND_ACTION_MOVE:
      return "move";
    case WL_DATA_DEVICE_MANAGER_DND_ACTION_ASK:
      return "ask";
    default:
      return "none";
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> drag, from, to(2, -1);
  double seconds = 5;
  bool hold = false, plug = false;
  uint32_t actions =
      WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY | WL_DATA_DEVICE_MANAGER_DND_ACTION_MOVE;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const auto numbers = [&](std::vector<long>& into, int count) {
      if (i + count >= argc) usage();
      into.clear();
      for (int k = 0; k < count; ++k) into.push_back(number(argv[++i]));
    };
    const bool has_value = i + 1 < argc;
    if (a == "--drag") {
      numbers(drag, 4);
    } else if (a == "--hold") {
      hold = true;
    } else if (a == "--plug") {
      plug = true;
    } else if (a == "--from") {
      numbers(from, 2);
    } else if (a == "--x" && has_value) {
      to[0] = number(argv[++i]);
    } else if (a == "--y" && has_value) {
      to[1] = number(argv[++i]);
    } else if (a == "--actions" && has_value) {
      actions = actions_of(argv[++i]);
      if (actions == 0) usage();
    } else if (a == "--timeout" && has_value) {
      seconds = std::atof(argv[++i]);
    } else if (a.starts_with("--")) {
      usage();
    } else {
      files.emplace_back(a);
    }
  }
  const bool file_drag = !files.empty() && from.size() == 2 && to[0] >= 0 && to[1] >= 0;
  const int modes = int{file_drag} + int{drag.size() == 4} + int{plug};
  if (seconds <= 0 || modes != 1 || (!file_drag && !files.empty()) || (hold && drag.size() != 4)) {
    usage();
  }

  // A target that closes its end of a transfer early must not end us.
  signal(SIGPIPE, SIG_IGN);
  Session session(milliseconds(static_cast<long>(seconds * 1000)));
  if (plug) {
    std::printf("plugged\n");
    std::fflush(stdout);
    session.until_input_ends();
    return 0;
  }
  if (!file_drag) {
    session.move_to(drag[0], drag[1]);
    session.pause(milliseconds(100));
    session.button(true);
    session.pause(milliseconds(100));
    session.glide_to(drag[2], drag[3]);
    if (hold) {
      std::printf("over\n");
      std::fflush(stdout);
      session.hover_until_input(drag[2], drag[3]);
    } else {
      // A little more motion over the target, which answers each move, then let go.
      for (int i = 0; i < 4; ++i) {
        session.move_to(drag[2] + (i & 1), drag[3]);
        session.pause(milliseconds(60));
      }
    }
    session.button(false);
    session.roundtrip();
    return 0;
  }

  // A URI list: one URI a line, each line ended by CR LF.
  std::string payload;
  for (const std::string& f : files) payload += file_uri(f) + "\r\n";

  session.show_source_window();
  const uint32_t serial = session.press_on_source(from[0], from[1]);
  session.start_file_drag(serial, payload, actions);
  session.glide_to(to[0], to[1]);
  const bool taken = session.wait_taken();
  session.button(false);
  if (!taken || session.cancelled()) {
    fail("the target refused the drag at " + point(to[0], to[1]) +
         (session.accepted_type().empty() ? " (no type taken)" : " (no action agreed)"));
  }
  session.wait_finished();
  std::printf("dropped %zu as %s: %s\n", files.size(), session.accepted_type().c_str(),
              action_name(session.action()));
  return 0;
}
