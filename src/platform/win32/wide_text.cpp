/*
 * Converts CP932 text to UTF-8, then to UTF-16, whose units are copied as wchar_t.
 */
#include "platform/win32/wide_text.h"

#include "platform/codec.h"
#include "text/utf16.h"

namespace zorvek::win32 {

std::wstring wide_from_cp932(std::string_view cp932) {
  const std::u16string text = utf16::from_utf8(codec::to_utf8(cp932));
  return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

}  // namespace zorvek::win32
