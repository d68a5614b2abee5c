#include "platform/qt/own_windows.h"

#include <unistd.h>

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <algorithm>
#include <thread>

#include "platform/window_title.h"

namespace zorvek {

namespace {

// A window of the program's own making that a user sees as one: the main window or a dialog.
// Menus, tooltips, balloons and the tray icon's own window are not.
bool real_window(const QWidget* widget) {
  const Qt::WindowType type = widget->windowType();
  return (type == Qt::Window || type == Qt::Dialog) &&
         !widget->windowFlags().testFlag(Qt::BypassWindowManagerHint);
}

}  // namespace

OwnWindowMarks claim_own_windows(WindowSystemKind desktop) {
  const QString platform = QGuiApplication::platformName();
  if (desktop == WindowSystemKind::x11) {
    OwnWindowMarks marks{platform == QStringLiteral("xcb"), {}};
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (marks.native_ids && x11 != nullptr && x11->connection() != nullptr) {
      const xcb_setup_t* setup = xcb_get_setup(x11->connection());
      marks.id_base = setup->resource_id_base;
      marks.id_mask = setup->resource_id_mask;
    }
    return marks;
  }
  // These tell a window's process whether it reached them natively or through XWayland.
  if (desktop == WindowSystemKind::kwin || desktop == WindowSystemKind::gnome) {
    return {false, {}, getpid()};
  }
  if (desktop != WindowSystemKind::wlroots || platform != QStringLiteral("wayland")) {
    return {false, {}};
  }
  std::string id = "zorvek-" + std::to_string(getpid());
  // Qt's Wayland windows take their app_id from the desktop file name.
  QGuiApplication::setDesktopFileName(QString::fromStdString(id));
  return {false, std::move(id)};
}

std::vector<TopLevelWindow> OwnWindowsFirst::top_level_windows() {
  std::vector<TopLevelWindow> windows = desktop_.top_level_windows();
  paired_.clear();
  if (marks_.id_mask != 0) {
    std::erase_if(windows, [&](const TopLevelWindow& window) {
      if ((window.id & ~marks_.id_mask) != marks_.id_base) return false;
      const QWidgetList widgets = QApplication::topLevelWidgets();
      return std::none_of(widgets.begin(), widgets.end(), [&](const QWidget* widget) {
        return real_window(widget) && widget->internalWinId() != 0 &&
               static_cast<WindowId>(widget->internalWinId()) == window.id;
      });
    });
  }
  if (marks_.app_id.empty() && marks_.pid == 0) return windows;
  std::vector<QWidget*> unpaired;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && real_window(widget)) unpaired.push_back(widget);
  }
  std::erase_if(windows, [&](const TopLevelWindow& window) {
    const bool own = (!marks_.app_id.empty() && window.app_id == marks_.app_id) ||
                     (marks_.pid != 0 && window.pid == marks_.pid);
    if (!own) return false;
    const auto it = std::find_if(unpaired.begin(), unpaired.end(), [&](QWidget* widget) {
      return window_title_from_utf8(widget->windowTitle().toStdString()) == window.title;
    });
    if (it == unpaired.end()) return true;
    paired_.emplace(window.id, *it);
    unpaired.erase(it);
    return false;
  });
  return windows;
}

QWidget* OwnWindowsFirst::own_window(WindowId id, bool& destroyed) const {
  destroyed = false;
  if (const auto it = paired_.find(id); it != paired_.end()) {
    destroyed = it->second.isNull();
    return it->second.data();
  }
  if (!marks_.native_ids) return nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->internalWinId() != 0 && static_cast<WindowId>(widget->internalWinId()) == id) {
      return widget;
    }
  }
  return nullptr;
}

bool OwnWindowsFirst::request_close(WindowId id) {
  bool destroyed = false;
  if (QWidget* widget = own_window(id, destroyed)) {
    widget->close();
    return true;
  }
  if (destroyed) return false;
  return desktop_.request_close(id);
}

std::vector<WindowId> OwnWindowsFirst::gone_windows(const std::vector<WindowId>& ids,
                                                    std::chrono::milliseconds timeout) {
  std::vector<WindowId> gone;
  std::vector<WindowId> others;
  for (const WindowId id : ids) {
    // A window once ours by its native id and destroyed since has no widget: the desktop knows
    // it is gone.
    bool destroyed = false;
    if (QWidget* widget = own_window(id, destroyed)) {
      if (!widget->isVisible()) gone.push_back(id);
    } else if (destroyed) {
      gone.push_back(id);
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
