// Measures how quickly a program answers the window manager's ping (_NET_WM_PING) on one of its
// windows, over a while: a program whose event loop is held answers late or not at all.
//
//   ping_probe WINDOW DURATION_MS
//
// Pings every 10 ms for DURATION_MS. Prints "answer T" for each answer, T being the time it came on
// the monotonic clock in milliseconds, then "pings N answered M slowest MS", MS being the longest
// wait for an answer (a ping unanswered after a second ends the probe).
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How long a ping waits for its answer: a program that takes longer is held, not busy.
constexpr std::chrono::milliseconds kPatience{1000};

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : XCB_NONE;
  std::free(r);
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ping_probe WINDOW DURATION_MS\n");
    return 2;
  }
  const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  const auto duration = std::chrono::milliseconds(std::atoi(argv[2]));
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return 1;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
  const xcb_atom_t ping = atom(c, "_NET_WM_PING");
  // The answer goes to the root window for the window manager; anyone may listen. Qt sends it to
  // those that select StructureNotify there (others send it for SubstructureNotify).
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);

  const auto end = Clock::now() + duration;
  int sent = 0, answered = 0;
  Clock::duration slowest{};
  pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
  while (Clock::now() < end) {
    ++sent;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = protocols;
    ev.data.data32[0] = ping;
    ev.data.data32[1] = static_cast<uint32_t>(sent);
    ev.data.data32[2] = window;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
    const auto start = Clock::now();
    bool got = false;
    while (!got) {
      while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
          const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
          got = got || (m->type == protocols && m->data.data32[0] == ping &&
                        m->data.data32[1] == static_cast<uint32_t>(sent));
        }
        std::free(e);
      }
      if (got || xcb_connection_has_error(c)) break;
      // A ping sent just before the end still gets its time to be answered.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          std::max(end, start + kPatience) - Clock::now());
      if (left.count() <= 0) break;
      poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
    }
    const auto now = Clock::now();
    slowest = std::max(slowest, now - start);
    if (!got) break;
    ++answered;
    std::printf(
        "answer %lld\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::printf("pings %d answered %d slowest %lld\n", sent, answered,
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count()));
  xcb_disconnect(c);
  return 0;
}
