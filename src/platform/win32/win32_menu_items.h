// The small widget interfaces over Win32 menus and static controls: a checked menu item, a label
// and the tray menu.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "platform/check_item.h"
#include "platform/label.h"
#include "platform/tray_menu.h"

namespace zorvek {

class Win32CheckItem : public CheckItem {
 public:
  Win32CheckItem(HMENU menu, UINT id) : menu_(menu), id_(id) {}
  bool checked() const override;
  void set_checked(bool on) override;

 private:
  HMENU menu_;
  UINT id_;
};

class Win32Label : public Label {
 public:
  explicit Win32Label(HWND label) : label_(label) {}
  std::string text() const override;
  void set_text(const std::string& text) override;

 private:
  HWND label_;
};

// The tray menu's environment items carry the command ids first_id + tag.
class Win32TrayMenu : public TrayMenu {
 public:
  Win32TrayMenu(HMENU menu, UINT first_id) : menu_(menu), first_id_(first_id) {}

  int count() const override;
  void remove(int position) override;
  void append_environment(const std::string& name, int tag) override;
  void mark_environment(const std::string& name) override;

  // The environment's tag for a command id, or -1 when the id is not one of its items.
  int tag_of(UINT id) const;

 private:
  HMENU menu_;
  UINT first_id_;
  std::map<UINT, std::string> names_;  // CP932, by command id
  std::string marked_;
};

}  // namespace zorvek
