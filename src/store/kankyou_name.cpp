#include "store/kankyou_name.h"

#include "store/environment_store.h"
#include "text/cp932.h"

namespace zorvek {

bool same_kankyou_name(std::string_view a, std::string_view b) {
  return cp932::equal_ignore_case(a, b);
}

std::vector<std::string> listed_kankyou_names(const std::vector<std::string>& sections) {
  std::vector<std::string> names = sections;
  for (auto it = names.begin(); it != names.end(); ++it) {
    if (*it == kSystemSection) {
      names.erase(it);
      break;
    }
  }
  return names;
}

}  // namespace zorvek
