// The hand-over over a local socket, where there is no session bus. The socket lies in a folder
// only this user can enter, and the peer's user is checked on every connection as well. Plain
// POSIX sockets watched by the event loop: no network library for a local socket.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include "ipc/address.h"
#include "ipc/channel.h"
#include "platform/codec.h"

namespace zorvek::ipc {

namespace {

std::string socket_path(const std::filesystem::path& folder, const std::string& key) {
  return (folder / (key + ".sock")).string();
}

// The address of path; false when the path is too long for one.
bool address_of(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A socket connected to path, or -1.
int connect_to(const std::string& path) {
  sockaddr_un address;
  if (!address_of(path, address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Writes all of bytes to a socket; false when the other end has gone.
bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd writable{fd, POLLOUT, 0};
      poll(&writable, 1, 1000);
      continue;
    }
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

class SocketEndpoint : public Endpoint {
 public:
  explicit SocketEndpoint(Handler& handler) : handler_(handler) {}
  ~SocketEndpoint() override {
    connections_.clear();
    if (server_ >= 0) {
      close(server_);
      unlink(path_.c_str());
    }
  }
  SocketEndpoint(const SocketEndpoint&) = delete;
  SocketEndpoint& operator=(const SocketEndpoint&) = delete;

  Listening listen(const std::string& key, std::string& error) override {
    const auto folder = socket_folder(error);
    if (!folder) return Listening::unavailable;
    const std::string path = socket_path(*folder, key);
    sockaddr_un address;
    if (!address_of(path, address)) {
      error = path;
      return Listening::unavailable;
    }
    if (const int other = connect_to(path); other >= 0) {
      close(other);
      return Listening::taken;
    }
    // A socket left by a copy that ended without removing it answers nobody.
    unlink(path.c_str());
    server_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (server_ < 0 ||
        bind(server_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(server_, 8) != 0) {
      error = path + ": " + std::strerror(errno);
      if (server_ >= 0) close(server_);
      server_ = -1;
      return Listening::unavailable;
    }
    path_ = path;
    notifier_ = std::make_unique<QSocketNotifier>(server_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { accept_all(); });
    return Listening::yes;
  }

 private:
  struct Connection {
    explicit Connection(int descriptor) : fd(descriptor) {}
    ~Connection() {
      // Often ended from within its own notifier's signal: deleted once that is over.
      if (notifier) {
        notifier->setEnabled(false);
        notifier.release()->deleteLater();
      }
      close(fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    int fd;
    std::string received;
    std::unique_ptr<QSocketNotifier> notifier;
  };

  void accept_all() {
    for (;;) {
      const int fd = accept4(server_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) return;
      auto connection = std::make_shared<Connection>(fd);
      if (!peer_is_this_user(fd)) continue;  // closed as it goes
      connection->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
      QObject::connect(connection->notifier.get(), &QSocketNotifier::activated,
                       connection->notifier.get(), [this, fd] { read(fd); });
      connections_[fd] = std::move(connection);
    }
  }

  void read(int fd) {
    const auto found = connections_.find(fd);
    if (found == connections_.end()) return;
    std::shared_ptr<Connection> connection = found->second;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      connections_.erase(found);
      return;
    }
    connection->received.append(buffer, static_cast<std::size_t>(n));
    std::optional<wire::Decoded<wire::RequestMessage>> decoded;
    try {
      decoded = wire::decode_request(connection->received);
    } catch (const std::runtime_error&) {
      connections_.erase(found);
      return;
    }
    if (!decoded) return;
    // One request per connection: the rest is the wait for the reply.
    connection->notifier->setEnabled(false);
    connections_.erase(found);
    const wire::RequestMessage request = std::move(decoded->message);
    if (request.request == Request::show) {
      handler_.show();
      send_all(connection->fd, wire::encode(Reply{}));
      return;
    }
    handler_.switch_to(request.name, [connection](const Reply& reply) {
      // The command may have been stopped meanwhile; the switch has run all the same.
      send_all(connection->fd, wire::encode(reply));
    });
  }

  Handler& handler_;
  int server_ = -1;
  std::string path_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::map<int, std::shared_ptr<Connection>> connections_;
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
  const int fd = connect_to(socket_path(*folder, key));
  if (fd < 0) return std::nullopt;
  Reply failed;
  failed.status = Status::failed;
  failed.message = jp("動いている Zorvek から返事がありません");
  if (!send_all(fd, wire::encode(request))) {
    close(fd);
    return failed;
  }
  std::string received;
  char buffer[4096];
  for (;;) {
    try {
      if (auto decoded = wire::decode_reply(received)) {
        close(fd);
        return decoded->message;
      }
    } catch (const std::runtime_error&) {
      break;
    }
    // The running copy may wait for its user to answer the save question: no time limit.
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return failed;
}

}  // namespace zorvek::ipc
