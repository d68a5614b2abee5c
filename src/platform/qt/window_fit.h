// Where the main window goes on the screen: its stored size, brought within the screen's work
// area and above the size its controls need.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace zorvek {

// The client rectangle to give the window: client's size, no smaller than minimum, and no larger
// than what fits in available with the frame around it (unless minimum does not fit, which wins);
// placed in the centre of available when centre is set, else where client is, moved just far
// enough for the whole frame to be inside available (its top left when it cannot be).
QRect fit_window(const QRect& client, const QMargins& frame, const QSize& minimum,
                 const QRect& available, bool centre);

// The height of the lower part of a splitter of total height (the handle not counted), no smaller
// than lower_min, leaving at least upper_min above it when there is room.
int fit_lower_part(int wanted, int total, int upper_min, int lower_min);

}  // namespace zorvek
