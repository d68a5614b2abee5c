// Where the main window goes on the screen: its stored size, brought within the screen's work
// area and above the size its controls need. In plain numbers, so that every form places its
// window by the same rules.
#pragma once

namespace zorvek {

struct Extent {
  int width = 0;
  int height = 0;
  bool operator==(const Extent&) const = default;
};

// x, y: the top left corner.
struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Box&) const = default;
};

// The window frame's thickness on each side of the client area.
struct Frame {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The client rectangle to give the window: client's size, no smaller than minimum, and no larger
// than what fits in available with the frame around it (unless minimum does not fit, which wins);
// placed in the centre of available when centre is set, else where client is, moved just far
// enough for the whole frame to be inside available (its top left when it cannot be).
Box fit_window(const Box& client, const Frame& frame, const Extent& minimum, const Box& available,
               bool centre);

// The height of the lower part of a splitter of total height (the handle not counted), no smaller
// than lower_min, leaving at least upper_min above it when there is room.
int fit_lower_part(int wanted, int total, int upper_min, int lower_min);

}  // namespace zorvek
