#include "platform/selector.h"

#include "store/kankyou_name.h"

namespace zorvek {

int find_exact(const Selector& selector, const std::string& name) {
  for (int i = 0; i < selector.count(); ++i) {
    if (same_kankyou_name(selector.line(i), name)) return i;
  }
  return -1;
}

}  // namespace zorvek
