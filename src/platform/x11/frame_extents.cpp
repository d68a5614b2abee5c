/*
 * Reads a window's _NET_FRAME_EXTENTS over a short-lived connection of its own. When the property
 * is missing, it asks the window manager with _NET_REQUEST_FRAME_EXTENTS, then reads again every 5
 * ms, up to 20 times. The function disconnects on every path.
 */
#include "platform/x11/frame_extents.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/x11/xcb_atom.h"

namespace zorvek {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

std::optional<FrameExtents> read_extents(xcb_connection_t* c, xcb_window_t window,
                                         xcb_atom_t extents) {
  const Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
                             nullptr),
      &std::free);
  // Anything but four 32-bit values (16 bytes) counts as absent, so a malformed property gives
  // nothing.
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) {
    return std::nullopt;
  }
  const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                      static_cast<int>(v[3])};
}

}  // namespace

std::optional<FrameExtents> frame_extents(std::uint64_t window) {
  std::optional<FrameExtents> found;
  // xcb_connect yields a connection even when it fails, which is why xcb_disconnect runs whatever
  // the outcome.
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) == 0) {
    const auto id = static_cast<xcb_window_t>(window);
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    found = read_extents(c, id, extents);
    if (!found) {
      // The window manager answers the request by setting the property on the window.
      xcb_client_message_event_t event{};
      event.response_type = XCB_CLIENT_MESSAGE;
      event.format = 32;
      event.window = id;
      event.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
      // Sent to the root with the substructure masks so that the window manager, which selects
      // them there, receives it.
      xcb_send_event(c, 0, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root,
                     XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&event));
      xcb_flush(c);
      // A window manager that does not take the request leaves it unanswered: wait 0.1 s at most.
      for (int i = 0; i < 20 && !found; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        found = read_extents(c, id, extents);
      }
    }
  }
  xcb_disconnect(c);
  return found;
}

}  // namespace zorvek
