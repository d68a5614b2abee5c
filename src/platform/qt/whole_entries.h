// Long entries of a list shown with both ends in sight: cut in the middle rather than at the
// right edge, and given whole in the tooltip of any entry that does not fit.
#pragma once

#include <QAbstractItemView>

namespace zorvek {

// An entry's own tooltip, where it has one, is shown instead.
void show_entries_whole(QAbstractItemView* view);

}  // namespace zorvek
