/*
 * Sizes each axis of a window's client box with fit_length, then places it with fit_start so its
 * frame stays inside the available box; fit_lower_part applies the same clamping to a splitter's
 * lower part.
 */
#include "editor/window_fit.h"

#include <algorithm>

namespace zorvek {

namespace {

// One axis: the length within [minimum, room] (minimum winning), and the start that keeps
// [start - before, start + length + after) inside [low, high).
int fit_length(int wanted, int minimum, int room) {
  // The minimum is applied last, so it wins: wanted 900, minimum 400, room 300 gives 400.
  return std::max(minimum, std::min(wanted, room));
}

int fit_start(int start, int length, int before, int after, int low, int high) {
  const int outer = before + length + after;
  int frame_start = start - before;
  // Pulled back from the far edge first, then to the near one, so a frame wider than [low, high)
  // ends at low. Example: start 950, length 100, before 5, after 5, high 1000: frame starts at
  // 890, giving 895.
  if (frame_start + outer > high) frame_start = high - outer;
  if (frame_start < low) frame_start = low;
  return frame_start + before;
}

}  // namespace

Box fit_window(const Box& client, const Frame& frame, const Extent& minimum, const Box& available,
               bool centre) {
  const int width =
      fit_length(client.width, minimum.width, available.width - frame.left - frame.right);
  const int height =
      fit_length(client.height, minimum.height, available.height - frame.top - frame.bottom);
  int x = client.x;
  int y = client.y;
  if (centre) {
    // Half the room left beside the framed window goes on each side.
    x = available.x + (available.width - width - frame.left - frame.right) / 2 + frame.left;
    y = available.y + (available.height - height - frame.top - frame.bottom) / 2 + frame.top;
  }
  x = fit_start(x, width, frame.left, frame.right, available.x, available.x + available.width);
  y = fit_start(y, height, frame.top, frame.bottom, available.y, available.y + available.height);
  return {x, y, width, height};
}

int fit_lower_part(int wanted, int total, int upper_min, int lower_min) {
  // lower_min is applied last, so it wins when total cannot also leave upper_min above.
  return std::max(lower_min, std::min(wanted, total - upper_min));
}

}  // namespace zorvek
