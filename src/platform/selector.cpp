/*
 * Helpers over any Selector, built only on its virtual count, line, append and clear.
 */
#include "platform/selector.h"

#include "store/kankyou_name.h"

namespace zorvek {

std::vector<std::string> lines_of(const Selector& selector) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(selector.count()));
  for (int i = 0; i < selector.count(); ++i) lines.push_back(selector.line(i));
  return lines;
}

void replace_lines(Selector& selector, const std::vector<std::string>& lines) {
  selector.clear();
  for (const std::string& line : lines) selector.append(line);
}

// The first match in list order wins, so duplicate names give the lowest index; an empty list
// gives -1.
int find_exact(const Selector& selector, const std::string& name) {
  for (int i = 0; i < selector.count(); ++i) {
    if (same_kankyou_name(selector.line(i), name)) return i;
  }
  return -1;
}

}  // namespace zorvek
