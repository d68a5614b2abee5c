#include "ipc/channel.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <optional>

#include "ipc/address.h"

namespace zorvek::ipc {

namespace {

// Whether this process talks over the session bus. Asked only when a bus is configured: otherwise
// the D-Bus library would start a bus of its own for the display.
bool use_bus() {
  static const bool bus = session_bus_configured() && QDBusConnection::sessionBus().isConnected();
  return bus;
}

}  // namespace

HandoverServer::HandoverServer(Handler& handler) : handler_(handler) {}

HandoverServer::~HandoverServer() = default;

Listening HandoverServer::listen(const std::filesystem::path& ini, std::string& error) {
  endpoint_ = use_bus() ? make_bus_endpoint(handler_) : make_socket_endpoint(handler_);
  return endpoint_->listen(address_key(ini), error);
}

std::optional<Reply> hand_over(const std::filesystem::path& ini,
                               const wire::RequestMessage& request, const OnItsWay& on_its_way) {
  // Qt's bus and socket objects need an application object; a command line has none yet.
  static int argc = 1;
  static char name[] = "zorvek";
  static char* argv[] = {name, nullptr};
  std::optional<QCoreApplication> application;
  if (QCoreApplication::instance() == nullptr) application.emplace(argc, argv);
  const std::string key = address_key(ini);
  return use_bus() ? hand_over_by_bus(key, request, on_its_way)
                   : hand_over_by_socket(key, request, on_its_way);
}

}  // namespace zorvek::ipc
