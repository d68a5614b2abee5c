// The hand-over between a Zorvek started from the command line and the one already running with
// the same joutai.INI: over the session bus where there is one, else over a local socket; on
// Windows over a named pipe. Every way only this user's processes can reach the running copy.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ipc/handover.h"
#include "ipc/wire.h"

namespace zorvek::ipc {

enum class Listening {
  yes,          // handing over to this process works from now on
  taken,        // another copy already answers for this file: hand over to it instead
  unavailable,  // neither the bus nor a socket can be used; the program works on without
};

// One end of the hand-over, on the side that receives it.
class Endpoint {
 public:
  virtual ~Endpoint() = default;
  // Starts answering for key; error says why when the answer is unavailable.
  virtual Listening listen(const std::string& key, std::string& error) = 0;
};

// The running copy's end: answers for one joutai.INI while it lives. Requests are carried out
// from the event loop of the thread that listens (Qt's; on Windows that thread's message loop).
class HandoverServer {
 public:
  explicit HandoverServer(Handler& handler);
  ~HandoverServer();
  HandoverServer(const HandoverServer&) = delete;
  HandoverServer& operator=(const HandoverServer&) = delete;

  Listening listen(const std::filesystem::path& ini, std::string& error);

 private:
  Handler& handler_;
  std::unique_ptr<Endpoint> endpoint_;
};

// Called once a request is on its way to a running copy, before the wait for its reply.
using OnItsWay = std::function<void()>;

// The other end: hands request over to the copy running for ini and waits, as long as it takes,
// for its reply. Nothing when no copy runs for ini.
std::optional<Reply> hand_over(const std::filesystem::path& ini,
                               const wire::RequestMessage& request,
                               const OnItsWay& on_its_way = {});

// The two ways on Linux, chosen by channel.cpp. (Windows has one, a named pipe.)
std::unique_ptr<Endpoint> make_bus_endpoint(Handler& handler);
std::unique_ptr<Endpoint> make_socket_endpoint(Handler& handler);
std::optional<Reply> hand_over_by_bus(const std::string& key, const wire::RequestMessage& request,
                                      const OnItsWay& on_its_way);
std::optional<Reply> hand_over_by_socket(const std::string& key,
                                         const wire::RequestMessage& request,
                                         const OnItsWay& on_its_way);

}  // namespace zorvek::ipc
