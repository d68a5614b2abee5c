#include "platform/qt/own_windows.h"

#include <QApplication>
#include <QWidget>
#include <thread>

namespace zorvek {

namespace {

QWidget* own_window(WindowId id) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->internalWinId() != 0 && static_cast<WindowId>(widget->internalWinId()) == id) {
      return widget;
    }
  }
  return nullptr;
}

}  // namespace

std::vector<TopLevelWindow> OwnWindowsFirst::top_level_windows() {
  return desktop_.top_level_windows();
}

bool OwnWindowsFirst::request_close(WindowId id) {
  if (QWidget* widget = own_window(id)) {
    widget->close();
    return true;
  }
  return desktop_.request_close(id);
}

std::vector<WindowId> OwnWindowsFirst::gone_windows(const std::vector<WindowId>& ids,
                                                    std::chrono::milliseconds timeout) {
  std::vector<WindowId> gone;
  std::vector<WindowId> others;
  for (const WindowId id : ids) {
    // A window once ours and destroyed since has no widget: the desktop knows it is gone.
    if (QWidget* widget = own_window(id)) {
      if (!widget->isVisible()) gone.push_back(id);
    } else {
      others.push_back(id);
    }
  }
  if (others.empty()) {
    // Own windows change only through this thread's events, which cannot run during the wait:
    // none will go within it. It is waited out all the same, as the caller asked, so that a
    // caller that waits until the bound does not spin.
    if (gone.empty() && timeout.count() > 0) std::this_thread::sleep_for(timeout);
    return gone;
  }
  std::vector<WindowId> more =
      desktop_.gone_windows(others, gone.empty() ? timeout : std::chrono::milliseconds(0));
  gone.insert(gone.end(), more.begin(), more.end());
  return gone;
}

}  // namespace zorvek
