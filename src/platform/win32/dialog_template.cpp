#include "platform/win32/dialog_template.h"

namespace zorvek {

namespace {

constexpr WORD low(DWORD value) {
  return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD high(DWORD value) {
  return static_cast<WORD>(value >> 16);
}

}  // namespace

DialogTemplate::DialogTemplate(const std::wstring& caption, short width, short height, DWORD style,
                               WORD point_size) {
  style |= DS_SETFONT;
  // DLGTEMPLATE: style, extended style, item count, x, y, cx, cy.
  words_ = {
      low(style), high(style), 0, 0, 0, 0, 0, static_cast<WORD>(width), static_cast<WORD>(height)};
  words_.push_back(0);  // no menu
  words_.push_back(0);  // the predefined dialog class
  put(caption);
  words_.push_back(point_size);
  // The desktop's dialog font, whose fallbacks cover Japanese on any language of Windows.
  put(L"MS Shell Dlg");
}

void DialogTemplate::align() {
  if (words_.size() % 2 != 0) words_.push_back(0);
}

void DialogTemplate::put(const std::wstring& text) {
  words_.insert(words_.end(), text.begin(), text.end());
  words_.push_back(0);
}

void DialogTemplate::add(WORD id, ControlClass kind, const std::wstring& text, DWORD style, short x,
                         short y, short width, short height) {
  align();
  style |= WS_CHILD | WS_VISIBLE;
  // DLGITEMTEMPLATE: style, extended style, x, y, cx, cy, id.
  const WORD item[] = {low(style),
                       high(style),
                       0,
                       0,
                       static_cast<WORD>(x),
                       static_cast<WORD>(y),
                       static_cast<WORD>(width),
                       static_cast<WORD>(height),
                       id};
  words_.insert(words_.end(), std::begin(item), std::end(item));
  words_.push_back(0xFFFF);
  words_.push_back(static_cast<WORD>(kind));
  put(text);
  words_.push_back(0);  // no creation data
  ++words_[4];          // cdit
}

const DLGTEMPLATE* DialogTemplate::get() const {
  return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
}

}  // namespace zorvek
