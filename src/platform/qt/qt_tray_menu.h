// TrayMenu over the QMenu of the tray icon. However many environments there are and however long
// their names, the menu stays on screen in one column: it scrolls when it is taller than the
// screen, and a name too wide is shown cut in the middle, in full as the item's tooltip.
#pragma once

#include <QMenu>
#include <functional>

#include "platform/tray_menu.h"

namespace zorvek {

class QtTrayMenu : public TrayMenu {
 public:
  // on_environment(tag) runs when an environment item is clicked.
  QtTrayMenu(QMenu* menu, std::function<void(int)> on_environment);

  int count() const override;
  void remove(int position) override;
  void append_environment(const std::string& name, int tag) override;
  void mark_environment(const std::string& name) override;

 private:
  // Fits the menu to the screen it is about to show on (measuring text needs the fonts, which a
  // start into the tray does without: done when the menu is first opened).
  void fit();

  // Only the marked item is checkable, so that the others show no empty box.
  static void mark(QAction* item, bool marked);
  std::string marked_;
  QMenu* menu_;
  std::function<void(int)> on_environment_;
  bool scrolls_ = false;
};

}  // namespace zorvek
