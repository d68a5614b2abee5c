/*
 * Maps the Selector interface onto an editable combo box. Each entry's item data points to a heap
 * copy of its CP932 bytes, owned by the object and freed by remove, clear and the destructor. An
 * entry reads back from those bytes, while typed text is converted from the edit field's wide
 * text. text() chooses between them with shows_current(), which compares the edit field with the
 * current entry's shown text.
 */
#include "platform/win32/win32_selector.h"

#include <string>

#include "platform/win32/gui_text.h"

namespace zorvek {

namespace {

std::wstring item_text(HWND combo, int i) {
  const auto length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
  // A negative length (CB_ERR for a bad index) gives an empty text.
  if (length < 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto got = SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
  return text;
}

}  // namespace

Win32Selector::~Win32Selector() {
  free_entries();
}

const std::string* Win32Selector::bytes(int i) const {
  const auto data = SendMessageW(combo_, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
  // CB_ERR for an index out of range gives nullptr, and so does an entry whose data was zeroed.
  return data == CB_ERR ? nullptr : reinterpret_cast<const std::string*>(data);
}

void Win32Selector::free_entries() {
  for (int i = 0, n = count(); i < n; ++i) {
    delete bytes(i);
    SendMessageW(combo_, CB_SETITEMDATA, static_cast<WPARAM>(i), 0);
  }
}

int Win32Selector::count() const {
  return static_cast<int>(SendMessageW(combo_, CB_GETCOUNT, 0, 0));
}

std::string Win32Selector::line(int i) const {
  const std::string* b = bytes(i);
  return b != nullptr ? *b : std::string();
}

void Win32Selector::append(const std::string& text) {
  const std::wstring shown = win32::cp932_to_wide(text);
  const auto at = SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  // CB_ADDSTRING returns the new index, negative on failure; on failure no copy of the bytes is
  // allocated.
  if (at >= 0) {
    SendMessageW(combo_, CB_SETITEMDATA, static_cast<WPARAM>(at),
                 reinterpret_cast<LPARAM>(new std::string(text)));
  }
}

void Win32Selector::remove(int i) {
  delete bytes(i);
  SendMessageW(combo_, CB_DELETESTRING, static_cast<WPARAM>(i), 0);
}

void Win32Selector::clear() {
  free_entries();
  SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
  SetWindowTextW(combo_, L"");
}

int Win32Selector::current_index() const {
  return static_cast<int>(SendMessageW(combo_, CB_GETCURSEL, 0, 0));
}

void Win32Selector::set_current_index(int i) {
  SendMessageW(combo_, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  // With no entry chosen the edit field is emptied as well, so text() then returns an empty
  // string.
  if (i < 0) SetWindowTextW(combo_, L"");
}

bool Win32Selector::shows_current() const {
  const int i = current_index();
  return i >= 0 && window_text(combo_) == item_text(combo_, i);
}

std::string Win32Selector::text() const {
  // The shown text of the current entry is its own bytes; typed text goes through the codec.
  if (shows_current()) return line(current_index());
  return win32::wide_to_cp932(window_text(combo_));
}

}  // namespace zorvek
