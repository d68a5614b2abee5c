/*
 * Helpers built only on ListBox's virtual members. They copy out or replace all lines, insert into
 * a sorted list by binary search in case-ignoring order, find a line ignoring case, and sort once.
 */
#include "platform/list_box.h"

#include <algorithm>
#include <vector>

#include "text/cp932.h"

namespace zorvek {

std::vector<std::string> lines_of(const ListBox& list) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(list.count()));
  for (int i = 0; i < list.count(); ++i) lines.push_back(list.line(i));
  return lines;
}

void replace_lines(ListBox& list, const std::vector<std::string>& lines) {
  list.clear();
  for (const auto& line : lines) list.insert(list.count(), line);
}

int ListBox::add(const std::string& text) {
  int at = count();
  if (sorted()) {
    // After any equal lines, as a sorted list box inserts.
    int lo = 0;
    while (lo < at) {
      const int mid = lo + (at - lo) / 2;
      // Equal lines move lo past them. For example, adding "B" to a, b, b, c ends with lo == at ==
      // 3, so it goes after both b's.
      if (cp932::compare_ignore_case(text, line(mid)) < 0) {
        at = mid;
      } else {
        lo = mid + 1;
      }
    }
  }
  insert(at, text);
  return at;
}

int ListBox::find_ignore_case(const std::string& text) const {
  for (int i = 0; i < count(); ++i) {
    if (cp932::equal_ignore_case(line(i), text)) return i;
  }
  return -1;
}

// A stable sort keeps equal lines in their old relative order. clear() drops the selection.
void ListBox::sort_once() {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count()));
  for (int i = 0; i < count(); ++i) lines.push_back(line(i));
  std::stable_sort(lines.begin(), lines.end(), cp932::less_ignore_case);
  clear();
  // The list is empty after clear(), so inserting at i appends each line.
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) insert(i, lines[i]);
}

}  // namespace zorvek
