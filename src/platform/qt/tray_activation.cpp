/*
 * Reads tray icon activations by the kind of tray: a StatusNotifierItem host or an XEmbed tray.
 */
#include "platform/qt/tray_activation.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace zorvek {

// With no session bus or no bus interface, the tray counts as XEmbed.
bool tray_is_status_notifier() {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  return bus.isConnected() && bus.interface() != nullptr &&
         bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

bool tray_opens_editor(QSystemTrayIcon::ActivationReason reason, bool status_notifier) {
  return reason == (status_notifier ? QSystemTrayIcon::Trigger : QSystemTrayIcon::DoubleClick);
}

// An XEmbed tray never counts as asking.
bool tray_asks_for_menu(QSystemTrayIcon::ActivationReason reason, bool status_notifier) {
  return status_notifier && reason == QSystemTrayIcon::Context;
}

}  // namespace zorvek
