// The hand-over over a local socket, where there is no session bus. The socket lies in a folder
// only this user can enter, and the peer's user is checked on every connection as well. Plain
// POSIX sockets watched by the event loop: no network library for a local socket.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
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

// Bounds that keep any other program of the session from wearing the running copy down: few
// connections at a time (kMostWaiting of them waiting for their reply), a request no longer than
// the longest name needs, and no client kept that is slow to send its request or to take its
// reply.
constexpr std::size_t kMostSending = 16;  // connections still sending their request
constexpr std::size_t kLongestRequest = 8 + kLongestName;
constexpr std::chrono::milliseconds kSendTime{2000};
constexpr std::chrono::milliseconds kTakeReplyTime{5000};

class SocketEndpoint : public Endpoint {
 public:
  explicit SocketEndpoint(Handler& handler) : handler_(handler) {}
  ~SocketEndpoint() override {
    connections_.clear();
    if (server_ >= 0) {
      close(server_);
      unlink(path_.c_str());
    }
    if (reserve_ >= 0) close(reserve_);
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
    reserve_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
    notifier_ = std::make_unique<QSocketNotifier>(server_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { accept_some(); });
    return Listening::yes;
  }

 private:
  enum class Stage { sending, waiting, replying };

  struct Connection {
    explicit Connection(int descriptor) : fd(descriptor) {}
    ~Connection() {
      // Often ended from within its own notifier's or timer's signal: deleted once that is over.
      for (QObject* watcher :
           {static_cast<QObject*>(reader.release()), static_cast<QObject*>(writer.release()),
            static_cast<QObject*>(timer.release())}) {
        if (watcher == nullptr) continue;
        watcher->disconnect();
        if (auto* notifier = qobject_cast<QSocketNotifier*>(watcher)) notifier->setEnabled(false);
        if (auto* t = qobject_cast<QTimer*>(watcher)) t->stop();
        watcher->deleteLater();
      }
      close(fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    int fd;
    Stage stage = Stage::sending;
    std::string received;
    std::string unsent;
    std::unique_ptr<QSocketNotifier> reader;
    std::unique_ptr<QSocketNotifier> writer;
    std::unique_ptr<QTimer> timer;
  };
  using Id = std::uint64_t;

  std::size_t count(Stage stage) const {
    return static_cast<std::size_t>(
        std::count_if(connections_.begin(), connections_.end(),
                      [stage](const auto& c) { return c.second->stage == stage; }));
  }

  // Takes the connections waiting, a bounded number at a time so that the loop runs meanwhile.
  void accept_some() {
    for (int taken = 0; taken < 64; ++taken) {
      const int fd = accept4(server_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        if (errno == EINTR) continue;
        if (errno == EMFILE || errno == ENFILE) turn_away();
        return;
      }
      if (!peer_is_this_user(fd)) {
        close(fd);
        continue;
      }
      // The newest gets in: the one that has been sending longest is the one that blocks it.
      if (count(Stage::sending) >= kMostSending) drop_oldest_sending();
      take(fd);
    }
  }

  // Out of descriptors: the waiting connection is taken with the one held in reserve and closed
  // at once, so that it stops waking the loop; with none in reserve the socket rests a while.
  void turn_away() {
    if (reserve_ >= 0) {
      close(reserve_);
      if (const int fd = accept4(server_, nullptr, nullptr, SOCK_CLOEXEC); fd >= 0) close(fd);
      reserve_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (reserve_ >= 0) return;
    }
    notifier_->setEnabled(false);
    QTimer::singleShot(std::chrono::milliseconds(200), notifier_.get(), [this] {
      if (reserve_ < 0) reserve_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
      notifier_->setEnabled(true);
    });
  }

  void drop_oldest_sending() {
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
      if (it->second->stage == Stage::sending) {
        connections_.erase(it);
        return;
      }
    }
  }

  void take(int fd) {
    const Id id = next_id_++;
    auto connection = std::make_shared<Connection>(fd);
    connection->reader = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(connection->reader.get(), &QSocketNotifier::activated,
                     connection->reader.get(), [this, id] { read(id); });
    connection->timer = std::make_unique<QTimer>();
    connection->timer->setSingleShot(true);
    QObject::connect(connection->timer.get(), &QTimer::timeout, connection->timer.get(),
                     [this, id] { connections_.erase(id); });
    connection->timer->start(kSendTime);
    connections_.emplace(id, std::move(connection));
  }

  void read(Id id) {
    const auto found = connections_.find(id);
    if (found == connections_.end()) return;
    Connection& connection = *found->second;
    char buffer[4096];
    const ssize_t n = recv(connection.fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      connections_.erase(found);
      return;
    }
    connection.received.append(buffer, static_cast<std::size_t>(n));
    std::optional<wire::Decoded<wire::RequestMessage>> decoded;
    try {
      decoded = wire::decode_request(connection.received);
    } catch (const std::runtime_error&) {
      connections_.erase(found);
      return;
    }
    if (!decoded) {
      if (connection.received.size() > kLongestRequest) connections_.erase(found);
      return;
    }
    // One request per connection: the rest is the wait for the reply.
    connection.reader->setEnabled(false);
    connection.timer->stop();
    connection.received.clear();
    if (count(Stage::waiting) >= kMostWaiting) {
      Reply busy;
      busy.status = Status::failed;
      busy.message = jp("動いている Zorvek は、ほかの頼みを多く抱えていて受け付けられません");
      reply(id, busy);
      return;
    }
    connection.stage = Stage::waiting;
    const wire::RequestMessage request = std::move(decoded->message);
    if (request.request == Request::show) {
      handler_.show();
      reply(id, Reply{});
      return;
    }
    // Asked later, when the connection (and its descriptor) may be gone with the endpoint.
    const std::weak_ptr<Connection> held = found->second;
    handler_.switch_to(
        request.name,
        [held] {
          const auto kept = held.lock();
          return kept && caller_waits(kept->fd);
        },
        [this, id, alive = std::weak_ptr<bool>(alive_)](const Reply& answer) {
          if (!alive.expired()) reply(id, answer);
        });
  }

  // Whether the client is still there to take its reply: it has not closed its end.
  static bool caller_waits(int fd) {
    pollfd state{fd, POLLRDHUP, 0};
    return poll(&state, 1, 0) == 0;
  }

  // Writes what the socket takes now; the rest when it is writable again, unless the client has
  // not taken it all within kTakeReplyTime.
  void reply(Id id, const Reply& answer) {
    const auto found = connections_.find(id);
    if (found == connections_.end()) return;  // the client has gone
    Connection& connection = *found->second;
    connection.stage = Stage::replying;
    connection.unsent = wire::encode(answer);
    connection.timer->start(kTakeReplyTime);
    write(id);
  }

  void write(Id id) {
    const auto found = connections_.find(id);
    if (found == connections_.end()) return;
    Connection& connection = *found->second;
    while (!connection.unsent.empty()) {
      const ssize_t n =
          send(connection.fd, connection.unsent.data(), connection.unsent.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        if (!connection.writer) {
          connection.writer =
              std::make_unique<QSocketNotifier>(connection.fd, QSocketNotifier::Write);
          QObject::connect(connection.writer.get(), &QSocketNotifier::activated,
                           connection.writer.get(), [this, id] { write(id); });
        }
        return;
      }
      if (n <= 0) break;
      connection.unsent.erase(0, static_cast<std::size_t>(n));
    }
    connections_.erase(found);
  }

  Handler& handler_;
  int server_ = -1;
  // A descriptor given up when none are left, to take a waiting connection and close it.
  int reserve_ = -1;
  std::string path_;
  std::unique_ptr<QSocketNotifier> notifier_;
  // By the order they came in.
  std::map<Id, std::shared_ptr<Connection>> connections_;
  Id next_id_ = 1;
  // Replies that come after the end go nowhere.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<Endpoint> make_socket_endpoint(Handler& handler) {
  return std::make_unique<SocketEndpoint>(handler);
}

std::optional<Reply> hand_over_by_socket(const std::string& key,
                                         const wire::RequestMessage& request,
                                         const OnItsWay& on_its_way) {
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
  if (on_its_way) on_its_way();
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
