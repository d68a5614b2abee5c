#include "platform/win32/win32_menu_items.h"

#include "platform/win32/gui_text.h"

namespace zorvek {

bool Win32CheckItem::checked() const {
  return (GetMenuState(menu_, id_, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void Win32CheckItem::set_checked(bool on) {
  CheckMenuItem(menu_, id_, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

std::string Win32Label::text() const {
  return win32::wide_to_cp932(window_text(label_));
}

void Win32Label::set_text(const std::string& text) {
  SetWindowTextW(label_, win32::cp932_to_wide(text).c_str());
}

namespace {

// Names are shown whole up to this many characters, longer ones cut in the middle, so that a long
// name never widens the menu past the screen.
constexpr std::size_t kWidestCaption = 60;

std::wstring caption_of(const std::string& name) {
  std::wstring shown = win32::cp932_to_wide(name);
  if (shown.size() > kWidestCaption) {
    const std::size_t half = kWidestCaption / 2;
    shown = shown.substr(0, half) + L"\u2026" + shown.substr(shown.size() - half);
  }
  // "&" would otherwise underline the next letter of the name.
  std::wstring caption;
  for (const wchar_t c : shown) {
    caption += c;
    if (c == L'&') caption += L'&';
  }
  return caption;
}

}  // namespace

int Win32TrayMenu::count() const {
  return GetMenuItemCount(menu_);
}

void Win32TrayMenu::remove(int position) {
  const UINT id = GetMenuItemID(menu_, position);
  names_.erase(id);
  DeleteMenu(menu_, static_cast<UINT>(position), MF_BYPOSITION);
}

void Win32TrayMenu::append_environment(const std::string& name, int tag) {
  const UINT id = first_id_ + static_cast<UINT>(tag);
  names_[id] = name;
  AppendMenuW(menu_, MF_STRING | (name == marked_ && !name.empty() ? MF_CHECKED : MF_UNCHECKED), id,
              caption_of(name).c_str());
}

void Win32TrayMenu::mark_environment(const std::string& name) {
  marked_ = name;
  for (const auto& [id, item_name] : names_) {
    CheckMenuItem(menu_, id,
                  MF_BYCOMMAND | (!name.empty() && item_name == name ? MF_CHECKED : MF_UNCHECKED));
  }
}

int Win32TrayMenu::tag_of(UINT id) const {
  return names_.count(id) != 0 ? static_cast<int>(id - first_id_) : -1;
}

}  // namespace zorvek
