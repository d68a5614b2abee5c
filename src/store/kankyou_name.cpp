#include "store/kankyou_name.h"

#include <algorithm>

#include "store/environment_store.h"
#include "text/cp932.h"

namespace zorvek {

bool same_kankyou_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && cp932::fold_ascii_case(a) == cp932::fold_ascii_case(b);
}

std::vector<std::string> listed_kankyou_names(const std::vector<std::string>& sections) {
  std::vector<std::string> names;
  for (const std::string& section : sections) {
    const auto same = [&](std::string_view name) { return same_kankyou_name(name, section); };
    // A later spelling of a listed name is that environment's section again: the file reads and
    // writes only the first.
    if (same(kSystemSection) || std::any_of(names.begin(), names.end(), same)) continue;
    names.push_back(section);
  }
  return names;
}

}  // namespace zorvek
