// Which activation of the tray icon opens the editor. An XEmbed tray passes the clicks on, and the
// editor opens on a double click. A StatusNotifierItem host (Plasma, swaybar, waybar, GNOME's
// AppIndicator extension) sends its primary action on a single click and never a double click:
// there the primary action opens it.
#pragma once

#include <QSystemTrayIcon>

namespace zorvek {

// Whether Qt shows the tray icon as a StatusNotifierItem: it does when the session bus has a
// StatusNotifierWatcher at the moment the icon is made.
bool tray_is_status_notifier();

bool tray_opens_editor(QSystemTrayIcon::ActivationReason reason, bool status_notifier);

// Whether the tray asks the program to show the icon's menu itself. A StatusNotifierItem host that
// shows no menus of its own (swaybar) calls the item's ContextMenu instead; an XEmbed tray reports
// the right click only after the toolkit has shown the menu.
bool tray_asks_for_menu(QSystemTrayIcon::ActivationReason reason, bool status_notifier);

}  // namespace zorvek
