// The kill list's marks: each entry that would close a window if the environment were switched
// now carries a mark, and its tooltip names that window.
#pragma once

#include <QIcon>
#include <QListWidget>
#include <optional>
#include <string>
#include <vector>

namespace zorvek {

// Whether an entry is marked (a bool in each item of the kill list).
inline constexpr int kClosesWindowRole = Qt::UserRole + 1;

// targets: for each line of kill_lst, the title (CP932) of the window it would close. mark is
// drawn beside the entries that close one, a blank of its size beside the others; a null mark
// draws nothing.
void show_kill_targets(QListWidget* kill_lst,
                       const std::vector<std::optional<std::string>>& targets, const QIcon& mark);

}  // namespace zorvek
