// The hand-over over a local socket, where there is no session bus. The socket lies in a folder
// only this user can enter, and the peer's user is checked on every connection as well.
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <map>
#include <stdexcept>

#include "ipc/address.h"
#include "ipc/channel.h"
#include "platform/codec.h"

namespace zorvek::ipc {

namespace {

QString socket_path(const std::filesystem::path& folder, const std::string& key) {
  return QString::fromStdString((folder / (key + ".sock")).string());
}

class SocketEndpoint : public Endpoint {
 public:
  explicit SocketEndpoint(Handler& handler) : handler_(handler) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] { accept(); });
  }

  Listening listen(const std::string& key, std::string& error) override {
    const auto folder = socket_folder(error);
    if (!folder) return Listening::unavailable;
    const QString path = socket_path(*folder, key);
    if (server_.listen(path)) return Listening::yes;
    // A socket left by a copy that ended without removing it answers nobody.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(1000)) return Listening::taken;
    QLocalServer::removeServer(path);
    if (server_.listen(path)) return Listening::yes;
    error = server_.errorString().toStdString();
    return Listening::unavailable;
  }

 private:
  void accept() {
    while (QLocalSocket* connection = server_.nextPendingConnection()) {
      connection->setParent(&server_);
      QObject::connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
      QObject::connect(connection, &QObject::destroyed, &server_,
                       [this, connection] { pending_.erase(connection); });
      if (!peer_is_this_user(static_cast<int>(connection->socketDescriptor()))) {
        connection->abort();
        continue;
      }
      QObject::connect(connection, &QLocalSocket::readyRead, connection,
                       [this, connection] { read(connection); });
    }
  }

  void read(QLocalSocket* connection) {
    std::string& buffer = pending_[connection];
    buffer += connection->readAll().toStdString();
    std::optional<wire::Decoded<wire::RequestMessage>> decoded;
    try {
      decoded = wire::decode_request(buffer);
    } catch (const std::runtime_error&) {
      pending_.erase(connection);
      connection->abort();
      return;
    }
    if (!decoded) return;
    pending_.erase(connection);
    QObject::disconnect(connection, &QLocalSocket::readyRead, nullptr, nullptr);
    const wire::RequestMessage request = std::move(decoded->message);
    if (request.request == Request::show) {
      handler_.show();
      answer(connection, Reply{});
      return;
    }
    QPointer<QLocalSocket> alive(connection);
    handler_.switch_to(request.name, [alive](const Reply& reply) {
      // The command may have been stopped meanwhile; the switch has run all the same.
      if (alive) answer(alive, reply);
    });
  }

  static void answer(QLocalSocket* connection, const Reply& reply) {
    const std::string bytes = wire::encode(reply);
    connection->write(bytes.data(), static_cast<qint64>(bytes.size()));
    connection->disconnectFromServer();
  }

  Handler& handler_;
  // Part of a request read so far, per connection; before the server, which owns the connections.
  std::map<QLocalSocket*, std::string> pending_;
  QLocalServer server_;
};

}  // namespace

std::unique_ptr<Endpoint> make_socket_endpoint(Handler& handler) {
  return std::make_unique<SocketEndpoint>(handler);
}

std::optional<Reply> hand_over_by_socket(const std::string& key,
                                         const wire::RequestMessage& request) {
  std::string error;
  const auto folder = socket_folder(error);
  if (!folder) return std::nullopt;
  QLocalSocket socket;
  socket.connectToServer(socket_path(*folder, key));
  if (!socket.waitForConnected(2000)) return std::nullopt;
  const std::string bytes = wire::encode(request);
  socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
  socket.waitForBytesWritten(2000);

  std::string received;
  Reply failed;
  failed.status = Status::failed;
  failed.message = jp("動いている Zorvek から返事がありません");
  for (;;) {
    try {
      if (auto decoded = wire::decode_reply(received)) return decoded->message;
    } catch (const std::runtime_error&) {
      return failed;
    }
    // The running copy may wait for its user to answer the save question: no time limit.
    if (!socket.waitForReadyRead(-1)) {
      received += socket.readAll().toStdString();
      if (auto decoded = wire::decode_reply(received)) return decoded->message;
      return failed;
    }
    received += socket.readAll().toStdString();
  }
}

}  // namespace zorvek::ipc
