/*
 * The text is converted before it is cut, so the limit counts CP932 bytes.
 */
#include "platform/window_title.h"

#include "platform/codec.h"
#include "text/cp932.h"
#include "text/title_match.h"

namespace zorvek {

std::string window_title_from_utf8(std::string_view utf8) {
  return std::string(cp932::cut(codec::to_cp932(utf8), kMaxTitleBytes));
}

}  // namespace zorvek
